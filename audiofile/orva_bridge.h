#pragma once

// TOrvaTagBridge: the readers' tag bridge over the orva_tags library's C
// interface. Each object reads through sessions of its own (an Ogg read
// session and a Windows Media session, made at first use), so audio file
// objects on different threads load Ogg and Windows Media files at once
// without waiting for each other. One object serves one thread at a time.

#include "readers/tag_bridge.h"

struct OggReadSession;
struct WmaSession;

class TOrvaTagBridge final : public TTagBridge {
 public:
  TOrvaTagBridge() = default;
  ~TOrvaTagBridge() override;
  TOrvaTagBridge(const TOrvaTagBridge&) = delete;
  TOrvaTagBridge& operator=(const TOrvaTagBridge&) = delete;

  bool ReadOgg(const std::string& path, TOggStreamValues& values,
               const std::function<void(std::string_view)>& on_comment) override;
  bool ReadWmaAttributes(const std::string& path, uint32_t& file_size,
                         const std::function<void(const TWmaAttributeView&)>& on_attribute) override;

 private:
  OggReadSession* FOggSession = nullptr;
  WmaSession* FWmaSession = nullptr;
};
