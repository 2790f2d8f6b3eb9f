#pragma once

// Read-only file access of the Ogg side of the library: sequential chunks
// for the sync layer and positional reads for the backward page search,
// over the toolkit's file (regular files only, a named pipe refused without
// waiting; closed on every path).

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/file_io.h"

class OggInput {
 public:
  // Opens a regular file; a folder, a device, a pipe or a missing file fails.
  bool Open(const char* path);
  void Close();
  int64_t Size() const { return file_.Size(); }

  // Reads the next up to len bytes into buf; 0 at the end or on an error.
  size_t Read(char* buf, size_t len);
  // Reads up to len bytes at offset, leaving the sequential position alone.
  bool ReadAt(int64_t offset, size_t len, std::string& out) const { return file_.ReadAt(offset, len, out); }

 private:
  TFile file_;
  int64_t pos_ = 0;
  std::string chunk_;  // the bytes of the last sequential read
};
