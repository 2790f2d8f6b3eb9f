/*
 * Finds the first WavPack block that holds samples, after any ID3v2 tag, and takes the stream
 * values from it. Its 32-byte header gives version, sample count, flags, and a channel count and
 * rate index from those flags. The leading sub-blocks of its body can then replace channels and
 * rate, and for DSD the rate is scaled by the block's shift. Metadata-only blocks before it are
 * hopped over by their header size, up to a bound. Duration and BitRate come from these values and
 * the tag sizes taken first.
 */
#include "readers/wavpack_file.h"

#include "readers/tag_location.h"
#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"

namespace {

constexpr size_t kHeaderSize = 32;
// The block size field counts the bytes after the id and the size field, so a block of header only
// says 24.
constexpr uint32_t kSizeAfterSizeField = kHeaderSize - 8;
// A file may start with blocks that hold no samples (only metadata); the
// walk to the first block with samples gives up after this many.
constexpr int kMaxBlocksBeforeSound = 64;
// Blocks are at most 1 MiB; only the sub-blocks at a block's start are
// needed, and they come first.
constexpr size_t kMaxBodyRead = 64 * 1024;
// This sample count means unknown, and TotalSamples is then left at 0.
constexpr uint32_t kUnknownSamples = 0xFFFFFFFF;

constexpr uint32_t kFlagBytesMask = 0x3;
constexpr uint32_t kFlagMono = 0x4;
constexpr uint32_t kFlagHybrid = 0x8;
constexpr uint32_t kFlagFloat = 0x80;
// Flag bits 23 to 26 hold the rate index. Index 15 says the rate is given only in a sample-rate
// sub-block.
constexpr int kRateShift = 23;
constexpr uint32_t kRateMask = 0xF;
constexpr uint32_t kRateInSubBlock = 15;
constexpr uint32_t kFlagDSD = 0x80000000;
constexpr uint32_t kRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                 32000, 44100, 48000, 64000, 88200, 96000, 192000};

// Sub-block id byte: 0x80 gives a 3-byte size, 0x40 means the last data byte is padding, and the
// low 6 bits are the kind.
constexpr uint8_t kIdLarge = 0x80;
constexpr uint8_t kIdOddSize = 0x40;
constexpr uint8_t kIdKind = 0x3F;
constexpr uint8_t kChannelInfo = 0x0D;
constexpr uint8_t kDSDBlock = 0x0E;
constexpr uint8_t kSampleRate = 0x27;
// A DSD rate is the block rate times 2^n; beyond 2^8 no real rate lies.
constexpr uint8_t kMaxDSDShift = 8;

}  // namespace

bool TWavPackFile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TWavPackFile::ReadHeader(const TFile& file) {
  ClearFields();
  FileSize = file.Size();
  ID3v2Size = GetID3v2Size(file);
  TrailingTagsSize = GetTrailingTagsSize(file);
  int64_t pos = ID3v2Size;
  std::string header;
  for (int count = 0; count < kMaxBlocksBeforeSound; ++count) {
    if (!file.ReadAt(pos, kHeaderSize, header)) return false;
    TByteView h(header);
    // Not a block here: the result is true with HasBlock false, so IsValid is false.
    if (header.size() < kHeaderSize || !h.Matches(0, "wvpk")) return true;
    uint32_t block_size = h.LE32(4);
    // A block too small to hold its own header cannot be walked past.
    if (block_size < kSizeAfterSizeField) return true;
    int64_t body_pos = pos + static_cast<int64_t>(kHeaderSize);
    int64_t body_size = block_size - kSizeAfterSizeField;
    // Offset 20 is the block's sample count. When it is 0, the block is skipped, but only if its
    // body fits in the file.
    if (h.LE32(20) == 0) {
      if (body_size > FileSize - body_pos) return true;
      pos = body_pos + body_size;
      continue;
    }
    HasBlock = true;
    Version = h.LE16(8);
    uint32_t total = h.LE32(12);
    // Byte 11 holds the top 8 bits of a 40-bit count. For example, byte 11 = 1 and 0x10 give
    // 4294967312.
    TotalSamples = total == kUnknownSamples ? 0 : (static_cast<uint64_t>(h.U8(11)) << 32) + total;
    Flags = h.LE32(24);
    Channels = (Flags & kFlagMono) ? 1 : 2;
    uint32_t rate_index = (Flags >> kRateShift) & kRateMask;
    SampleRate = rate_index < kRateInSubBlock ? kRates[rate_index] : 0;
    std::string body;
    // Only the first 64 KiB of the body are read. A body cut short there ends the sub-block walk
    // at the first sub-block that does not fit.
    size_t body_read = body_size < static_cast<int64_t>(kMaxBodyRead) ? static_cast<size_t>(body_size) : kMaxBodyRead;
    if (!file.ReadAt(body_pos, body_read, body)) return false;
    ReadSubBlocks(body);
    return true;
  }
  return true;
}

void TWavPackFile::ReadSubBlocks(const std::string& body) {
  TByteView b(body);
  uint8_t dsd_shift = 0;
  size_t pos = 0;
  // Every pass moves on by at least the 2 bytes of a sub-block header.
  while (b.Fits(pos, 2)) {
    uint8_t id = b.U8(pos);
    size_t header = (id & kIdLarge) ? 4 : 2;
    // Sizes are given in 16-bit words, so a small header with size byte 3 means 6 data bytes.
    size_t size = ((id & kIdLarge) ? b.LE24(pos + 1) : b.U8(pos + 1)) * size_t{2};
    if (!b.Fits(pos, header) || !b.Fits(pos + header, size)) break;
    // With the odd-size flag, a size of 6 leaves 5 data bytes.
    TByteView data = b.Sub(pos + header, size - ((id & kIdOddSize) && size > 0 ? 1 : 0));
    switch (id & kIdKind) {
      case kChannelInfo:
        // The 6-byte form counts channels from 12 bits minus one. For example, byte 0 = 1 with a
        // zero nibble in byte 2 gives 2 channels. Shorter forms give the count in byte 0.
        if (data.Size() == 6) Channels = static_cast<uint16_t>((data.U8(0) | ((data.U8(2) & 0xF) << 8)) + 1);
        else if (data.Size() >= 1) Channels = data.U8(0);
        break;
      case kSampleRate:
        if (data.Size() == 3) SampleRate = data.LE24(0);
        else if (data.Size() >= 4) SampleRate = data.LE32(0);
        break;
      case kDSDBlock:
        if (data.Size() >= 1) dsd_shift = data.U8(0) & 0x1F;
        break;
      default:
        break;
    }
    pos += header + size;
  }
  if (IsDSD()) {
    // The block rate is shifted by the DSD shift and kept only up to 0xFFFFFFFF/8. For example,
    // 44100 with shift 3 gives 352800.
    uint64_t rate = dsd_shift <= kMaxDSDShift ? static_cast<uint64_t>(SampleRate) << dsd_shift : 0;
    SampleRate = rate <= 0xFFFFFFFFu / 8 ? static_cast<uint32_t>(rate) : 0;
  }
}

bool TWavPackFile::IsValid() const { return HasBlock && SampleRate > 0 && Channels > 0; }
bool TWavPackFile::IsHybrid() const { return (Flags & kFlagHybrid) != 0; }
bool TWavPackFile::IsDSD() const { return (Flags & kFlagDSD) != 0; }
bool TWavPackFile::IsFloat() const { return (Flags & kFlagFloat) != 0; }

int TWavPackFile::BitsPerSample() const {
  if (!IsValid()) return 0;
  if (IsDSD()) return 1;
  // The low two flag bits code the bytes per sample minus one, so 0 to 3 give 8 to 32 bits.
  return static_cast<int>((Flags & kFlagBytesMask) + 1) * 8;
}

// For DSD the stored rate is multiplied by 8, e.g. 352800 gives 2822400.
uint64_t TWavPackFile::NativeRate() const { return IsDSD() ? uint64_t{SampleRate} * 8 : SampleRate; }

double TWavPackFile::Duration() const {
  if (!IsValid()) return 0;
  return static_cast<double>(TotalSamples) / SampleRate;
}

double TWavPackFile::BitRate() const {
  double duration = Duration();
  // As for TTA, the bytes between the leading and trailing tags are spread over the duration.
  int64_t audio = FileSize - ID3v2Size - TrailingTagsSize;
  return duration > 0 && audio > 0 ? static_cast<double>(audio) * 8 / duration : 0;
}
