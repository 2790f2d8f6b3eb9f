#include "readers/vorbis_comments.h"

#include <string_view>

#include "toolkit/base64.h"
#include "toolkit/byte_view.h"
#include "toolkit/str_tools.h"
#include "toolkit/text_codec.h"

TFrameItemOGG& TFramesLib_OGG::Add(std::string name, std::string value) {
  FItems.push_back(TFrameItemOGG{std::move(name), std::move(value)});
  return FItems.back();
}

void TVorbisComments::ClearComments() {
  ClearTags();
  FPictureChoice.Clear();
  FFrames.Clear();
}

void TVorbisComments::FileComment(const std::string& entry) {
  // An entry without "=" (a comment the library could not convert, or a
  // malformed one) has no name to file it under and is passed over.
  size_t eq = entry.find('=');
  if (eq == std::string::npos) return;
  std::string name = UpperAscii(std::string_view(entry).substr(0, eq));
  std::string value = entry.substr(eq + 1);

  if (name == "LYRICS") {
    if (value.empty()) return;
    FLyrics = TrimControls(value);
    FHasLyrics = true;
    return;
  }
  if (name == "METADATA_BLOCK_PICTURE") {
    std::string block;
    if (Base64Decode(value, block)) OfferPicture(TByteView(block));
    // Kept as an item as well, like every comment without a field.
  }
  for (const TTagFieldRow& row : kTagFields) {
    if (row.VorbisName == name) {
      this->*row.Field = std::move(value);
      return;
    }
  }
  FFrames.Add(std::move(name), std::move(value));
}

// An entry count beyond what the block holds ends at the first entry that
// does not fit. Entries that are not well-formed UTF-8 have their bad bytes
// replaced.
std::string TVorbisComments::ReadCommentBlock(const TByteView& b) {
  uint32_t vendor_size = b.LE32(0);
  if (!b.Fits(4, vendor_size)) return {};
  std::string vendor = b.Str(4, vendor_size);
  size_t pos = 4 + static_cast<size_t>(vendor_size);
  if (!b.Fits(pos, 4)) return vendor;
  uint32_t count = b.LE32(pos);
  pos += 4;
  for (uint32_t i = 0; i < count && b.Fits(pos, 4); ++i) {
    uint32_t size = b.LE32(pos);
    pos += 4;
    if (!b.Fits(pos, size)) break;
    std::string_view entry = b.Chars(pos, size);
    FileComment(IsValidUtf8(entry) ? std::string(entry) : Utf16ToUtf8(Utf8ToUtf16(entry)));
    FHasTags = true;
    pos += size;
  }
  return vendor;
}

void TVorbisComments::OfferPicture(const TByteView& block) {
  FPictureChoice.Offer(block);
  FPicture = FPictureChoice.Body;
  FHasPicture = !FPicture.empty();
}
