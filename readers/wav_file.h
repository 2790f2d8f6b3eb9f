#pragma once

// A WAV file: "RIFF", a 32-bit little-endian size, "WAVE", then chunks (see
// iff_chunks.h). RF64 and BW64 files, for sound of 4 GiB and more, start
// "RF64"/"BW64" and give the real sizes in a "ds64" chunk first:
//    0  8  RIFF size
//    8  8  data chunk size (the data chunk itself says 0xFFFFFFFF)
//   16  8  sample count
//   24  4  entries of a size table for other chunks (not used)
//
// "fmt " chunk, little-endian:
//    0  2  format tag: 1 PCM, 3 IEEE float, 0xFFFE WAVE_FORMAT_EXTENSIBLE, ...
//    2  2  channels
//    4  4  sample rate
//    8  4  average bytes per second
//   12  2  block align (bytes of one sample of all channels)
//   14  2  bits per sample
//   16  2  extension size; EXTENSIBLE then has:
//   18  2  valid bits per sample
//   20  4  channel mask
//   24 16  sub-format GUID, whose first two bytes are the format tag proper
// "fact" chunk: 4 bytes, the sample count of compressed formats.
// "data" chunk: the samples. A streamed file may leave its size too large.
//
// Tags: an "id3 " or "ID3 " chunk holds a whole ID3v2 tag, which the ID3v2
// reader reads where this reader found it. A "LIST" chunk of type "INFO"
// holds text sub-chunks (INAM, IART, ...), each a zero-terminated text.

#include <cstdint>
#include <string>

class TFile;

// The texts of a LIST/INFO chunk, in UTF-8 (texts that are not valid UTF-8
// are read as Windows-1252).
struct TRiffInfo {
  bool Exists = false;  // at least one known text was found
  std::string Title;      // INAM
  std::string Artist;     // IART
  std::string Album;      // IPRD
  std::string Year;       // ICRD
  std::string Genre;      // IGNR
  std::string Comment;    // ICMT
  std::string Track;      // ITRK, else IPRT
  std::string Copyright;  // ICOP
};

class TWAVfile {
 public:
  int64_t FileSize = 0;
  bool IsRF64 = false;    // "RF64" or "BW64" with a ds64 chunk
  bool HasFormat = false;  // a fmt chunk of at least 16 bytes was read
  uint16_t FormatTag = 0;  // EXTENSIBLE is resolved to its sub-format
  bool Extensible = false;
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  uint32_t BytesPerSecond = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;  // EXTENSIBLE: the valid bits when given
  uint32_t FactSamples = 0;    // 0 when there is no fact chunk
  int64_t DataOffset = -1;     // -1: no data chunk
  int64_t DataSize = 0;        // what the file holds of it
  int64_t ID3Offset = -1;      // the data of an id3 chunk, or -1
  int64_t ID3Size = 0;
  TRiffInfo Info;

  void ClearFields() { *this = TWAVfile(); }
  // True when the file could be read, whether or not it is a WAV file
  // (IsValid tells); false when it cannot be opened or read.
  bool ReadHeader(const std::string& FileName);
  bool ReadHeader(const TFile& file);

  // A RIFF/WAVE file with a fmt chunk that has channels and a rate, and a
  // data chunk.
  bool IsValid() const;
  // Samples per channel: by the block size for sample formats, else the
  // fact chunk, else by the byte rate; 0 when nothing tells.
  uint64_t Samples() const;
  double Duration() const;
  // Average bit rate of the data chunk in bit/s; 0 when the duration is unknown.
  double BitRate() const;
  // "PCM", "IEEE float", ... or "format 0xNNNN".
  std::string FormatName() const;

 private:
  void ReadFormat(const std::string& fmt);
  void ReadInfoList(const TFile& file, int64_t offset, int64_t size);
};
