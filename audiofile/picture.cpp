// The embedded picture of the loaded file, copied into a file of its own in
// the program's temp folder for the viewer and the report.

#include <algorithm>

#include "audiofile/audio_file.h"
#include "readers/img_art.h"
#include "toolkit/error.h"
#include "toolkit/file_io.h"
#include "toolkit/temp_files.h"

namespace {

// A picture left in its file is copied in blocks of this size, so it is
// never held whole.
constexpr size_t kCopyBlock = 1024 * 1024;
// The start of a picture frame read to find where its image begins; a
// description that runs past it makes the whole frame be read.
constexpr size_t kFrameHead = 64 * 1024;

}  // namespace

std::string TAudioFile::ExtractPicture() {
  FExtracted.reset();
  if (!Tags.HasPicture || Tags.PictureSize > TImgArt::kLargestPicture) return {};
  TImgArt& art = *FImgArt;
  art.ClearFields();
  // The frame, or while the picture is still in the file, its start.
  std::string_view frame = Tags.PictureData;
  std::string head;
  TFile file;
  int64_t frame_size = static_cast<int64_t>(frame.size());
  if (frame.empty()) {
    frame_size = Tags.PictureSize;
    if (FPictureOffset < 0 || !file.Open(FileName) || frame_size > file.Size() - FPictureOffset) return {};
    size_t head_size = static_cast<size_t>(std::min<int64_t>(frame_size, kFrameHead));
    if (!file.ReadExact(FPictureOffset, head_size, head)) return {};
    frame = head;
  }
  size_t start = art.ImageStart(frame, static_cast<int64_t>(frame.size()) == frame_size);
  if (start == TImgArt::kUndecided) {
    if (!file.ReadExact(FPictureOffset, static_cast<size_t>(frame_size), head)) return {};
    frame = head;
    start = art.ImageStart(frame, true);
  }
  if (start == TImgArt::kNoImage || static_cast<int64_t>(start) >= frame_size) return {};

  auto out = std::make_unique<TTempFile>(ProgramTempFolder(), art.Extension);
  if (!out->IsOpen()) throw TVelloranError("Cannot write the picture file " + out->Path());
  bool written = out->Write(frame.data() + start, frame.size() - start);
  std::string block;
  for (int64_t pos = FPictureOffset + static_cast<int64_t>(frame.size()), end = FPictureOffset + frame_size;
       written && file.IsOpen() && pos < end; pos += static_cast<int64_t>(block.size())) {
    written = file.ReadExact(pos, static_cast<size_t>(std::min<int64_t>(end - pos, kCopyBlock)), block) &&
              out->Write(block.data(), block.size());
  }
  if (!out->Close() || !written) throw TVelloranError("Cannot write the picture file " + out->Path());
  FExtracted = std::move(out);
  return FExtracted->Path();
}

void TAudioFile::DropExtractedPicture() { FExtracted.reset(); }
