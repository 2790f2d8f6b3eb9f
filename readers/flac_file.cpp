#include "readers/flac_file.h"

#include <string_view>

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "toolkit/str_tools.h"
#include "toolkit/text_codec.h"
#include "readers/tag_location.h"

namespace {
constexpr size_t kHeadSize = 26;
constexpr size_t kBlockHeaderSize = 4;
constexpr uint8_t kCommentBlock = 4;
constexpr uint8_t kPictureBlock = 6;
// A file holds a handful of blocks; the bound keeps a file of empty blocks
// from being walked to its end.
constexpr int kMaxBlocks = 1024;
}  // namespace

bool TFLACfile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TFLACfile::ReadHeader(const TFile& file) {
  ClearFields();
  int64_t id3v2_size = GetID3v2Size(file);
  bool has_id3v1 = HasID3v1Tag(file);
  std::string head;
  if (!file.ReadExact(id3v2_size, kHeadSize, head)) return false;
  FileSize = file.Size();
  ID3v2Size = id3v2_size;
  HasID3v1 = has_id3v1;

  if (!ReadStreamInfo(TByteView(head))) return true;
  int64_t audio_start = ReadMetadataBlocks(file, id3v2_size + 4);
  int64_t trailing_tags = GetTrailingTagsSize(file);
  if (audio_start > 0 && FileSize - audio_start > trailing_tags) AudioSize = FileSize - audio_start - trailing_tags;
  return true;
}

bool TFLACfile::ReadStreamInfo(const TByteView& h) {
  if (!h.Matches(0, "fLaC") || !h.Fits(0, kHeadSize)) return false;
  uint8_t b20 = h.U8(20);
  uint8_t b21 = h.U8(21);
  SampleRate = static_cast<int32_t>(h.BE24(18) >> 4);
  Channels = static_cast<uint8_t>(((b20 >> 1) & 0x7) + 1);
  BitsPerSample = static_cast<uint8_t>((((b20 & 0x1) << 4) | (b21 >> 4)) + 1);
  TotalSamples = (static_cast<uint64_t>(b21 & 0xF) << 32) | h.BE32(22);
  return true;
}

void TFLACfile::ReadBlock(uint8_t type, const TByteView& body) {
  if (type == kCommentBlock && !FCommentsRead) {
    Vendor = Comments.ReadCommentBlock(body);
    FCommentsRead = true;
  } else if (type == kPictureBlock && body.Fits(0, 4) && Comments.WantsPicture(body.BE32(0))) {
    Comments.OfferPicture(body);
    if (Comments.FHasPicture) Comments.FHasTags = true;
  }
}

// Walks the block headers from pos to the last block. Every length is
// checked against what remains of the file; a block that does not fit ends
// the walk with what was read before it.
int64_t TFLACfile::ReadMetadataBlocks(const TFile& file, int64_t pos) {
  std::string bytes;
  for (int count = 0; count < kMaxBlocks; ++count) {
    if (!file.ReadExact(pos, kBlockHeaderSize, bytes)) return 0;
    TByteView header(bytes);
    bool last = (header.U8(0) & 0x80) != 0;
    uint8_t type = header.U8(0) & 0x7F;
    uint32_t length = header.BE24(1);
    pos += kBlockHeaderSize;
    if (length > file.Size() - pos) return 0;
    // A picture's image is read only when the picture would be taken.
    bool wanted = type == kCommentBlock && !FCommentsRead;
    if (type == kPictureBlock) {
      if (!file.ReadExact(pos, 4, bytes)) return 0;
      wanted = Comments.WantsPicture(TByteView(bytes).BE32(0));
    }
    if (wanted) {
      if (!file.ReadExact(pos, length, bytes)) return 0;
      ReadBlock(type, TByteView(bytes));
    }
    if (last) return pos + length;
    pos += length;
  }
  return 0;
}

bool TFLACfile::IsValid() const { return Channels != 0 && SampleRate > 0 && BitsPerSample != 0 && TotalSamples > 0; }

double TFLACfile::Duration() const {
  if (!IsValid()) return 0;
  return static_cast<double>(TotalSamples) / SampleRate;
}

uint32_t TFLACfile::BitRate() const { return AverageKbps(AudioSize, Duration()); }

double TFLACfile::Ratio() const {
  if (!IsValid()) return 0;
  double raw_bytes = static_cast<double>(TotalSamples) * Channels * BitsPerSample / 8;
  return static_cast<double>(FileSize) / raw_bytes * 100.0;
}
