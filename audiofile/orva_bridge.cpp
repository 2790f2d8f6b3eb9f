#include "audiofile/orva_bridge.h"

#include <cstring>

#include "tagbridge/orva_tags.h"
#include "toolkit/text_codec.h"

namespace {

constexpr size_t kNameUnits = 520;  // the name buffer of an attribute record

// Ends the read, or closes the attribute file, on every path, so an error
// on the way never leaves a session's records or file behind.
struct TEndOggRead {
  OggReadSession* Session;
  ~TEndOggRead() { OGG_SessionEndRead(Session); }
};
struct TEndWma {
  WmaSession* Session;
  ~TEndWma() { WMA_SessionEnd(Session); }
};

// The name of a record: the units up to the zero, within the buffer.
std::u16string_view RecordName(const WmaAttribute& record) {
  if (record.Name == nullptr) return {};
  const auto* units = reinterpret_cast<const char16_t*>(record.Name);
  size_t n = 0;
  while (n < kNameUnits && units[n] != 0) ++n;
  return std::u16string_view(units, n);
}

std::string_view RecordValue(const WmaAttribute& record) {
  if (record.Value == nullptr || record.ValueLength <= 0) return {};
  return std::string_view(reinterpret_cast<const char*>(record.Value), static_cast<size_t>(record.ValueLength));
}

}  // namespace

TOrvaTagBridge::~TOrvaTagBridge() {
  OGG_FreeReadSession(FOggSession);
  WMA_FreeSession(FWmaSession);
}

bool TOrvaTagBridge::ReadOgg(const std::string& path, TOggStreamValues& values,
                             const std::function<void(std::string_view)>& on_comment) {
  if (FOggSession == nullptr) FOggSession = OGG_NewReadSession();
  if (FOggSession == nullptr) return false;
  TEndOggRead end_read{FOggSession};
  OGG_SessionReadTags(FOggSession, path.c_str());
  const OggHeaderInfo* header = OGG_SessionHeaderInfo(FOggSession);
  const OggTagsInfo* tags = OGG_SessionTagsInfo(FOggSession);
  if (header == nullptr || header->Valid != 1) return false;
  values.Channels = header->Channels;
  values.SampleRate = header->SampleRate;
  values.NominalBitrate = header->NominalBitrate;
  values.FileSize = header->FileSize;
  values.Duration = header->Duration;
  values.Vendor = tags != nullptr && tags->Vendor != nullptr ? tags->Vendor : "";
  if (tags == nullptr || tags->Count < 1 || tags->Comments == nullptr) return true;
  // The block holds Count zero-terminated entries one after the other.
  const char* entry = tags->Comments;
  for (int32_t i = 0; i < tags->Count; ++i) {
    std::string_view text(entry);
    entry += text.size() + 1;
    on_comment(text);
  }
  return true;
}

bool TOrvaTagBridge::ReadWmaAttributes(const std::string& path, uint32_t& file_size,
                                       const std::function<void(const TWmaAttributeView&)>& on_attribute) {
  file_size = 0;
  if (FWmaSession == nullptr) FWmaSession = WMA_NewSession();
  if (FWmaSession == nullptr) return false;
  std::u16string wide = Utf8ToUtf16(path);
  int32_t size = WMA_SessionBegin(FWmaSession, reinterpret_cast<const uint16_t*>(wide.c_str()));
  // The size comes as a signed 32-bit number to be read as unsigned.
  std::memcpy(&file_size, &size, sizeof file_size);
  if (size == 0) return false;
  TEndWma end{FWmaSession};
  int32_t count = WMA_SessionTagsCount(FWmaSession);
  for (int32_t index = 0; index < count; ++index) {
    const WmaAttribute* record = WMA_SessionTagByIndex(FWmaSession, static_cast<uint32_t>(index));
    if (record == nullptr) continue;
    TWmaAttributeView view;
    view.Type = record->Type;
    view.Name = RecordName(*record);
    view.Value = RecordValue(*record);
    on_attribute(view);
  }
  return true;
}
