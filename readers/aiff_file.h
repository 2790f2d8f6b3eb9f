#pragma once

// An AIFF or AIFF-C file: "FORM", a 32-bit big-endian size, "AIFF" or
// "AIFC", then chunks with big-endian sizes (see iff_chunks.h).
//
// "COMM" chunk, big-endian:
//    0  2  channels
//    2  4  sample frames
//    6  2  bits per sample
//    8 10  sample rate, an 80-bit IEEE 754 extended real: sign bit and a
//          15-bit exponent (bias 16383), then a 64-bit mantissa whose top
//          bit is the integer bit
// AIFF-C only:
//   18  4  compression type ("NONE", "sowt", "fl32", "ulaw", ...)
//   22  .  compression name, a Pascal string (length byte, then text)
// "SSND" chunk: offset (4), block size (4), then the sample data.
//
// Tags: an "ID3 " (or "id3 ") chunk holds a whole ID3v2 tag, which the
// ID3v2 reader reads where this reader found it; else the text chunks
// "NAME" (title), "AUTH" (author), "ANNO" (annotation, the first one) and
// "(c) " (copyright).

#include <cstdint>
#include <string>
#include <string_view>

class TFile;

// The sample rate of an 80-bit extended real, rounded to whole hertz; 0 for
// a negative, infinite or not-a-number value and for one that is below 1 or
// does not fit 32 bits. Reads the 10 bytes at the start of bytes (0 when
// fewer are there).
uint32_t ExtendedToRate(std::string_view bytes);

class TAIFFfile {
 public:
  int64_t FileSize = 0;
  bool IsAIFC = false;
  bool HasCommon = false;  // a COMM chunk of at least 18 bytes was read
  uint16_t Channels = 0;
  uint32_t SampleFrames = 0;
  uint16_t BitsPerSample = 0;
  uint32_t SampleRate = 0;
  std::string CompressionType;  // AIFF-C: the 4 bytes; empty for AIFF
  std::string CompressionName;  // AIFF-C: the name as written
  int64_t SoundOffset = -1;     // the sample data of the SSND chunk, or -1
  int64_t SoundSize = 0;
  int64_t ID3Offset = -1;  // the data of an ID3 chunk, or -1
  int64_t ID3Size = 0;
  std::string Name, Author, Annotation, Copyright;  // UTF-8 (else read as Windows-1252)

  void ClearFields() { *this = TAIFFfile(); }
  // True when the file could be read, whether or not it is an AIFF file
  // (IsValid tells); false when it cannot be opened or read.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  // A FORM of AIFF or AIFC with a COMM chunk that has channels and a rate.
  bool IsValid() const;
  bool HasTextTags() const { return !(Name.empty() && Author.empty() && Annotation.empty() && Copyright.empty()); }
  double Duration() const;
  // Average bit rate of the sample data in bit/s; 0 when the duration is unknown.
  double BitRate() const;

 private:
  void ReadCommon(const std::string& comm);
};
