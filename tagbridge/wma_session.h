#pragma once

// WmaSession: one open Windows Media file and the attribute record the C
// interface hands out (it lives until the next record is asked for or the
// session ends). The interface's process-wide file is one such session; a
// caller that reads on several threads gives each thread a session of its
// own, and the sessions share nothing.

#include <cstdint>
#include <memory>

#include "tagbridge/orva_tags.h"

class AsfAttributeStore;

struct WmaSession {
 public:
  WmaSession();
  ~WmaSession();
  WmaSession(const WmaSession&) = delete;
  WmaSession& operator=(const WmaSession&) = delete;

  // Opens the file at path (UTF-16, zero-terminated): its size as the 32-bit
  // result of WMA_Begin, 0 on failure or when a file is open already.
  int32_t Begin(const uint16_t* path);
  // The number of attributes, -1 when no file is open.
  int32_t Count() const;
  // Attribute number index (low 16 bits), or null.
  WmaAttribute* At(uint32_t index);
  // Gives the attribute of that name this value, or adds it: 1, or 0.
  int32_t SetTag(const uint16_t* name, int32_t type, const uint8_t* value, uint16_t length);
  // Frees the record and closes the file, writing it first when attributes
  // were set: non-zero when a file was open and closed with its changes
  // written, 0 otherwise (a failed write is told on standard error).
  int32_t End();

 private:
  void FreeRecord();

  std::unique_ptr<AsfAttributeStore> store_;
  WmaAttribute* record_ = nullptr;
};
