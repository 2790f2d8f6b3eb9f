#pragma once

// TMP4file: the stream values and the tag of an MP4 file (M4A, M4B, MP4
// video, 3GP). The file is walked atom by atom (mp4_atoms.h) by the sizes
// alone, so the index (moov) is found before or after the media data
// (mdat), which is never read.
//
// The sound is that of the first track whose handler (mdia/hdlr) is "soun":
//   mdia/mdhd       time scale and duration of the track (version 0: 32-bit
//                   times, version 1: 64-bit)
//   minf/stbl/stsd  the sound format (mp4_codec.h)
//   minf/stbl/stsz  the sample sizes, whose sum is the track's audio bytes
// A fragmented file keeps its samples in moof atoms after an index without
// any: each track fragment (traf) has a header (tfhd: track, default sample
// duration and size) and runs of samples (trun) with per-sample durations
// and sizes where the flags say so; the defaults of mvex/trex apply where
// tfhd gives none. mvex/mehd may state the whole duration. The movie
// header (mvhd) gives a duration for the whole file when nothing else does.
//
// The tag is moov/udta/meta/ilst (mp4_tags.h).

#include <cstdint>
#include <string>

#include "readers/mp4_codec.h"
#include "readers/mp4_tags.h"

class TFile;
class TMP4Atoms;
struct TMP4Atom;

class TMP4file {
 public:
  int64_t FileSize = 0;
  bool HasAudioTrack = false;
  TMP4AudioFormat Format;    // codec, rate, channels of the audio track
  double Duration = 0;       // seconds; 0 when unknown
  int64_t AudioBytes = 0;    // the audio track's sample bytes; 0 when unknown
  bool Fragmented = false;   // samples in moof atoms
  TMP4Tags Tags;

  void ClearFields() { *this = TMP4file(); }
  // True when the file could be opened and its first atom header read,
  // whether or not it holds sound; false when it cannot be opened or is
  // shorter than one atom header.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  // An audio track of a known codec with a positive duration.
  bool IsValid() const;
  // bit/s: the average the stream states, else the audio bytes over the
  // duration; 0 when neither is known.
  uint32_t BitRate() const;

 private:
  struct TTrackTimes;
  void ReadMovie(const TMP4Atoms& atoms, const TMP4Atom& moov, TTrackTimes& times);
  bool ReadTrack(const TMP4Atoms& atoms, const TMP4Atom& trak, TTrackTimes& times);
  void ReadFragment(const TMP4Atoms& atoms, const TMP4Atom& moof, TTrackTimes& times);
};
