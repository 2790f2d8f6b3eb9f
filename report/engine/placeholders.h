#pragma once

// Placeholders of a template line and the texts that go in their place.
//
// A line is read once from left to right: every placeholder found is
// replaced by its value, and the value is never searched for placeholders
// again, so a tag reading "{lyrics}" shows as written and cannot pull in
// another value or advance the counter.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The value of key, or nothing to leave the placeholder as written. key is
// the placeholder in lower case, braces included ("{artist}"), or the whole
// charset comment "<!-- {charset} -->".
using TPlaceholderValue = std::function<std::optional<std::string>(std::string_view key)>;

// The line with its placeholders replaced in one pass. A placeholder is
// "{name}" in any letter case (name without blanks or braces), or the
// comment "<!-- {charset} -->" in any letter case.
std::string SubstitutePlaceholders(std::string_view line, const TPlaceholderValue& value_of);

// A tag value as page text: control characters dropped (all below 32 but
// TAB, LF and CR, and DEL), then HTML-escaped.
std::string PageText(std::string_view value);

// PageText with each line end (CR LF, CR or LF) written as one "<br>",
// followed by the LF when the line end had one.
std::string PageTextWithBreaks(std::string_view value);

// PageText of a link whose scheme is http, https, ftp or mailto (any
// letter case; leading blanks and control characters are not looked at);
// empty for any other value, so a tag cannot make a script link.
std::string PageLink(std::string_view value);

// A file name (no folder) as a relative URL: every byte outside the
// unreserved characters of a URL percent-encoded, so "#", "?", "%" and
// blanks stay part of the name.
std::string RelativeUrl(std::string_view name);
