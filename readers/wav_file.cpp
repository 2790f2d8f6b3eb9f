/*
 * Walks the chunk list of a RIFF, RF64 or BW64 WAVE file once, filling format, data extent, ID3
 * chunk location and INFO texts as each chunk comes. Samples, Duration and BitRate are then
 * derived from those fields. A ds64 chunk counts only as the very first chunk, so its data size is
 * known before the data chunk that declares 0xFFFFFFFF. Only the first fmt, data and id3 chunk are
 * taken. Every LIST/INFO chunk is read with the same chunk walker, one level down.
 */
#include "readers/wav_file.h"

#include <string_view>

#include "readers/iff_chunks.h"
#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"

namespace {

constexpr uint16_t kFormatPCM = 0x0001;
constexpr uint16_t kFormatFloat = 0x0003;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kFormatMin = 16;
constexpr size_t kExtensibleSize = 40;
constexpr size_t kDs64Min = 24;
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;

// Pairs an INFO sub-chunk id with the TRiffInfo field it fills. IPRT is handled apart in
// ReadInfoList, since it only stands in for a missing ITRK.
struct TInfoKey {
  std::string_view Id;
  std::string TRiffInfo::*Field;
};
constexpr TInfoKey kInfoKeys[] = {
    {"INAM", &TRiffInfo::Title},   {"IART", &TRiffInfo::Artist}, {"IPRD", &TRiffInfo::Album},
    {"ICRD", &TRiffInfo::Year},    {"IGNR", &TRiffInfo::Genre},  {"ICMT", &TRiffInfo::Comment},
    {"ITRK", &TRiffInfo::Track},   {"ICOP", &TRiffInfo::Copyright},
};

}  // namespace

bool TWAVfile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TWAVfile::ReadHeader(const TFile& file) {
  ClearFields();
  std::string head;
  if (!file.ReadAt(0, 12, head)) return false;
  FileSize = file.Size();
  TByteView h(head);
  bool riff = h.Matches(0, "RIFF");
  bool rf64 = h.Matches(0, "RF64") || h.Matches(0, "BW64");
  // Not a WAVE file: the result is true, but HasFormat is false and DataOffset is -1, so IsValid
  // is false.
  if (!(riff || rf64) || !h.Matches(8, "WAVE")) return true;

  uint64_t ds64_data_size = 0;
  // Tells the callback whether the chunk in hand is the first one walked, which is the only place
  // a ds64 chunk is accepted.
  bool first = true;
  bool read = WalkChunks(file, 12, FileSize, TChunkSizes::LE32, [&](TChunk& chunk) {
    bool was_first = first;
    first = false;
    std::string bytes;
    if (chunk.Id == "ds64" && rf64 && was_first) {
      if (chunk.Size >= static_cast<int64_t>(kDs64Min) && file.ReadExact(chunk.Offset, kDs64Min, bytes)) {
        ds64_data_size = TByteView(bytes).LE64(8);
        IsRF64 = true;
      }
    } else if (chunk.Id == "fmt " && !HasFormat) {
      // At most the 40 bytes of the EXTENSIBLE form are read. A chunk of 16 to 39 bytes is read
      // whole, and ReadFormat then keeps the plain tag.
      size_t len = chunk.Size < static_cast<int64_t>(kExtensibleSize) ? static_cast<size_t>(chunk.Size) : kExtensibleSize;
      if (len >= kFormatMin && file.ReadExact(chunk.Offset, len, bytes)) ReadFormat(bytes);
    } else if (chunk.Id == "fact" && chunk.Size >= 4) {
      if (file.ReadExact(chunk.Offset, 4, bytes)) FactSamples = TByteView(bytes).LE32(0);
    } else if (chunk.Id == "data" && DataOffset < 0) {
      // RF64: the real size is in ds64, and may pass 4 GiB.
      if (IsRF64 && chunk.DeclaredSize == kSizeInDs64) {
        // The ds64 size is clamped to what the file holds after the data chunk's start. For
        // example, if ds64 says 5 GiB but 3 GiB follow, DataSize is 3 GiB.
        uint64_t remaining = static_cast<uint64_t>(FileSize - chunk.Offset);
        chunk.Size = static_cast<int64_t>(ds64_data_size < remaining ? ds64_data_size : remaining);
      }
      DataOffset = chunk.Offset;
      DataSize = chunk.Size;
    } else if ((chunk.Id == "id3 " || chunk.Id == "ID3 ") && ID3Offset < 0) {
      ID3Offset = chunk.Offset;
      ID3Size = chunk.Size;
    } else if (chunk.Id == "LIST" && chunk.Size >= 4) {
      // The INFO sub-chunks start after the 4-byte list type, so the walk covers the chunk less
      // those 4 bytes.
      if (file.ReadExact(chunk.Offset, 4, bytes) && bytes == "INFO") ReadInfoList(file, chunk.Offset + 4, chunk.Size - 4);
    }
    return true;
  });
  // The callback returns true on every branch, so the result is that of the walk itself.
  return read;
}

void TWAVfile::ReadFormat(const std::string& fmt) {
  TByteView f(fmt);
  HasFormat = true;
  FormatTag = f.LE16(0);
  Channels = f.LE16(2);
  SampleRate = f.LE32(4);
  BytesPerSecond = f.LE32(8);
  BlockAlign = f.LE16(12);
  BitsPerSample = f.LE16(14);
  // The valid bits replace BitsPerSample only when they are nonzero and no larger, e.g. 24 valid
  // bits in a 32-bit container give 24. The sub-format GUID's first two bytes become FormatTag.
  if (FormatTag == kFormatExtensible && f.Size() >= kExtensibleSize) {
    Extensible = true;
    uint16_t valid_bits = f.LE16(18);
    if (valid_bits > 0 && valid_bits <= BitsPerSample) BitsPerSample = valid_bits;
    FormatTag = f.LE16(24);
  }
}

void TWAVfile::ReadInfoList(const TFile& file, int64_t offset, int64_t size) {
  std::string track_number;  // IPRT, taken when there is no ITRK
  WalkChunks(file, offset, offset + size, TChunkSizes::LE32, [&](TChunk& chunk) {
    // IPRT is kept in a local so that it cannot overwrite ITRK. The loop then points field at the
    // matching TRiffInfo member, if there is one.
    std::string* field = chunk.Id == "IPRT" ? &track_number : nullptr;
    for (const TInfoKey& key : kInfoKeys)
      if (chunk.Id == key.Id) field = &(Info.*key.Field);
    if (field == nullptr) return true;
    *field = ReadChunkText(file, chunk);
    // A nonempty IPRT text also sets Exists.
    Info.Exists = Info.Exists || !field->empty();
    return true;
  });
  if (Info.Track.empty()) Info.Track = track_number;
}

bool TWAVfile::IsValid() const { return HasFormat && Channels > 0 && SampleRate > 0 && DataOffset >= 0; }

uint64_t TWAVfile::Samples() const {
  if (!IsValid()) return 0;
  uint64_t bytes = static_cast<uint64_t>(DataSize);
  // For PCM and float, samples are the data bytes over the block size. For example, 176400 bytes
  // at BlockAlign 4 give 44100.
  if ((FormatTag == kFormatPCM || FormatTag == kFormatFloat) && BlockAlign > 0) return bytes / BlockAlign;
  if (FactSamples > 0) return FactSamples;
  // Samples from the byte rate: 1,000,000 bytes at 16000 B/s and 44100 Hz is 62.5 s, which gives
  // 2,756,250 samples.
  if (BytesPerSecond > 0) return static_cast<uint64_t>(static_cast<double>(bytes) * SampleRate / BytesPerSecond);
  return 0;
}

double TWAVfile::Duration() const {
  if (!IsValid()) return 0;
  return static_cast<double>(Samples()) / SampleRate;
}

double TWAVfile::BitRate() const {
  double duration = Duration();
  // Only the data chunk counts, not the whole file with its other chunks.
  return duration > 0 ? static_cast<double>(DataSize) * 8 / duration : 0;
}

std::string TWAVfile::FormatName() const {
  switch (FormatTag) {
    case kFormatPCM: return "PCM";
    case 0x0002: return "MS ADPCM";
    case kFormatFloat: return "IEEE float";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0055: return "MPEG Layer 3";
    default: break;
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string name = "format 0x";
  // Four hex digits, high nibble first, e.g. 0x0161 gives "format 0x0161".
  for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(FormatTag >> shift) & 0xF];
  return name;
}
