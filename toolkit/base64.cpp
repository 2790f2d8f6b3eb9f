/*
 * Converts between bytes and standard-alphabet Base64. Decoding strips trailing '=', maps each
 * character through SextetOf and shifts the 6-bit values into a bit buffer, emitting a byte
 * whenever 8 bits are ready. Encoding packs up to three bytes into 24 bits and writes four
 * characters per group, padding a short last group with '='.
 */
#include "toolkit/base64.h"

#include <cstdint>

namespace {

// The 6-bit value of an alphabet character, or -1.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool Base64Decode(std::string_view text, std::string& out) {
  out.clear();
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A last group of one character carries no whole byte.
  if (text.size() % 4 == 1) return false;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int sextet = SextetOf(c);
    if (sextet < 0) {
      out.clear();
      return false;
    }
    // bits is never masked; older bits shift out of the top, and only the low count bits plus the
    // byte being read matter.
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // For "TQ": T=19 and Q=16 give bits 1232 with count 12, so count becomes 4 and 1232>>4 = 77
      // ('M'); the leftover 4 bits are dropped.
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return true;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    // With n bytes in the group, n+1 characters carry data; for n=1 that is two characters and
    // then two '='.
    for (size_t k = 0; k < 4; ++k) out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
  }
  return out;
}
