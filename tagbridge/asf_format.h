#pragma once

// The pieces of the ASF container that the attribute store reads and writes.
//
// Every ASF object starts with a 24-byte header: a 16-byte GUID (the GUIDs
// are in toolkit/asf_guid.h) and a 64-bit little-endian object size that
// counts the header too.
//
// Header Object (the file's first object):
//    0 16 GUID, 16 8 size, 24 4 number of child objects, 28 1+1 reserved (01 02);
//   the children follow at 30.
// Content Description Object:
//   24 2 title length, 26 2 author length, 28 2 copyright length,
//   30 2 description length, 32 2 rating length (bytes each), then the five
//   UTF-16LE texts in that order, each normally ending in a zero unit.
// Extended Content Description Object:
//   24 2 descriptor count; each descriptor: 2 name length (bytes), name
//   (UTF-16LE, zero-terminated), 2 data type, 2 value length, value.
// Header Extension Object:
//   24 16 reserved GUID, 40 2 reserved (6), 42 4 data size; the data (child
//   objects, among them the two below) follows at 46.
// Metadata Object / Metadata Library Object:
//   24 2 record count; each record: 2 reserved (Metadata) or language list
//   index (Library), 2 stream number, 2 name length (bytes), 2 data type,
//   4 data length, name (UTF-16LE, zero-terminated), data.
// File Properties Object:
//   40 8 file size, 64 8 play duration (100 ns), 80 8 preroll (ms),
//   88 4 flags (bit 0: broadcast; the sizes and durations are then not set).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/asf_guid.h"
#include "toolkit/byte_view.h"

inline constexpr size_t kAsfObjectHeaderSize = 24;
inline constexpr size_t kAsfHeaderObjectSize = 30;
inline constexpr size_t kAsfHeaderExtensionDataOffset = 46;
inline constexpr size_t kAsfFilePropertiesFileSize = 40;
inline constexpr size_t kAsfFilePropertiesFlags = 88;

// Type codes of the attribute interface (the order of the Windows Media
// format SDK's attribute data types).
enum AsfAttrType : uint32_t {
  kAttrDword = 0,
  kAttrString = 1,
  kAttrBinary = 2,
  kAttrBool = 3,
  kAttrQword = 4,
  kAttrWord = 5,
  kAttrGuid = 6,
  kAttrUnknown = 0xFFFF,
};

// The data type numbers stored in the file (Extended Content Description,
// Metadata and Metadata Library records) in another order: 0 string,
// 1 bytes, 2 bool, 3 dword, 4 qword, 5 word, 6 GUID (Metadata Library only).
inline constexpr uint32_t kAttrTypeFromDisk[7] = {kAttrString, kAttrBinary, kAttrBool, kAttrDword,
                                                  kAttrQword,  kAttrWord,   kAttrGuid};
inline constexpr uint16_t kDiskTypeFromAttr[7] = {3, 0, 1, 2, 4, 5, 6};

// Little-endian numbers from a byte string; 0 when they do not fit.
inline uint16_t AsfLe16(std::string_view b, size_t pos) { return TByteView(b).LE16(pos); }
inline uint32_t AsfLe32(std::string_view b, size_t pos) { return TByteView(b).LE32(pos); }
inline uint64_t AsfLe64(std::string_view b, size_t pos) { return TByteView(b).LE64(pos); }

inline void AsfPutLe(std::string& out, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A whole object: GUID, 64-bit size (its 24-byte header included), body.
inline std::string AsfObjectBytes(const AsfGuid& guid, std::string_view body) {
  std::string out(guid.begin(), guid.end());
  AsfPutLe(out, kAsfObjectHeaderSize + body.size(), 8);
  out.append(body);
  return out;
}
