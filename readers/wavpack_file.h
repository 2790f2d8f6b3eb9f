#pragma once

// A WavPack file (versions 4 and 5): a row of blocks, each behind a 32-byte
// little-endian header; tags (APEv2, ID3v1) lie outside the blocks. The
// first block that holds samples tells the format of the whole file.
//
//    0  4  "wvpk"
//    4  4  block size, without these first 8 bytes
//    8  2  version (0x402 to 0x410)
//   10  1  high byte of the block index
//   11  1  high byte of the total samples
//   12  4  total samples per channel (0xFFFFFFFF: unknown)
//   16  4  block index
//   20  4  samples in this block (0: a block without sound)
//   24  4  flags:
//          bits 1-0   bytes per sample - 1
//          bit 2      mono
//          bit 3      hybrid (lossy unless the correction file is there)
//          bit 7      floating point
//          bits 26-23 sample rate index into 6000, 8000, 9600, 11025, 12000,
//                     16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200,
//                     96000, 192000; 15: the rate is in a sub-block
//          bit 31     DSD: samples are bytes of 8 one-bit samples
//   28  4  checksum
// Then metadata sub-blocks: an identifier byte (bits 5-0 the kind, bit 6
// one byte less than the even size, bit 7 a 3-byte size), a size in 16-bit
// words (1 or 3 bytes), the data. Kinds read here:
//   0x0D channel info: channel count (byte 0; 12 bits in a 6-byte block)
//   0x0E DSD block: byte 0 holds the rate's power-of-two multiplier
//   0x27 sample rate: 3 or 4 bytes, little-endian

#include <cstdint>
#include <string>

class TFile;

class TWavPackFile {
 public:
  int64_t FileSize = 0;
  int64_t ID3v2Size = 0;
  int64_t TrailingTagsSize = 0;  // APEv2 and ID3v1 at the end
  bool HasBlock = false;         // a block header with samples was found
  uint16_t Version = 0;
  uint64_t TotalSamples = 0;  // per channel; 0 when unknown
  uint32_t Flags = 0;
  uint16_t Channels = 0;
  // Samples per second as the blocks count them: for DSD, bytes of eight
  // one-bit samples; DSDRate() gives the one-bit rate.
  uint32_t SampleRate = 0;

  void ClearFields() { *this = TWavPackFile(); }
  // True when the file could be read, whether or not it is a WavPack file
  // (IsValid tells); false when it cannot be opened or read.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  bool IsValid() const;
  bool IsHybrid() const;
  bool IsDSD() const;
  bool IsFloat() const;
  // 1 for DSD, else 8, 16, 24 or 32.
  int BitsPerSample() const;
  // The one-bit sample rate of a DSD file (2 822 400 for DSD64); else SampleRate.
  uint64_t NativeRate() const;
  double Duration() const;
  // Average bit rate of the blocks (the file without its tags) in bit/s.
  double BitRate() const;

 private:
  void ReadSubBlocks(const std::string& body);
};
