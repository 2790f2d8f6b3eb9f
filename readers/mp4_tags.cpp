#include "readers/mp4_tags.h"

#include <string_view>

#include "toolkit/byte_view.h"
#include "toolkit/text_codec.h"
#include "readers/id3v1.h"
#include "readers/mp4_atoms.h"

namespace {

// Data types of the data atom.
constexpr uint32_t kImplicit = 0;
constexpr uint32_t kUtf16 = 2;
constexpr uint32_t kJpeg = 13;
constexpr uint32_t kPng = 14;
constexpr uint32_t kBmp = 27;
// The value of a data atom starts after the type indicator and the locale.
constexpr size_t kDataValueAt = 8;
// An item larger than this (a cover of many megabytes is the largest kind
// seen) is passed over rather than read into memory.
constexpr size_t kMaxItemSize = 64u << 20;
constexpr uint8_t kFrontCover = 3;
constexpr std::string_view kItunesMean = "com.apple.iTunes";

// Items whose first data atom is text for one field.
struct TTextItem {
  std::string_view Type;
  std::string TMP4Tags::*Field;
};
const TTextItem kTextItems[] = {
    {"\xA9nam", &TMP4Tags::FTitle},        {"\xA9" "ART", &TMP4Tags::FArtist},
    {"aART", &TMP4Tags::FBand},            {"\xA9" "alb", &TMP4Tags::FAlbum},
    {"\xA9" "day", &TMP4Tags::FYear},      {"\xA9gen", &TMP4Tags::FGenre},
    {"\xA9" "cmt", &TMP4Tags::FComment},   {"\xA9wrt", &TMP4Tags::FComposer},
    {"cprt", &TMP4Tags::FCopyright},       {"\xA9grp", &TMP4Tags::FContentGroup},
    {"\xA9too", &TMP4Tags::FTool},
};

// Freeform names (compared in capitals) for the fields no item has.
const TTextItem kFreeformNames[] = {
    {"LYRICIST", &TMP4Tags::FLyricist},
    {"CONDUCTOR", &TMP4Tags::FConductor},
    {"SUBTITLE", &TMP4Tags::FSubtitle},
    {"REMIXER", &TMP4Tags::FRemixed},
    {"LANGUAGE", &TMP4Tags::FLanguage},
    {"ORIGINALARTIST", &TMP4Tags::FOrigArtist},
    {"ORIGINALALBUM", &TMP4Tags::FOrigAlbum},
    {"ORIGINALLYRICIST", &TMP4Tags::FOrigLyricist},
    {"RECORDINGDATE", &TMP4Tags::FRecordDate},
    {"URL", &TMP4Tags::FLink},
};

// The type and value of the first data atom of an item body.
bool FirstData(const TByteView& item, uint32_t& type, TByteView& value) {
  bool found = false;
  ForEachAtomIn(item, [&](const TMP4Atom& atom, const TByteView& body) {
    if (!atom.Is("data") || !body.Fits(0, kDataValueAt)) return true;
    type = body.BE32(0) & 0xFFFFFF;
    value = body.Sub(kDataValueAt);
    found = true;
    return false;
  });
  return found;
}

std::string DataText(uint32_t type, const TByteView& value) {
  std::string_view bytes = value.Chars(0);
  if (type == kUtf16) return Utf16ToUtf8(Utf16FromBytes(bytes, true));
  // UTF-8 (type 1) and anything else that is filed as text; bytes that are
  // not well-formed UTF-8 are replaced.
  return IsValidUtf8(bytes) ? std::string(bytes) : Utf16ToUtf8(Utf8ToUtf16(bytes));
}

// The MIME type of a cover: from the data type, or for an implicit type
// from the image's first bytes.
std::string_view CoverMime(uint32_t type, const TByteView& image) {
  if (type == kJpeg || (type == kImplicit && image.U8(0) == 0xFF && image.U8(1) == 0xD8)) return "image/jpeg";
  if (type == kPng || (type == kImplicit && image.Matches(0, "\x89PNG"))) return "image/png";
  if (type == kBmp || (type == kImplicit && image.Matches(0, "BM"))) return "image/bmp";
  return {};
}

// A big-endian integer of 1, 2, 4 or 8 bytes, as tmpo may be stored.
bool DataInteger(const TByteView& value, int64_t& number) {
  switch (value.Size()) {
    case 1: number = static_cast<int8_t>(value.U8(0)); return true;
    case 2: number = static_cast<int16_t>(value.BE16(0)); return true;
    case 4: number = static_cast<int32_t>(value.BE32(0)); return true;
    case 8: number = static_cast<int64_t>(value.BE64(0)); return true;
    default: return false;
  }
}

}  // namespace

void TMP4Tags::ReadItems(const TMP4Atoms& atoms, const TMP4Atom& ilst) {
  FHasTags = true;
  std::string body;
  atoms.ForEachChild(ilst, [&](const TMP4Atom& item) {
    if (atoms.ReadBody(item, kMaxItemSize, body)) ReadItem(item, TByteView(body));
    return true;
  });
}

void TMP4Tags::ReadItem(const TMP4Atom& item, const TByteView& body) {
  if (item.Is("----")) return ReadFreeform(body);
  if (item.Is("covr")) return ReadCover(body);
  uint32_t type = 0;
  TByteView value;
  if (!FirstData(body, type, value)) return;
  for (const TTextItem& text : kTextItems) {
    if (item.Is(text.Type)) {
      this->*text.Field = DataText(type, value);
      return;
    }
  }
  if (item.Is("\xA9lyr")) {
    FLyrics = TrimControls(DataText(type, value));
    FHasLyrics = !FLyrics.empty();
  } else if (item.Is("trkn")) {
    // Two reserved bytes, the track, the total, two reserved bytes; a
    // value too short for the track says nothing.
    if (!value.Fits(0, 4)) return;
    uint16_t track = value.BE16(2);
    uint16_t total = value.BE16(4);
    if (track == 0 && total == 0) return;
    FTrack = std::to_string(track);
    if (total != 0) FTrack += "/" + std::to_string(total);
  } else if (item.Is("gnre")) {
    // The ID3v1 genre number plus one; a genre text (©gen) wins.
    uint16_t number = value.BE16(0);
    if (FGenre.empty() && value.Size() >= 2 && number >= 1 && number <= 255)
      FGenre = GenreName(static_cast<uint8_t>(number - 1));
  } else if (item.Is("tmpo")) {
    int64_t bpm = 0;
    if (DataInteger(value, bpm)) FBPM = std::to_string(bpm);
  }
}

void TMP4Tags::ReadFreeform(const TByteView& body) {
  std::string mean;
  std::string name;
  uint32_t type = 0;
  TByteView value;
  bool has_value = false;
  ForEachAtomIn(body, [&](const TMP4Atom& atom, const TByteView& atom_body) {
    if (atom.Is("mean")) mean = atom_body.Str(4);
    if (atom.Is("name")) name = UpperAscii(atom_body.Chars(4));
    if (atom.Is("data") && !has_value && atom_body.Fits(0, kDataValueAt)) {
      type = atom_body.BE32(0) & 0xFFFFFF;
      value = atom_body.Sub(kDataValueAt);
      has_value = true;
    }
    return true;
  });
  if (mean != kItunesMean || !has_value) return;
  for (const TTextItem& field : kFreeformNames) {
    if (field.Type == name) {
      this->*field.Field = DataText(type, value);
      return;
    }
  }
}

// The first cover that is a JPEG, PNG or BMP image, as an attached-picture
// body: UTF-8 encoding, MIME type, front cover, empty description, image.
void TMP4Tags::ReadCover(const TByteView& body) {
  if (FHasPicture) return;
  ForEachAtomIn(body, [&](const TMP4Atom& atom, const TByteView& atom_body) {
    if (!atom.Is("data") || !atom_body.Fits(0, kDataValueAt)) return true;
    TByteView image = atom_body.Sub(kDataValueAt);
    std::string_view mime = CoverMime(atom_body.BE32(0) & 0xFFFFFF, image);
    if (mime.empty() || image.Empty()) return true;
    FPicture = std::string(1, '\x03') + std::string(mime) + '\0' + static_cast<char>(kFrontCover) + '\0';
    FPicture += image.Chars(0);
    FHasPicture = true;
    return false;
  });
}
