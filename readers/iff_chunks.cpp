/*
 * Walks the chunks of RIFF, IFF and DSDIFF containers and decodes text chunks. WalkChunks reads
 * each header, clamps the size and hands the chunk to a visitor that may change Size before the
 * walk steps on. ReadChunkText reads the text of a chunk found that way.
 */
#include "readers/iff_chunks.h"

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "toolkit/text_codec.h"

bool WalkChunks(const TFile& file, int64_t pos, int64_t end, TChunkSizes sizes,
                const std::function<bool(TChunk&)>& visit) {
  const int64_t header_size = sizes == TChunkSizes::BE64 ? 12 : 8;
  if (end > file.Size()) end = file.Size();
  std::string header;
  TChunk chunk;
  for (int count = 0; count < kMaxChunks && pos >= 0 && end - pos >= header_size; ++count) {
    if (!file.ReadExact(pos, static_cast<size_t>(header_size), header)) return false;
    TByteView h(header);
    chunk.Id = h.Str(0, 4);
    switch (sizes) {
      case TChunkSizes::LE32: chunk.DeclaredSize = h.LE32(4); break;
      case TChunkSizes::BE32: chunk.DeclaredSize = h.BE32(4); break;
      case TChunkSizes::BE64: chunk.DeclaredSize = h.BE64(4); break;
    }
    chunk.Offset = pos + header_size;
    uint64_t remaining = static_cast<uint64_t>(end - chunk.Offset);
    // Size is clamped to the bytes before end: end 1000, Offset 908 and a declared 0xFFFFFFFF give
    // Size 92.
    chunk.Size = static_cast<int64_t>(chunk.DeclaredSize < remaining ? chunk.DeclaredSize : remaining);
    if (!visit(chunk)) return true;
    // Stopping here makes a clamped chunk the last one visited.
    if (chunk.Size < 0 || chunk.Size >= end - chunk.Offset) return true;
    // An odd size skips a pad byte: Size 5 at Offset 20 puts the next header at 26.
    pos = chunk.Offset + chunk.Size + (chunk.Size & 1);
  }
  return true;
}

std::string ReadChunkText(const TFile& file, const TChunk& chunk) {
  std::string bytes;
  size_t len = static_cast<size_t>(chunk.Size < kMaxChunkText ? chunk.Size : kMaxChunkText);
  if (!file.ReadExact(chunk.Offset, len, bytes)) return {};
  std::string_view text(bytes);
  text = text.substr(0, text.find('\0'));
  return TrimTrailingControls(IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text));
}
