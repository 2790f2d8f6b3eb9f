/*
 * SubstitutePlaceholders scans a line for '{' or '<'. KeyAt decides whether a placeholder starts
 * there, and the caller's callback supplies its value. The other functions turn tag values into
 * page text, line-broken text, checked links and relative URLs.
 */
#include "report/engine/placeholders.h"

#include <array>

#include "report/engine/page_text.h"

namespace {

constexpr std::string_view kCharsetComment = "<!-- {charset} -->";

// Longest placeholder name worth looking up; a longer "{...}" is text.
constexpr size_t kLongestKey = 40;

// Bytes of 0x80 and above stay, so UTF-8 sequences pass through whole.
bool IsDroppedControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

std::string WithoutControls(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (!IsDroppedControl(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The placeholder starting at line[at] ('{' or '<'), in lower case, or
// empty when none starts there.
std::string KeyAt(std::string_view line, size_t at) {
  if (line[at] == '<') {
    // Only the exact charset comment counts at '<'. It comes back in its lower-case spelling,
    // which has the length of the matched text.
    std::string_view candidate = line.substr(at, kCharsetComment.size());
    return AsciiLower(candidate) == kCharsetComment ? std::string(kCharsetComment) : std::string();
  }
  // The name ends at the first brace or blank. So "{a b}", "{{x}" or a missing '}' give no key
  // here, and nor does a name over 40 bytes.
  size_t close = line.find_first_of("{} \t", at + 1);
  if (close == std::string_view::npos || line[close] != '}' || close - at > kLongestKey) return {};
  return AsciiLower(line.substr(at, close - at + 1));
}

}  // namespace

std::string SubstitutePlaceholders(std::string_view line, const TPlaceholderValue& value_of) {
  std::string out;
  out.reserve(line.size());
  size_t from = 0;
  for (size_t at = line.find_first_of("{<"); at != std::string_view::npos;
       at = line.find_first_of("{<", from)) {
    out.append(line, from, at - from);
    std::string key = KeyAt(line, at);
    std::optional<std::string> value;
    if (!key.empty()) value = value_of(key);
    if (value.has_value()) {
      out += *value;
      // The key has the length of the text it matched, because lowering keeps lengths, so the scan
      // resumes right after the placeholder: "{Artist}" at 0 resumes at 8.
      from = at + key.size();
    } else {
      // Without a value only the opening character is copied, so "{{artist}" still finds
      // "{artist}" one byte on.
      out += line[at];
      from = at + 1;
    }
  }
  out.append(line, from);
  return out;
}

std::string PageText(std::string_view value) { return HtmlEscape(WithoutControls(value)); }

std::string PageTextWithBreaks(std::string_view value) {
  std::string text = PageText(value);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "<br>";
      // CR LF becomes "<br>" plus the LF; a lone CR becomes "<br>" alone.
      if (i + 1 < text.size() && text[i + 1] == '\n') out += text[++i];
    } else if (text[i] == '\n') {
      out += "<br>\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string PageLink(std::string_view value) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http:", "https:", "ftp:", "mailto:"};
  // The scheme is read from the text that goes into the page, so a control
  // character inside "java\x01script:" cannot hide it.
  std::string text = WithoutControls(value);
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20) ++start;
  std::string lower = AsciiLower(std::string_view(text).substr(start, 8));
  for (std::string_view scheme : kSchemes)
    if (lower.starts_with(scheme)) return HtmlEscape(text);
  return {};
}

std::string RelativeUrl(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High nibble, then low: a blank (0x20) becomes "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}
