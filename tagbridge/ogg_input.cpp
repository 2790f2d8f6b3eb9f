/*
 * Reads the toolkit file in order: each Read fetches at a kept position and moves it on by the
 * bytes got.
 */
#include "tagbridge/ogg_input.h"

#include <cstring>

bool OggInput::Open(const char* path) {
  // Closing first resets the position, so a reopened file reads from its start.
  Close();
  return path != nullptr && file_.Open(path);
}

void OggInput::Close() {
  file_.Close();
  pos_ = 0;
}

size_t OggInput::Read(char* buf, size_t len) {
  if (!file_.IsOpen() || len == 0 || !file_.ReadAt(pos_, len, chunk_)) return 0;
  std::memcpy(buf, chunk_.data(), chunk_.size());
  pos_ += static_cast<int64_t>(chunk_.size());
  return chunk_.size();
}
