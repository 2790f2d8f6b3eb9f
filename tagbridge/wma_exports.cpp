// The Windows Media attribute interface. The plain calls work on one
// session held process-wide (one open file and one current attribute
// record); the session calls on the caller's own sessions. Every export
// catches every failure and answers with its failure value.

#include "tagbridge/orva_tags.h"
#include "tagbridge/wma_session.h"

namespace {

WmaSession& GlobalSession() {
  static WmaSession session;
  return session;
}

}  // namespace

extern "C" {

ORVA_EXPORT int32_t WMA_Begin(const uint16_t* path) { return GlobalSession().Begin(path); }

ORVA_EXPORT int32_t WMA_GetTagsCount(void) { return GlobalSession().Count(); }

ORVA_EXPORT WmaAttribute* WMA_GetTagByIndex(uint32_t index) { return GlobalSession().At(index); }

ORVA_EXPORT int32_t WMA_SetTag(const uint16_t* name, int32_t type, const uint8_t* value, uint16_t length) {
  return GlobalSession().SetTag(name, type, value, length);
}

ORVA_EXPORT int32_t WMA_End(void) { return GlobalSession().End(); }

ORVA_EXPORT WmaSession* WMA_NewSession(void) {
  try {
    return new WmaSession;
  } catch (...) {
    return nullptr;
  }
}

ORVA_EXPORT int32_t WMA_SessionBegin(WmaSession* session, const uint16_t* path) {
  return session != nullptr ? session->Begin(path) : 0;
}

ORVA_EXPORT int32_t WMA_SessionTagsCount(WmaSession* session) { return session != nullptr ? session->Count() : -1; }

ORVA_EXPORT WmaAttribute* WMA_SessionTagByIndex(WmaSession* session, uint32_t index) {
  return session != nullptr ? session->At(index) : nullptr;
}

ORVA_EXPORT int32_t WMA_SessionEnd(WmaSession* session) { return session != nullptr ? session->End() : 0; }

ORVA_EXPORT void WMA_FreeSession(WmaSession* session) { delete session; }

}  // extern "C"
