#include "readers/aiff_file.h"

#include <cmath>

#include "readers/iff_chunks.h"
#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"

namespace {

constexpr size_t kCommonMin = 18;
// The longest COMM read: the AIFF-C fields and a compression name of up to
// 255 characters.
constexpr size_t kCommonMax = 22 + 1 + 255;
constexpr size_t kSoundHeader = 8;  // SSND offset and block size
constexpr int kExponentBias = 16383;
constexpr int kExponentMax = 0x7FFF;  // infinity and not-a-number
constexpr int kRateBitsMax = 31;      // 2^32 and above does not fit a rate

}  // namespace

uint32_t ExtendedToRate(std::string_view bytes) {
  TByteView b(bytes);
  if (!b.Fits(0, 10)) return 0;
  bool negative = (b.U8(0) & 0x80) != 0;
  int exponent = (b.BE16(0) & 0x7FFF);
  uint64_t mantissa = b.BE64(2);
  if (negative || exponent == kExponentMax || mantissa == 0) return 0;
  // The value is mantissa x 2^(exponent - bias - 63). Decided on the
  // exponent before any arithmetic, so that 1e4000 or a denormal never
  // reaches a double.
  int power = exponent - kExponentBias;
  if (power < 0 || power > kRateBitsMax) return 0;
  double rate = std::round(std::ldexp(static_cast<double>(mantissa), power - 63));
  if (rate < 1 || rate > 4294967295.0) return 0;
  return static_cast<uint32_t>(rate);
}

bool TAIFFfile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TAIFFfile::ReadHeader(const TFile& file) {
  ClearFields();
  std::string head;
  if (!file.ReadAt(0, 12, head)) return false;
  FileSize = file.Size();
  TByteView h(head);
  if (!h.Matches(0, "FORM") || !(h.Matches(8, "AIFF") || h.Matches(8, "AIFC"))) return true;
  IsAIFC = h.Matches(8, "AIFC");

  return WalkChunks(file, 12, FileSize, TChunkSizes::BE32, [&](TChunk& chunk) {
    std::string bytes;
    if (chunk.Id == "COMM" && !HasCommon) {
      size_t len = chunk.Size < static_cast<int64_t>(kCommonMax) ? static_cast<size_t>(chunk.Size) : kCommonMax;
      if (len >= kCommonMin && file.ReadExact(chunk.Offset, len, bytes)) ReadCommon(bytes);
    } else if (chunk.Id == "SSND" && SoundOffset < 0 && chunk.Size >= static_cast<int64_t>(kSoundHeader)) {
      // The offset field skips bytes before the first sample frame.
      if (!file.ReadExact(chunk.Offset, kSoundHeader, bytes)) return false;
      int64_t skip = TByteView(bytes).BE32(0);
      int64_t room = chunk.Size - static_cast<int64_t>(kSoundHeader);
      if (skip > room) skip = room;
      SoundOffset = chunk.Offset + static_cast<int64_t>(kSoundHeader) + skip;
      SoundSize = room - skip;
    } else if ((chunk.Id == "ID3 " || chunk.Id == "id3 ") && ID3Offset < 0) {
      ID3Offset = chunk.Offset;
      ID3Size = chunk.Size;
    } else if (chunk.Id == "NAME" && Name.empty()) {
      Name = ReadChunkText(file, chunk);
    } else if (chunk.Id == "AUTH" && Author.empty()) {
      Author = ReadChunkText(file, chunk);
    } else if (chunk.Id == "ANNO" && Annotation.empty()) {
      Annotation = ReadChunkText(file, chunk);
    } else if (chunk.Id == "(c) " && Copyright.empty()) {
      Copyright = ReadChunkText(file, chunk);
    }
    return true;
  });
}

void TAIFFfile::ReadCommon(const std::string& comm) {
  TByteView c(comm);
  HasCommon = true;
  Channels = c.BE16(0);
  SampleFrames = c.BE32(2);
  BitsPerSample = c.BE16(6);
  SampleRate = ExtendedToRate(c.Chars(8, 10));
  if (IsAIFC && c.Fits(18, 4)) {
    CompressionType = c.Str(18, 4);
    // The name's length byte may claim more than the chunk holds: Str cuts it.
    CompressionName = c.Str(23, c.U8(22));
  }
}

bool TAIFFfile::IsValid() const { return HasCommon && Channels > 0 && SampleRate > 0; }

double TAIFFfile::Duration() const {
  if (!IsValid()) return 0;
  return static_cast<double>(SampleFrames) / SampleRate;
}

double TAIFFfile::BitRate() const {
  double duration = Duration();
  return duration > 0 && SoundSize > 0 ? static_cast<double>(SoundSize) * 8 / duration : 0;
}
