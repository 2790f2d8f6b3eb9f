#include "readers/img_art.h"

#include <string_view>

#include "toolkit/error.h"
#include "toolkit/file_io.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the description ends: past its terminator, a zero unit at an even
// offset for UTF-16, else one zero byte; npos when there is none.
size_t DescriptionEnd(std::string_view s, bool utf16) {
  if (utf16) {
    for (size_t i = 0; i + 1 < s.size(); i += 2)
      if (s[i] == '\0' && s[i + 1] == '\0') return i + 2;
    return std::string_view::npos;
  }
  size_t zero = s.find('\0');
  return zero == std::string_view::npos ? zero : zero + 1;
}

}  // namespace

void TImgArt::ClearFields() {
  Data.clear();
  Extension.clear();
}

// The MIME type is recognised by its first letter after "image/" (byte 8,
// counting the encoding byte as 1); "image/jpeg" is one byte longer than
// "image/jpg" and "image/png". A picture type below 1C hex follows it.
size_t TImgArt::ImageStart(std::string_view frame, bool whole) {
  Extension.clear();
  std::string_view s = frame;
  if (s.size() < 2 || Lower(s[1]) != 'i') return kNoImage;
  auto encoding = static_cast<unsigned char>(s[0]);
  char kind = s.size() > 7 ? Lower(s[7]) : '\0';
  size_t cut = 0;
  if (kind == 'b') {
    Extension = ".bmp";
    cut = 11;
  } else if (kind == 'j' || kind == 'p') {
    Extension = kind == 'j' ? ".jpg" : ".png";
    cut = s.size() > 10 && static_cast<unsigned char>(s[10]) > 0x1E ? 12 : 11;
  }
  if (cut > 0) {
    s = cut < s.size() ? s.substr(cut) : std::string_view();
    if (!s.empty() && static_cast<unsigned char>(s[0]) < 0x1C) s.remove_prefix(1);
  }
  const bool utf16 = encoding == 1 || encoding == 2;
  size_t end = DescriptionEnd(s, utf16);
  if (end == std::string_view::npos) {
    // The terminator may lie past a part of the frame.
    if (!whole) return kUndecided;
    // Without a terminator nothing goes (UTF-16: one byte).
    end = utf16 && !s.empty() ? 1 : 0;
  }
  return frame.size() - s.size() + end;
}

std::string TImgArt::ExtractPicture() {
  size_t start = ImageStart(Data, true);
  return start == kNoImage ? std::string() : Data.substr(start);
}

std::string TImgArt::SavePicture(const std::string& BaseName) {
  size_t start = ImageStart(Data, true);
  if (start == kNoImage || start == Data.size()) return {};
  std::string name = BaseName + Extension;
  TReplacingFile out(name);
  if (!out.IsOpen() || !out.Write(Data.data() + start, Data.size() - start) || !out.Commit())
    throw TVelloranError("Cannot write the picture file " + name);
  return name;
}
