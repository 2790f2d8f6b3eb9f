#pragma once

// TOrvaTagBridge: the readers' tag bridge over the orva_tags library's C
// interface. The library keeps one Ogg read and one Windows Media file at a
// time, process-wide, so the calls of one object must not overlap those of
// another.

#include "readers/tag_bridge.h"

class TOrvaTagBridge final : public TTagBridge {
 public:
  bool ReadOgg(const std::string& path, TOggStreamValues& values,
               const std::function<void(std::string_view)>& on_comment) override;
  bool ReadWmaAttributes(const std::string& path, uint32_t& file_size,
                         const std::function<void(const TWmaAttributeView&)>& on_attribute) override;
};
