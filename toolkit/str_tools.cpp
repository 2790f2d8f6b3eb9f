/*
 * Implements number, duration, file-name and case texts, plus the parsing and rounding rules used
 * for tag and stream values. The size and rate helpers chain two steps: RoundEven or RoundAway
 * turns a double into int64, then ClampU32 or ClampI32 fits it into a field, as SizeInKB,
 * WholeSeconds, AverageKbps and BitRateOf do. Lower-casing goes through the UTF-16 conversion of
 * text_codec and the C library's locale tables. The formatters that take a TNumberFormat default
 * to the C locale's separators at call time.
 */
#include "toolkit/str_tools.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <locale.h>

#include "toolkit/text_codec.h"

std::string TStrTools::FormatThousands(int32_t value, const std::string& separator) const {
  std::string digits = std::to_string(value);
  // The sign is copied first and kept out of the grouping. Example: -1234567 with "." has n 7, so
  // separators go before digit positions 1 and 4, giving -1.234.567.
  size_t sign = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  std::string out;
  size_t n = digits.size() - sign;
  out.append(digits, 0, sign);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out.push_back(digits[sign + i]);
  }
  return out;
}

std::string TStrTools::ZeroPad(int32_t value, int width) const {
  std::string text = std::to_string(value);
  // Nothing is inserted when the text already has width characters or more.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

std::string TStrTools::FormatDuration(uint32_t seconds, const std::string& separator) const {
  uint32_t minutes = seconds / 60;
  uint32_t secs = seconds % 60;
  uint32_t hours = 0;
  // Exactly 60 minutes stays mm:ss: 3600 s gives 60:00, while 3661 s gives 01:01:01.
  if (minutes > 60) {
    hours = minutes / 60;
    minutes %= 60;
  }
  // Each part passed here is at most 60, so cutting to two characters only guards the width.
  auto two = [this](uint32_t v) { return ZeroPad(static_cast<int32_t>(v), 2).substr(0, 2); };
  if (hours == 0) return two(minutes) + separator + two(secs);
  // Hours are written in full: a catalogue of 500 hours reads 500:00:00.
  return ZeroPad(static_cast<int32_t>(hours), 2) + separator + two(minutes) + separator + two(secs);
}

std::string TFileTools::CleanFileName(std::string_view text) const {
  // Listed characters are dropped, not replaced, so "a:b" becomes "ab".
  static constexpr std::string_view kRemoved = "<>\"?;:*|/";
  std::string out;
  for (char c : text)
    if (kRemoved.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

namespace {

// Unicode case mapping through the C library's tables; C.UTF-8 carries the
// full Unicode character data on the systems this runs on.
locale_t Utf8CaseLocale() {
  // Built once, on first use; a static's initialisation runs a single time even across threads.
  // Null when neither spelling of the UTF-8 locale exists.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

char32_t LowerOf(char32_t cp) {
  locale_t loc = Utf8CaseLocale();
  if (loc != static_cast<locale_t>(0)) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc));
  // Without a UTF-8 locale only A to Z are lowered and every other character is kept.
  return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
}

}  // namespace

std::string TCase::LowerCaseText(std::string_view text) const {
  // Malformed UTF-8 already comes back from the conversion as U+FFFD.
  std::u16string units = Utf8ToUtf16(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    // A high surrogate followed by a low one is joined back into one code point; a lone surrogate
    // passes through, and AppendUtf8 writes U+FFFD for it.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    AppendUtf8(out, LowerOf(u));
  }
  return out;
}

std::string ChannelCountText(int32_t channels) {
  if (channels == 1) return "Mono";
  if (channels == 2) return "Stereo";
  return std::to_string(channels);
}

int32_t ParseDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // A sign alone, or an empty text, gives 0 at the next check.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    // Any other byte, a trailing blank included, makes the whole text 0.
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Stopping once the value passes 2147483648 keeps long digit runs from overflowing int64; that
    // one value is let through so "-2147483648" parses.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  // "2147483648" passes the loop check but fails here and gives 0.
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(value);
}

int32_t ParseTrackNumber(std::string_view text) {
  size_t slash = text.find('/');
  // "3/12" gives 3; a text without a slash is parsed whole.
  return ParseDecimal(slash == std::string_view::npos ? text : text.substr(0, slash));
}

namespace {
// Kept just below the int64 limit so the cast after rounding is defined; infinities clamp to it
// too.
constexpr double kInt64Limit = 9.2e18;
}

int64_t RoundEven(double value) {
  if (std::isnan(value)) return 0;
  if (value > kInt64Limit) value = kInt64Limit;
  if (value < -kInt64Limit) value = -kInt64Limit;
  return static_cast<int64_t>(std::nearbyint(value));  // default rounding: to nearest, ties to even
}

int64_t RoundAway(double value) {
  if (std::isnan(value)) return 0;
  if (value > kInt64Limit) value = kInt64Limit;
  if (value < -kInt64Limit) value = -kInt64Limit;
  return static_cast<int64_t>(std::round(value));
}

uint32_t AverageKbps(int64_t bytes, double seconds) {
  if (bytes <= 0 || !(seconds > 0)) return 0;
  // !(seconds > 0) also rejects NaN. Example: 128000 bytes over 8 s is 128000 bit/s, which gives
  // 128.
  return ClampU32(RoundAway(static_cast<double>(bytes) * 8 / seconds / 1000));
}

uint32_t ClampU32(int64_t value) {
  if (value < 0) return 0;
  if (value > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

int32_t ClampI32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// 1536 bytes is 1.5 KB and gives 2; 2560 bytes is 2.5 KB and also gives 2.
int32_t SizeInKB(int64_t bytes) { return ClampI32(RoundEven(static_cast<double>(bytes) / 1024.0)); }

uint32_t WholeSeconds(double seconds) { return ClampU32(RoundAway(seconds)); }

TNumberFormat CurrentNumberFormat() {
  TNumberFormat format;
  const lconv* lc = std::localeconv();
  if (lc != nullptr) {
    // An empty decimal point is ignored so the default "." stays; an empty thousands separator is
    // kept and means no grouping.
    if (lc->decimal_point != nullptr && *lc->decimal_point != '\0') format.decimal_point = lc->decimal_point;
    if (lc->thousands_sep != nullptr) format.thousands_sep = lc->thousands_sep;
  }
  return format;
}

std::string FormatFixed2(double value, const TNumberFormat& format) {
  if (!std::isfinite(value)) value = 0;
  // Work in hundredths so the half rounds away from zero, not by binary digits.
  int64_t hundredths = RoundAway(value * 100.0);
  bool negative = hundredths < 0;
  // Negating hundredths + 1 before adding 1 back keeps the most negative int64 from overflowing.
  uint64_t magnitude = negative ? static_cast<uint64_t>(-(hundredths + 1)) + 1 : static_cast<uint64_t>(hundredths);
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02u", static_cast<unsigned>(magnitude % 100));
  // No grouping is applied. Example: -0.5 gives -50 hundredths and "-0.50"; -0.004 rounds to 0 and
  // prints "0.00" without a minus sign.
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + format.decimal_point + frac;
}

std::string FormatGrouped4(int64_t value, const TNumberFormat& format) {
  bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  // Padding comes before grouping, so with a comma 7 gives 0,007 and 12345 gives 12,345.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += format.thousands_sep;
    out.push_back(digits[i]);
  }
  return out;
}

uint32_t BitRateOf(int64_t bytes, double seconds) {
  if (bytes <= 0 || !(seconds > 0)) return 0;
  // Same as AverageKbps but in bit/s, without the division by 1000.
  return ClampU32(RoundAway(static_cast<double>(bytes) * 8 / seconds));
}
