/*
 * Reads the head of a DSDIFF file and walks its top-level chunks. It takes the sound properties
 * from the PROP sub-chunks, the byte count of the first DSD chunk, the frame count and rate from
 * the FRTE sub-chunk of a DST chunk, and where the first ID3 chunk lies. Each ReadHeader clears
 * the fields first, so values from an earlier file never remain; Duration and BitRate work from
 * these fields afterwards.
 */
#include "readers/dff_file.h"

#include "readers/iff_chunks.h"
#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"

namespace {
constexpr int64_t kFormHeader = 16;  // "FRM8", size, "DSD "
}  // namespace

bool TDFFfile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TDFFfile::ReadHeader(const TFile& file) {
  ClearFields();
  std::string head;
  if (!file.ReadAt(0, kFormHeader, head)) return false;
  FileSize = file.Size();
  TByteView h(head);
  // A readable file that is not a DSD form still returns true, with IsForm left false; IsValid
  // then reports it.
  if (!h.Matches(0, "FRM8") || !h.Matches(12, "DSD ")) return true;
  IsForm = true;
  return WalkChunks(file, kFormHeader, FileSize, TChunkSizes::BE64, [&](TChunk& chunk) {
    std::string type;
    if (chunk.Id == "PROP" && chunk.Size >= 4 && file.ReadExact(chunk.Offset, 4, type) && type == "SND ") {
      ReadProperties(file, chunk.Offset + 4, chunk.Size - 4);
    } else if (chunk.Id == "DSD " && SoundSize < 0) {
      // Only the first DSD chunk counts, because SoundSize stays -1 until one is found.
      SoundSize = chunk.Size;
    } else if (chunk.Id == "DST ") {
      ReadDSTFrames(file, chunk.Offset, chunk.Size);
    } else if ((chunk.Id == "ID3 " || chunk.Id == "id3 ") && ID3Offset < 0) {
      ID3Offset = chunk.Offset;
      ID3Size = chunk.Size;
    }
    return true;
  });
}

void TDFFfile::ReadProperties(const TFile& file, int64_t offset, int64_t size) {
  WalkChunks(file, offset, offset + size, TChunkSizes::BE64, [&](TChunk& chunk) {
    std::string bytes;
    if (chunk.Id == "FS  " && chunk.Size >= 4 && file.ReadExact(chunk.Offset, 4, bytes)) {
      SampleRate = TByteView(bytes).BE32(0);
    } else if (chunk.Id == "CHNL" && chunk.Size >= 2 && file.ReadExact(chunk.Offset, 2, bytes)) {
      Channels = TByteView(bytes).BE16(0);
    } else if (chunk.Id == "CMPR" && chunk.Size >= 4 && file.ReadExact(chunk.Offset, 4, bytes)) {
      Compression = bytes;
    }
    return true;
  });
}

void TDFFfile::ReadDSTFrames(const TFile& file, int64_t offset, int64_t size) {
  WalkChunks(file, offset, offset + size, TChunkSizes::BE64, [&](TChunk& chunk) {
    std::string bytes;
    if (chunk.Id != "FRTE") return true;
    if (chunk.Size >= 6 && file.ReadExact(chunk.Offset, 6, bytes)) {
      DSTFrames = TByteView(bytes).BE32(0);
      DSTFrameRate = TByteView(bytes).BE16(4);
    }
    return false;
  });
}

double TDFFfile::Duration() const {
  // IsValid ensures Channels and SampleRate are nonzero before the divisions below.
  if (!IsValid()) return 0;
  // Each byte holds 8 one-bit samples: 1 411 200 bytes in 2 channels at 2 822 400 Hz give
  // 1411200*8/2/2822400 = 2 s.
  if (SoundSize >= 0) return static_cast<double>(SoundSize) * 8 / Channels / SampleRate;
  // A DST file without a DSD chunk: 7500 frames at 75 per second give 100 s.
  if (DSTFrameRate > 0) return static_cast<double>(DSTFrames) / DSTFrameRate;
  return 0;
}

double TDFFfile::BitRate() const { return IsValid() ? static_cast<double>(SampleRate) * Channels : 0; }
