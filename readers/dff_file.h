#pragma once

// A DSDIFF file: "FRM8", a 64-bit big-endian size, "DSD ", then chunks
// with 64-bit big-endian sizes (see iff_chunks.h):
//   "PROP" holds "SND " and the sound properties as sub-chunks:
//          "FS  " sample rate (4), "CHNL" channels (2, then their names),
//          "CMPR" compression ("DSD " plain, "DST " compressed)
//   "DSD " the plain one-bit samples, channels interleaved byte by byte
//   "DST " compressed sound; its "FRTE" sub-chunk gives the frame count
//          (4) and frames per second (2)
//   "ID3 " an ID3v2 tag, which the ID3v2 reader reads where this reader
//          found it (not in the format's own description, but written by
//          taggers)

#include <cstdint>
#include <string>

class TFile;

class TDFFfile {
 public:
  int64_t FileSize = 0;
  bool IsForm = false;  // FRM8 of type DSD
  uint32_t SampleRate = 0;
  uint16_t Channels = 0;
  std::string Compression;  // "DSD " or "DST ", as written
  int64_t SoundSize = -1;   // bytes of a DSD chunk, or -1
  uint32_t DSTFrames = 0;   // DST: frame count and rate
  uint16_t DSTFrameRate = 0;
  int64_t ID3Offset = -1;  // the data of the ID3 chunk, or -1
  int64_t ID3Size = 0;

  void ClearFields() { *this = TDFFfile(); }
  // True when the file could be read, whether or not it is a DSDIFF file
  // (IsValid tells); false when it cannot be opened or read.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  bool IsValid() const { return IsForm && Channels > 0 && SampleRate > 0; }
  double Duration() const;
  // Rate times channels: the bit rate of the one-bit stream, in bit/s.
  double BitRate() const;

 private:
  void ReadProperties(const TFile& file, int64_t offset, int64_t size);
  void ReadDSTFrames(const TFile& file, int64_t offset, int64_t size);
};
