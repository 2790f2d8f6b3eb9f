#pragma once

// The chunk walk shared by the chunked containers: RIFF (WAV, little-endian
// 32-bit sizes), IFF (AIFF, big-endian 32-bit sizes) and DSDIFF (big-endian
// 64-bit sizes). A chunk is a 4-character identifier, its data size, then
// the data, padded to an even length.
//
// Sizes are not trusted: a chunk that claims more than the file holds is
// cut at the end of the file (streamed files leave a placeholder size), and
// the walk stops there.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TFile;

enum class TChunkSizes { LE32, BE32, BE64 };

struct TChunk {
  std::string Id;             // the 4 identifier bytes as they stand
  int64_t Offset = 0;         // where the data starts
  uint64_t DeclaredSize = 0;  // the size field as written
  int64_t Size = 0;           // the data bytes the file holds, at most the declared size
};

// The most chunks walked in one container: real files have a handful, so a
// file of countless empty chunks is not walked to its end.
constexpr int kMaxChunks = 4096;

// Calls visit for every chunk from pos on, up to end. The visitor may lower
// or raise chunk.Size (an RF64 data chunk takes its size from elsewhere); the
// walk goes on after Size bytes and a pad byte when Size is odd, never past
// end, and stops when visit gives false. False when a chunk header could not
// be read for an I/O error.
bool WalkChunks(const TFile& file, int64_t pos, int64_t end, TChunkSizes sizes,
                const std::function<bool(TChunk&)>& visit);

// A text chunk (a RIFF INFO text, an AIFF NAME): its bytes up to the first
// zero byte, without trailing blanks and controls, as UTF-8; bytes that are
// not valid UTF-8 are read as Windows-1252. At most kMaxChunkText bytes are
// read: no tag text needs more, and a damaged size must not make a reader
// load a whole file. Empty when the bytes cannot be read.
constexpr int64_t kMaxChunkText = 64 * 1024;
std::string ReadChunkText(const TFile& file, const TChunk& chunk);
