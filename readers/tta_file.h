#pragma once

// A TTA (True Audio) file, after an ID3v2 tag if there is one. The header,
// little-endian:
//    0  4  "TTA1"
//    4  2  format (1 integer samples, 2 floating point)
//    6  2  channels
//    8  2  bits per sample
//   10  4  sample rate
//   14  4  samples per channel
//   18  4  checksum
// Tags: ID3v2 at the start, APEv2 and ID3v1 at the end.

#include <cstdint>
#include <string>

class TFile;

class TTTAfile {
 public:
  int64_t FileSize = 0;
  int64_t ID3v2Size = 0;
  int64_t TrailingTagsSize = 0;  // APEv2 and ID3v1 at the end
  bool HasHeader = false;        // "TTA1" was found after the ID3v2 tag
  uint16_t Format = 0;
  uint16_t Channels = 0;
  uint16_t BitsPerSample = 0;
  uint32_t SampleRate = 0;
  uint32_t Samples = 0;

  void ClearFields() { *this = TTTAfile(); }
  // True when the file could be read, whether or not it is a TTA file
  // (IsValid tells); false when it cannot be opened or read.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  bool IsValid() const { return HasHeader && Channels > 0 && SampleRate > 0; }
  double Duration() const;
  // Average bit rate of the audio (the file without its tags) in bit/s.
  double BitRate() const;
};
