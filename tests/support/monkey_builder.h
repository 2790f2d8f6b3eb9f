// Builders of Monkey's Audio headers for the tests: the 40-byte header of
// encoders before 3.98 and the descriptor with its header of later ones.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace monkey {

struct TOldHeader {
  uint16_t version = 3970;
  uint16_t level = 3000;
  uint16_t flags = 0;
  uint16_t channels = 2;
  int32_t rate = 44100;
  int32_t frames = 1;
  int32_t final_samples = 44100;
  uint32_t peak = 0x1234;
  uint32_t seek = 0x5678;
};

// The 40-byte header of encoders before 3.98.
inline std::string OldHeader(const TOldHeader& h) {
  return "MAC " + test::LE16(h.version) + test::LE16(h.level) + test::LE16(h.flags) + test::LE16(h.channels) +
         test::LE32(static_cast<uint32_t>(h.rate)) + test::LE32(44) + test::LE32(0) +
         test::LE32(static_cast<uint32_t>(h.frames)) + test::LE32(static_cast<uint32_t>(h.final_samples)) +
         test::LE32(h.peak) + test::LE32(h.seek);
}

struct TNewHeader {
  uint16_t version = 3990;
  uint32_t descriptor_bytes = 52;
  uint16_t level = 2000;
  uint16_t flags = 0;
  uint32_t blocks_per_frame = 73728;
  uint32_t final_samples = 1000;
  uint32_t frames = 3;
  uint16_t bits = 24;
  uint16_t channels = 2;
  uint32_t rate = 48000;
};

// A 52-byte descriptor and the 24-byte header after it (3.98 and later).
inline std::string NewHeader(const TNewHeader& h) {
  std::string descriptor = "MAC " + test::LE16(h.version) + test::LE16(0) + test::LE32(h.descriptor_bytes) +
                           test::LE32(24) + test::Fill(36);
  std::string header = test::LE16(h.level) + test::LE16(h.flags) + test::LE32(h.blocks_per_frame) +
                       test::LE32(h.final_samples) + test::LE32(h.frames) + test::LE16(h.bits) +
                       test::LE16(h.channels) + test::LE32(h.rate);
  return descriptor + header;
}

}  // namespace monkey
