// Builders of small ID3v2 tags for the tests: syncsafe numbers, frames of
// the three major versions and the tag around them.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace id3v2 {

// Four bytes of 7 bits each.
inline std::string Syncsafe(uint32_t v) {
  return test::Bytes({static_cast<int>((v >> 21) & 0x7F), static_cast<int>((v >> 14) & 0x7F),
                      static_cast<int>((v >> 7) & 0x7F), static_cast<int>(v & 0x7F)});
}

// A tag of the given major version and header flags around body.
inline std::string Tag(int version, const std::string& body, int flags = 0) {
  return "ID3" + test::Bytes({version, 0, flags}) + Syncsafe(static_cast<uint32_t>(body.size())) + body;
}

// A frame of version 2.2: 3-letter id, 24-bit size.
inline std::string Frame2(const std::string& id, const std::string& data) {
  uint32_t n = static_cast<uint32_t>(data.size());
  return id + test::Bytes({static_cast<int>(n >> 16), static_cast<int>((n >> 8) & 0xFF), static_cast<int>(n & 0xFF)}) +
         data;
}
// A frame of version 2.3: plain 32-bit size; flags2 is the second flag byte.
inline std::string Frame3(const std::string& id, const std::string& data, int flags2 = 0) {
  return id + test::BE32(static_cast<uint32_t>(data.size())) + test::Bytes({0, flags2}) + data;
}
// A frame of version 2.4: syncsafe size.
inline std::string Frame4(const std::string& id, const std::string& data, int flags2 = 0) {
  return id + Syncsafe(static_cast<uint32_t>(data.size())) + test::Bytes({0, flags2}) + data;
}

}  // namespace id3v2
