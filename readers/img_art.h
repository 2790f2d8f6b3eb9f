#pragma once

// TImgArt: the image inside an attached-picture frame (ID3v2 APIC):
//   encoding byte   0 ISO-8859-1, 1 UTF-16 with BOM, 2 UTF-16BE, 3 UTF-8
//   MIME type       8-bit, ended by one zero byte, e.g. image/jpeg
//   picture type    1 byte
//   description     in the encoding, ended by one zero byte, or one zero
//                   16-bit unit for UTF-16
//   image bytes     to the end
// The image type comes from the MIME type.

#include <cstdint>
#include <string>
#include <string_view>

class TImgArt {
 public:
  std::string Data;       // the frame data to work on
  std::string Extension;  // ".jpg", ".png", ".bmp" or empty, set by ExtractPicture and ImageStart

  // The largest picture frame the program shows or extracts, in bytes: real
  // covers are far smaller, and a tag may claim hundreds of megabytes for
  // a file that holds nothing there (a sparse file).
  static constexpr int64_t kLargestPicture = 32 * 1024 * 1024;
  static constexpr size_t kNoImage = std::string::npos;
  static constexpr size_t kUndecided = std::string::npos - 1;

  TImgArt() { ClearFields(); }
  void ClearFields();
  // The image bytes of Data, or empty when Data describes no image.
  std::string ExtractPicture();
  // Where the image bytes start in frame (Data or another frame), with
  // Extension set: kNoImage when the frame describes no image. When frame
  // is only the start of a frame (whole false) and the description's end
  // lies past it, kUndecided.
  size_t ImageStart(std::string_view frame, bool whole);
  // Writes the image to BaseName + Extension, replacing a file of that
  // name, and gives that name; empty (and nothing written) when there is no
  // image. Throws TVelloranError when the file cannot be written.
  std::string SavePicture(const std::string& BaseName);
};
