/*
 * Checks that TImgArt splits the record in Data (encoding byte, MIME type ending in a zero byte,
 * picture type byte, description, then image) into the image bytes and an extension chosen from
 * the MIME type. ExtractPicture and ImageStart set Extension as they go, and SavePicture writes
 * the image under a base name plus that extension.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/error.h"
#include "toolkit/program_info.h"
#include "readers/img_art.h"
#include "support/test_support.h"

namespace {

using test::Bytes;

// Starts like a JPEG file; cases check these bytes come back unchanged with ".jpg".
const std::string kJpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'});

// In the "image/png" case, encoding 0, the MIME text and its zero, picture type 3 and "cover" with
// its zero are skipped, leaving "PNGDATA"; a UTF-16 description ends on two zero bytes.
TEST(ImgArt, ImageBytesAndExtensionByMimeType) {
  struct Case {
    const char* what;
    std::string data;
    std::string image;
    std::string extension;
  } cases[] = {
      {"image/jpeg", Bytes({0}) + "image/jpeg" + Bytes({0, 3, 0}) + kJpeg, kJpeg, ".jpg"},
      {"image/jpg", Bytes({0}) + "image/jpg" + Bytes({0, 3, 0}) + kJpeg, kJpeg, ".jpg"},
      {"image/png", Bytes({0}) + "image/png" + Bytes({0, 3}) + "cover" + Bytes({0}) + "PNGDATA", "PNGDATA", ".png"},
      {"IMAGE/PNG", Bytes({0}) + "IMAGE/PNG" + Bytes({0, 3, 0}) + "PNGDATA", "PNGDATA", ".png"},
      {"image/bmp", Bytes({0}) + "image/bmp" + Bytes({0, 0, 0}) + "BM", "BM", ".bmp"},
      // Unknown image type: only the MIME type goes, the picture type stays.
      {"image/gif", Bytes({3}) + "image/gif" + Bytes({0, 3, 0}) + "GIF89a", Bytes({3, 0}) + "GIF89a", ""},
      {"UTF-16 description", Bytes({1}) + "image/jpeg" + Bytes({0, 3, 0xFF, 0xFE, 0x41, 0, 0, 0}) + kJpeg, kJpeg, ".jpg"},
      {"UTF-16BE description", Bytes({2}) + "image/jpeg" + Bytes({0, 3, 0, 0x41, 0, 0}) + kJpeg, kJpeg, ".jpg"},
      {"UTF-8 description", Bytes({3}) + "image/png" + Bytes({0, 3}) + "dé" + Bytes({0}) + "PNG", "PNG", ".png"},
      // A picture type of 1C hex or above stays and is searched from.
      {"high picture type", Bytes({0}) + "image/png" + Bytes({0, 0x41, 0}) + "PNG", "PNG", ".png"},
      {"link instead of image", Bytes({0}) + "-->" + Bytes({0, 3, 0}) + "http://x/a.jpg", "", ""},
      {"empty", "", "", ""},
      {"one byte", Bytes({0}), "", ""},
      {"MIME only", Bytes({0}) + "image/jpeg", "", ".jpg"},
  };
  for (const Case& c : cases) {
    // A fresh object per case, so an earlier case's Extension cannot leak in.
    TImgArt art;
    art.Data = c.data;
    // ExtractPicture sets Extension, so it must run before the next check.
    EXPECT_EQ(art.ExtractPicture(), c.image) << c.what;
    EXPECT_EQ(art.Extension, c.extension) << c.what;
  }
}

TEST(ImgArt, SavePictureWritesBaseNameWithExtension) {
  test::TempDir dir;
  TImgArt art;
  art.Data = Bytes({0}) + "image/jpeg" + Bytes({0, 3, 0}) + kJpeg;
  // The longer existing file must be cut to the picture's length, not overwritten in place.
  test::WriteAll(dir.File("pic.jpg"), "old and longer than the picture itself");
  std::string name = art.SavePicture(dir.File("pic"));
  EXPECT_EQ(name, dir.File("pic.jpg"));
  EXPECT_EQ(test::ReadAll(name), kJpeg);

  art.ClearFields();
  EXPECT_EQ(art.Data, "");
  EXPECT_EQ(art.Extension, "");
  art.Data = Bytes({0}) + "-->" + Bytes({0, 3, 0}) + "http://x";
  EXPECT_EQ(art.SavePicture(dir.File("link")), "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("link")));

  art.Data = Bytes({3}) + "image/gif" + Bytes({0, 3, 0}) + "GIF";  // no extension known
  // With no known extension the bare base name is used.
  EXPECT_EQ(art.SavePicture(dir.File("gif")), dir.File("gif"));
}

TEST(ImgArt, UnwritableTargetIsAnError) {
  test::TempDir dir;
  TImgArt art;
  art.Data = Bytes({0}) + "image/jpeg" + Bytes({0, 3, 0}) + kJpeg;
  // A missing folder throws rather than returning an empty name.
  EXPECT_THROW(art.SavePicture(dir.File("no/such/folder/pic")), TVelloranError);
}

// The start of the image can be found from the start of a frame, so a large
// picture can be copied from its file without being read whole first.
TEST(ImgArt, ImageStartFromTheStartOfAFrame) {
  TImgArt art;
  const std::string frame = Bytes({0}) + "image/png" + Bytes({0, 3}) + "a cover" + Bytes({0}) + "PNGDATA";
  // "PNGDATA" is 7 bytes, so the image starts 7 bytes before the end.
  const size_t start = frame.size() - 7;
  EXPECT_EQ(art.ImageStart(frame, true), start);
  EXPECT_EQ(art.Extension, ".png");
  EXPECT_EQ(art.ImageStart(frame.substr(0, start), false), start);  // the terminator is in the part
  // The first 15 bytes end inside the description, so the start cannot be told yet.
  EXPECT_EQ(art.ImageStart(frame.substr(0, 15), false), TImgArt::kUndecided);
  EXPECT_EQ(art.ImageStart("-->" + Bytes({0, 3, 0}), false), TImgArt::kNoImage);
}

}  // namespace
