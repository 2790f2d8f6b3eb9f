#include "readers/wma_file.h"

#include <string_view>

#include "toolkit/byte_view.h"
#include "toolkit/str_tools.h"
#include "toolkit/text_codec.h"

namespace {

enum : int32_t { kTypeDword = 0, kTypeString = 1, kTypeBinary = 2 };
constexpr uint8_t kFrontCover = 3;

// UTF-16LE bytes up to the first zero unit.
std::u16string UnitsToZero(std::string_view bytes) {
  std::u16string units = Utf16FromBytes(bytes, false);
  size_t zero = units.find(u'\0');
  if (zero != std::u16string::npos) units.resize(zero);
  return units;
}

}  // namespace

TWMAFile::TWMAFile(TTagBridge& bridge) : FInfo(std::make_unique<TWMAInfoFile>()), FBridge(bridge) { ClearFields(); }

TWMAFile::~TWMAFile() = default;

void TWMAFile::ClearFields() {
  ClearTags();
  FEncoder.clear();
  FValid = false;
}

// The stream values are cleared for every read as well, so a file without
// plausible stream values never shows those of the file read before it.
void TWMAFile::ClearStreamValues() {
  FBitRate = 0;
  FSampleRate = 0;
  FChannelMode.clear();
  FFileSize = 0;
  FDuration = 0;
}

void TWMAFile::FileString(const std::string& name, const std::string& value) {
  if (name == "WM/LYRICS") {
    if (value.empty()) return;
    FLyrics = value;
    FHasLyrics = true;
    return;
  }
  if (name == "WMFSDKVERSION") {
    FEncoder = value;
    return;
  }
  for (const TTagFieldRow& row : kTagFields)
    if (row.AsfName == name) {
      this->*row.Field = value;
      return;
    }
}

bool TWMAFile::ReadHeader(const std::string& path) {
  ClearFields();
  ClearStreamValues();
  if (FInfo->ReadHeader(path) && FInfo->FValid) {
    FValid = true;
    FBitRate = FInfo->FBitRate;
    FSampleRate = FInfo->FSampleRate;
    FChannelMode = FInfo->ChannelModeText();
    FFileSize = SizeInKB(FInfo->FFileSize);
    // An estimate from the file size counts the header and the preroll
    // (about 4 seconds) too; a stated play duration does not.
    double seconds = FInfo->FDurationEstimated ? FInfo->FDuration - 4.0 : FInfo->FDuration;
    FDuration = seconds > 0 ? ClampI32(RoundEven(seconds)) : 0;
  }

  uint32_t track_number = 0;
  std::string wm_picture;
  uint32_t bytes = 0;
  auto on_attribute = [&](const TWmaAttributeView& attribute) { FileAttribute(attribute, track_number, wm_picture); };
  if (FBridge.ReadWmaAttributes(path, bytes, on_attribute)) {
    FFileSize = SizeInKB(bytes);
    FValid = true;
    if (!FHasPicture && !wm_picture.empty()) {
      FPicture = wm_picture;
      FHasPicture = true;
    }
  }

  // A text field or the lyrics make a tag; a picture alone does not.
  FHasTags = !FLyrics.empty();
  for (const TTagFieldRow& row : kTagFields)
    if (!(this->*row.Field).empty()) FHasTags = true;
  return FValid;
}

// One attribute: strings filed by name, the track number, the pictures.
void TWMAFile::FileAttribute(const TWmaAttributeView& attribute, uint32_t& track_number, std::string& wm_picture) {
  std::string_view value = attribute.Value;
  std::string name = Utf16ToUtf8(attribute.Name);
  std::string upper = UpperAscii(name);
  if (attribute.Type == kTypeDword) {
    if (upper == "WM/TRACK" && value.size() >= 4) track_number = TByteView(value).LE32(0);
  } else if (attribute.Type == kTypeString) {
    if (!value.empty()) FileString(upper, Utf16ToUtf8(UnitsToZero(value)));
  } else if (attribute.Type == kTypeBinary) {
    const auto* data = reinterpret_cast<const uint8_t*>(value.data());
    if (name == "ID3") {
      FPicture = ExtractApicBody(data, value.size());
      FHasPicture = !FPicture.empty();
    } else if (upper == "WM/PICTURE" && (wm_picture.empty() || (!value.empty() && data[0] == kFrontCover))) {
      // The first picture, unless a later one is the front cover.
      std::string body = PictureBodyFromWmPicture(data, value.size());
      if (!body.empty()) wm_picture = body;
    }
  }
  if (FTrack.empty() && static_cast<int32_t>(track_number) > 0) FTrack = std::to_string(track_number);
}

// An ID3v2 tag: "ID3" at 0; an APIC frame is 4 bytes of id, a plain 32-bit
// big-endian size (the ID3v2.3 form), 2 bytes of flags, then the body.
std::string TWMAFile::ExtractApicBody(const uint8_t* data, size_t length) {
  if (data == nullptr || length < 20) return {};
  TByteView v(data, length);
  if (!v.Matches(0, "ID3")) return {};
  for (size_t p = 9; p + 4 <= length; ++p) {
    if (!v.Matches(p, "APIC")) continue;
    uint32_t size = v.BE32(p + 4);
    if (size < 10 || size > length || !v.Fits(p + 10, size)) return {};
    return v.Str(p + 10, size);
  }
  return {};
}

// The attached-picture body the picture tool reads: encoding 1 (UTF-16),
// MIME type as 8-bit text and a zero, picture type, description as UTF-16
// with a byte order mark and a zero unit, then the image bytes.
std::string TWMAFile::PictureBodyFromWmPicture(const uint8_t* data, size_t length) {
  if (data == nullptr) return {};
  TByteView v(data, length);
  if (!v.Fits(0, 5)) return {};
  uint8_t picture_type = v.U8(0);
  uint32_t data_length = v.LE32(1);
  size_t pos = 5;
  auto text = [&](std::u16string& out) {
    for (; v.Fits(pos, 2); pos += 2) {
      char16_t unit = v.LE16(pos);
      if (unit == 0) {
        pos += 2;
        return true;
      }
      out.push_back(unit);
    }
    return false;
  };
  std::u16string mime;
  std::u16string description;
  if (!text(mime) || !text(description) || !v.Fits(pos, data_length) || data_length == 0) return {};
  std::string body(1, '\x01');
  body += Utf16ToUtf8(mime);
  body.push_back('\0');
  body.push_back(static_cast<char>(picture_type));
  body += "\xFF\xFE";
  for (char16_t unit : description) {
    body.push_back(static_cast<char>(unit & 0xFF));
    body.push_back(static_cast<char>(unit >> 8));
  }
  body.append(2, '\0');
  body += v.Str(pos, data_length);
  return body;
}
