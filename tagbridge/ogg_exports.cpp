// The Ogg half of the C interface. The plain calls work on one read session
// and one write list held process-wide; the session calls on the caller's
// own read sessions. Every record and buffer that crosses is the library's;
// no exception leaves any of these functions.

#include <memory>

#include "tagbridge/ogg_comment_editor.h"
#include "tagbridge/ogg_read_session.h"
#include "tagbridge/orva_tags.h"

namespace {

OggReadSession& GlobalRead() {
  static OggReadSession session;
  return session;
}

OggTagList* g_write_list = nullptr;

}  // namespace

extern "C" {

void OGG_BeginReadTags(const char* path) { GlobalRead().Begin(path); }

OggHeaderInfo* OGG_GetHeaderInfo(void) { return GlobalRead().Header(); }

OggTagsInfo* OGG_GetTagsInfo(void) { return GlobalRead().Tags(); }

void OGG_EndReadTags(void) { GlobalRead().End(); }

OggReadSession* OGG_NewReadSession(void) {
  try {
    return new OggReadSession;
  } catch (...) {
    return nullptr;
  }
}

void OGG_SessionReadTags(OggReadSession* session, const char* path) {
  if (session != nullptr) session->Begin(path);
}

OggHeaderInfo* OGG_SessionHeaderInfo(OggReadSession* session) {
  return session != nullptr ? session->Header() : nullptr;
}

OggTagsInfo* OGG_SessionTagsInfo(OggReadSession* session) { return session != nullptr ? session->Tags() : nullptr; }

void OGG_SessionEndRead(OggReadSession* session) {
  if (session != nullptr) session->End();
}

void OGG_FreeReadSession(OggReadSession* session) { delete session; }

void OGG_BeginWriteTags(void) {
  try {
    delete g_write_list;
    g_write_list = nullptr;
    g_write_list = new OggTagList{};
  } catch (...) {
  }
}

void* OGG_AddTag(const char* name, const char* value) {
  try {
    if (g_write_list == nullptr) return nullptr;
    if (name == nullptr) return g_write_list;
    if (value == nullptr) return nullptr;
    g_write_list->Entries.push_back(std::string(name) + "=" + value);
    g_write_list->Count = static_cast<int32_t>(g_write_list->Entries.size());
    return g_write_list;
  } catch (...) {
    return nullptr;
  }
}

void OGG_AddVendor(const char* vendor) {
  try {
    if (g_write_list != nullptr) g_write_list->Vendor = vendor != nullptr ? vendor : "";
  } catch (...) {
  }
}

int32_t OGG_EndWriteTags(const char* path) {
  std::unique_ptr<OggTagList> list(g_write_list);
  g_write_list = nullptr;
  if (!list) return 0;
  try {
    OggCommentEditor editor;
    return editor.Rewrite(path, *list) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
