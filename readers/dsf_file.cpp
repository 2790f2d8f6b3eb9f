/*
 * Reads the fixed 80 bytes of the DSD and fmt chunks of a DSF file, taking channels, rate, bits
 * per sample, sample count and the metadata pointer; Duration and BitRate derive from them.
 */
#include "readers/dsf_file.h"

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"

namespace {
constexpr size_t kHeadersSize = 28 + 52;  // the DSD and fmt chunks
}  // namespace

bool TDSFfile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TDSFfile::ReadHeader(const TFile& file) {
  ClearFields();
  std::string bytes;
  if (!file.ReadAt(0, kHeadersSize, bytes)) return false;
  FileSize = file.Size();
  TByteView h(bytes);
  // A short or unmatched head returns true with HasHeader false.
  if (bytes.size() < kHeadersSize || !h.Matches(0, "DSD ") || !h.Matches(28, "fmt ")) return true;
  HasHeader = true;
  // The fmt offsets below count from byte 28.
  TByteView fmt = h.Sub(28);
  Channels = fmt.LE32(24);
  SampleRate = fmt.LE32(28);
  BitsPerSample = fmt.LE32(32);
  SampleCount = fmt.LE64(36);
  uint64_t metadata = h.LE64(20);
  // The tag needs at least its 10-byte header inside the file.
  if (metadata > 0 && FileSize >= 10 && metadata <= static_cast<uint64_t>(FileSize - 10))
    MetadataOffset = static_cast<int64_t>(metadata);
  return true;
}

double TDSFfile::Duration() const {
  if (!IsValid()) return 0;
  // Per channel: 5 644 800 samples at 2 822 400 Hz give 2 s.
  return static_cast<double>(SampleCount) / SampleRate;
}

double TDSFfile::BitRate() const { return IsValid() ? static_cast<double>(SampleRate) * Channels : 0; }
