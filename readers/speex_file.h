#pragma once

// TSpeexFile: an Ogg Speex file. No audio is decoded: the stream values come
// from the header packet, the length of the stream from the granule
// position of its last page, and the tags from the comment packet.
//
// The header packet (little-endian 32-bit numbers):
//    0-7   "Speex   "
//    8-27  the encoding library's version text, zero-padded
//   28     header version       32  header size
//   36     sample rate          40  mode (0 narrowband, 1 wideband,
//                                       2 ultra-wideband)
//   44     bit-stream version   48  channels
//   52     bit rate in bit/s (-1: not known)
//   56     samples per frame    60  VBR (not 0: variable)
//   64     frames per packet    68  extra header packets
// The second packet is a comment block as vorbis_comments.h reads it, with
// no signature before it. Granule positions count samples at the sample
// rate.

#include <cstdint>
#include <string>

#include "readers/vorbis_comments.h"

class TFile;

class TSpeexFile : public TVorbisComments {
 public:
  std::string Version;  // of the encoding library, as the header gives it
  uint32_t SampleRate = 0;
  uint32_t Mode = 0;
  uint32_t Channels = 0;
  int32_t HeaderBitRate = -1;  // bit/s; -1 when the encoder did not know it
  bool Vbr = false;
  std::string Vendor;        // of the comment packet
  int64_t LastGranule = -1;  // of the stream's last page; -1 when none was found
  int64_t FileSize = 0;
  int64_t AudioBytes = 0;    // from the first audio page to the end of the file
  bool HeaderValid = false;  // a well-formed header opened the stream

  TSpeexFile() { ClearFields(); }
  void ClearFields();
  // True when the file could be read, whether or not it holds Speex.
  bool ReadHeader(const TFile& file);

  bool IsValid() const { return HeaderValid; }
  // Seconds: last granule / sample rate; 0 when unknown.
  double Duration() const;
  // kbit/s: the audio bytes over the duration, else the header's bit rate;
  // 0 when neither is known.
  uint32_t BitRate() const;
  // "narrowband", "wideband" or "ultra-wideband"; empty for another mode.
  std::string ModeName() const;

 private:
  bool ReadSpeexHeader(const std::string& packet);
};
