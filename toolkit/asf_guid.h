#pragma once

// The GUIDs of the ASF container (WMA, WMV, ASF files), one definition for
// the program's header reader and the tag library's attribute store.
//
// GUIDs are compared byte for byte as stored; the textual form stores its
// first three groups little-endian, so 75B22630-668E-11CF-... is stored
// 30 26 B2 75 8E 66 CF 11 ...

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

using AsfGuid = std::array<uint8_t, 16>;

// 75B22630-668E-11CF-A6D9-00AA0062CE6C: the Header Object, the file's first object.
inline constexpr AsfGuid kAsfHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
// 8CABDCA1-A947-11CF-8EE4-00C00C205365
inline constexpr AsfGuid kAsfFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                               0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// B7DC0791-A9B7-11CF-8EE6-00C00C205365
inline constexpr AsfGuid kAsfStreamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                                 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// F8699E40-5B4D-11CF-A8FD-00805F5C442B: the stream type of an audio stream.
inline constexpr AsfGuid kAsfAudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                           0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
// 75B22633-668E-11CF-A6D9-00AA0062CE6C
inline constexpr AsfGuid kAsfContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                   0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
// D2D0A440-E307-11D2-97F0-00A0C95EA850
inline constexpr AsfGuid kAsfExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                           0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
// 5FBF03B5-A92E-11CF-8EE3-00C00C205365
inline constexpr AsfGuid kAsfHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                                0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// The reserved GUID that the Header Extension Object carries at offset 24.
inline constexpr AsfGuid kAsfHeaderExtensionReserved = {0x11, 0xD2, 0xD3, 0xAB, 0xBA, 0xA9, 0xCF, 0x11,
                                                        0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA
inline constexpr AsfGuid kAsfMetadata = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48,
                                         0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
// 44231C94-9498-49D1-A141-1D134E457054
inline constexpr AsfGuid kAsfMetadataLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                                0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};

// The stored bytes of a GUID, to compare with bytes read from a file.
inline std::string_view AsfGuidBytes(const AsfGuid& guid) {
  return std::string_view(reinterpret_cast<const char*>(guid.data()), guid.size());
}

// Whether bytes hold guid at pos (false when it does not fit).
inline bool AsfGuidAt(std::string_view bytes, size_t pos, const AsfGuid& guid) {
  return pos <= bytes.size() && bytes.size() - pos >= guid.size() && bytes.substr(pos, guid.size()) == AsfGuidBytes(guid);
}
