#pragma once

// OggReadSession: one read of the headers and comments of an Ogg Vorbis
// file, holding the two records the C interface hands out until the session
// reads again or ends. The interface's process-wide read is one such
// session; a caller that reads on several threads gives each thread a
// session of its own, and the sessions share nothing.

#include "tagbridge/orva_tags.h"

struct OggReadSession {
 public:
  OggReadSession() = default;
  ~OggReadSession() { End(); }
  OggReadSession(const OggReadSession&) = delete;
  OggReadSession& operator=(const OggReadSession&) = delete;

  // Frees the records of the last read and reads path: both records are
  // there afterwards, all zero when the file is not Ogg Vorbis.
  void Begin(const char* path);
  // The records of the last read; null before the first and after End.
  OggHeaderInfo* Header() const { return header_; }
  OggTagsInfo* Tags() const { return tags_; }
  void End();

 private:
  void Fill(const char* path);

  OggHeaderInfo* header_ = nullptr;
  OggTagsInfo* tags_ = nullptr;
};
