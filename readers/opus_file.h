#pragma once

// TOpusFile: an Ogg Opus file (RFC 7845). No audio is decoded: the stream
// values come from the identification header, the length of the stream
// from the granule position of its last page, and the tags from the
// comment header.
//
// OpusHead, the first packet (little-endian numbers):
//    0-7   "OpusHead"
//    8     version (the upper four bits must be 0)
//    9     output channel count
//   10-11  pre-skip: samples at 48 kHz to drop at the start
//   12-15  sample rate of the input (for information only)
//   16-17  output gain, Q7.8 dB
//   18     channel mapping family; when not 0, stream count, coupled
//          count and one mapping byte per channel follow
// OpusTags, the second packet: "OpusTags", then a comment block as
// vorbis_comments.h reads it. Granule positions count samples at 48 kHz,
// the rate Opus always decodes at, from the start of the stream including
// the pre-skip.

#include <cstdint>
#include <string>

#include "readers/vorbis_comments.h"

class TFile;

class TOpusFile : public TVorbisComments {
 public:
  static constexpr int32_t kSampleRate = 48000;

  uint8_t Version = 0;
  uint8_t Channels = 0;
  uint16_t PreSkip = 0;
  uint32_t InputSampleRate = 0;
  int16_t OutputGain = 0;
  uint8_t MappingFamily = 0;
  std::string Vendor;
  int64_t LastGranule = -1;  // of the stream's last page; -1 when none was found
  int64_t FileSize = 0;
  int64_t AudioBytes = 0;    // from the first audio page to the end of the file
  bool HeaderValid = false;  // a well-formed OpusHead opened the stream

  TOpusFile() { ClearFields(); }
  void ClearFields();
  // True when the file could be opened and read, whether or not it holds
  // Opus; false when it cannot be opened.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  bool IsValid() const { return HeaderValid; }
  // Seconds: (last granule - pre-skip) / 48000; 0 when unknown or when the
  // pre-skip is not below the last granule.
  double Duration() const;
  // bit/s: the audio bytes over the duration; 0 without a duration.
  uint32_t BitRate() const;

 private:
  bool ReadOpusHead(const std::string& packet);
};
