/*
 * Reads the TTA header that follows any ID3v2 tag. ReadHeader first records the sizes of the tags
 * at both ends, and Duration and BitRate are derived from the header and those sizes.
 */
#include "readers/tta_file.h"

#include "readers/tag_location.h"
#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"

namespace {
constexpr size_t kHeaderSize = 22;
}  // namespace

bool TTTAfile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TTTAfile::ReadHeader(const TFile& file) {
  ClearFields();
  FileSize = file.Size();
  ID3v2Size = GetID3v2Size(file);
  TrailingTagsSize = GetTrailingTagsSize(file);
  std::string bytes;
  if (!file.ReadAt(ID3v2Size, kHeaderSize, bytes)) return false;
  TByteView h(bytes);
  // A short read or a missing "TTA1" still returns true. HasHeader stays false, so IsValid reports
  // a file that was read but is not TTA.
  if (!h.Fits(0, kHeaderSize) || !h.Matches(0, "TTA1")) return true;
  HasHeader = true;
  Format = h.LE16(4);
  Channels = h.LE16(6);
  BitsPerSample = h.LE16(8);
  SampleRate = h.LE32(10);
  Samples = h.LE32(14);
  return true;
}

double TTTAfile::Duration() const {
  if (!IsValid()) return 0;
  return static_cast<double>(Samples) / SampleRate;
}

double TTTAfile::BitRate() const {
  double duration = Duration();
  // The audio is what lies between the leading and trailing tags. For example, 10,000,000 bytes
  // over 60 s gives about 1.33 Mbit/s.
  int64_t audio = FileSize - ID3v2Size - TrailingTagsSize;
  return duration > 0 && audio > 0 ? static_cast<double>(audio) * 8 / duration : 0;
}
