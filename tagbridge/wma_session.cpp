#include "tagbridge/wma_session.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "tagbridge/asf_store.h"
#include "toolkit/text_codec.h"

namespace {

constexpr int32_t kNameUnits = 520;  // the name buffer of a record, terminator included
// Paths longer than this are not paths any file system here accepts.
constexpr size_t kMaxPathUnits = 1u << 16;
constexpr size_t kMaxNameScan = 1u << 15;

// The units before the terminating zero of a string from the caller, at
// most max of them; false when no zero comes within max units.
bool ReadUnits(const uint16_t* text, size_t max, std::u16string& out) {
  out.clear();
  if (text == nullptr) return false;
  for (size_t i = 0; i < max; ++i) {
    if (text[i] == 0) return true;
    out.push_back(static_cast<char16_t>(text[i]));
  }
  out.clear();
  return false;
}

// A file size as the 32-bit result: sizes of 2 GiB and more come out
// negative and are read back as unsigned; 4 GiB and more saturate, so a
// large file never looks like a failure (0).
int32_t SizeResult(int64_t size) {
  uint64_t clamped = size > static_cast<int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint64_t>(size);
  uint32_t bits = static_cast<uint32_t>(clamped);
  int32_t result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

}  // namespace

WmaSession::WmaSession() = default;

WmaSession::~WmaSession() { End(); }

void WmaSession::FreeRecord() {
  if (record_ == nullptr) return;
  delete[] record_->Name;
  delete[] record_->Value;
  delete record_;
  record_ = nullptr;
}

int32_t WmaSession::Begin(const uint16_t* path) {
  try {
    std::u16string units;
    // A lone surrogate names no character, so no UTF-8 path can spell it.
    if (!ReadUnits(path, kMaxPathUnits, units) || units.empty() || !IsValidUtf16(units)) return 0;
    std::string utf8 = Utf16ToUtf8(units);
    if (store_) return 0;  // one file at a time; the open one stays open
    auto store = std::make_unique<AsfAttributeStore>();
    if (!store->Open(utf8) || store->FileSize() == 0) return 0;
    int32_t size = SizeResult(store->FileSize());
    store_ = std::move(store);
    return size;
  } catch (...) {
    return 0;
  }
}

int32_t WmaSession::Count() const {
  try {
    if (!store_) return -1;
    size_t count = store_->Count();
    return static_cast<int32_t>(count > 0xFFFF ? 0xFFFF : count);
  } catch (...) {
    return -1;
  }
}

WmaAttribute* WmaSession::At(uint32_t index) {
  try {
    FreeRecord();
    if (!store_) return nullptr;
    const AsfAttribute* attribute = store_->At(index & 0xFFFF);
    if (attribute == nullptr) return nullptr;
    record_ = new WmaAttribute{};
    record_->Type = static_cast<int32_t>(attribute->Type);
    record_->Name = new uint16_t[kNameUnits]();
    size_t units = attribute->Name.size() < kNameUnits - 1 ? attribute->Name.size() : kNameUnits - 1;
    for (size_t i = 0; i < units; ++i) record_->Name[i] = attribute->Name[i];
    record_->NameLength = static_cast<int32_t>(units + 1);
    std::string value = AsfAttributeStore::PresentedValue(*attribute);
    if (!value.empty() && value.size() <= static_cast<size_t>(INT32_MAX)) {
      record_->Value = new uint8_t[value.size()];
      std::memcpy(record_->Value, value.data(), value.size());
      record_->ValueLength = static_cast<int32_t>(value.size());
    }
    return record_;
  } catch (...) {
    return record_;
  }
}

int32_t WmaSession::SetTag(const uint16_t* name, int32_t type, const uint8_t* value, uint16_t length) {
  try {
    if (!store_ || type < 0) return 0;
    if (value == nullptr && length != 0) return 0;
    std::u16string units;
    if (!ReadUnits(name, kMaxNameScan, units)) return 0;
    std::string bytes;
    if (value != nullptr) bytes.assign(reinterpret_cast<const char*>(value), length);
    return store_->Set(units, static_cast<uint32_t>(type), bytes) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t WmaSession::End() {
  try {
    FreeRecord();
    if (!store_) return 0;
    std::unique_ptr<AsfAttributeStore> store = std::move(store_);
    const std::string path = store->Path();
    if (store->Close()) return 1;
    std::fprintf(stderr, "orva_tags: the attributes set for %s could not be written; the file is unchanged\n",
                 path.c_str());
    return 0;
  } catch (...) {
    store_.reset();
    return 0;
  }
}
