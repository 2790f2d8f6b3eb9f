#pragma once

// TOggFlacFile: FLAC in an Ogg stream. No audio is decoded. The first
// packet wraps the start of a native FLAC stream:
//
//    0     0x7F
//    1-4   "FLAC"
//    5-6   mapping version, major and minor
//    7-8   header packets after this one, big-endian (0: not known)
//    9-12  "fLaC"
//   13-16  STREAMINFO block header
//   17-50  STREAMINFO, read as flac_file.h describes it
//
// Each header packet after it holds one metadata block (4-byte header and
// body; the comment block and pictures are read as in a native file), and
// the audio frames follow, each starting with the sync byte 0xFF. Granule
// positions count samples, so a stream whose STREAMINFO leaves the sample
// count at 0 (an encoder that could not seek back) takes it from the
// granule position of its last page.

#include <cstdint>

#include "readers/flac_file.h"

class TFile;

class TOggFlacFile {
 public:
  // STREAMINFO, the comments and the picture, as in a native file; its
  // FileSize and AudioSize are those of the Ogg file.
  TFLACfile Flac;

  // False when the file holds no Ogg FLAC stream or cannot be read.
  bool ReadHeader(const TFile& file);
  bool IsValid() const { return Flac.IsValid(); }
};
