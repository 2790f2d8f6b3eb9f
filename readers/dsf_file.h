#pragma once

// A DSF file (DSD stream file), little-endian throughout:
// "DSD " chunk:
//    0  4  "DSD "
//    4  8  chunk size (28)
//   12  8  file size
//   20  8  where the metadata (an ID3v2 tag) starts; 0 when there is none
// "fmt " chunk, from byte 28:
//    0  4  "fmt "
//    4  8  chunk size (52)
//   12  4  format version (1)
//   16  4  format id (0: raw DSD)
//   20  4  channel type
//   24  4  channels
//   28  4  sample rate (2 822 400 for DSD64)
//   32  4  bits per sample (1 or 8)
//   36  8  samples per channel
//   44  4  block size per channel (4096)
// "data" chunk: 8-byte size, then the samples in blocks per channel.

#include <cstdint>
#include <string>

class TFile;

class TDSFfile {
 public:
  int64_t FileSize = 0;
  bool HasHeader = false;  // the DSD and fmt chunks were there
  uint32_t Channels = 0;
  uint32_t SampleRate = 0;
  uint32_t BitsPerSample = 0;
  uint64_t SampleCount = 0;  // per channel
  // Where the ID3v2 tag starts, or -1 when the pointer is 0 or lies past
  // the end of the file.
  int64_t MetadataOffset = -1;

  void ClearFields() { *this = TDSFfile(); }
  // True when the file could be read, whether or not it is a DSF file
  // (IsValid tells); false when it cannot be opened or read.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  bool IsValid() const { return HasHeader && Channels > 0 && SampleRate > 0; }
  double Duration() const;
  // Rate times channels: the bit rate of the one-bit stream, in bit/s.
  double BitRate() const;
};
