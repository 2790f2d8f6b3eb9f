#pragma once

// TWMAFile: a Windows Media file (WMA, WMV, ASF). The stream values come from
// the ASF header through TWMAInfoFile, the attributes through the tag
// library's attribute interface, reached through the bridge it is given.
//
// String attributes are filed by name, compared after upper-casing the ASCII
// letters; a later attribute of the same name replaces an earlier value.
// Texts are UTF-8.

#include <cstdint>
#include <memory>
#include <string>

#include "readers/tag_bridge.h"
#include "readers/tag_fields.h"
#include "readers/wma_info_file.h"

class TWMAFile : public TReaderTags {
 public:
  int32_t FBitRate = 0;  // kbit/s
  std::string FChannelMode;
  int32_t FFileSize = 0;  // KiB
  int32_t FSampleRate = 0;
  int32_t FDuration = 0;  // seconds
  bool FValid = false;
  std::string FEncoder;  // the WMFSDKVersion attribute
  std::unique_ptr<TWMAInfoFile> FInfo;

  explicit TWMAFile(TTagBridge& bridge);
  ~TWMAFile();
  // Empties every text and the picture and clears the flags.
  void ClearFields();
  // Reads the stream values and the attributes; gives FValid: whether
  // either source delivered.
  bool ReadHeader(const std::string& path);

  // The body of the first APIC frame of an ID3v2 tag stored as the binary
  // "ID3" attribute, or empty.
  static std::string ExtractApicBody(const uint8_t* data, size_t length);
  // A "WM/Picture" value (picture type, 32-bit data length, MIME type and
  // description as zero-terminated UTF-16LE, data) turned into the same
  // attached-picture body, or empty when the value does not hold together.
  static std::string PictureBodyFromWmPicture(const uint8_t* data, size_t length);

 private:
  void FileAttribute(const TWmaAttributeView& attribute, uint32_t& track_number, std::string& wm_picture);
  void FileString(const std::string& upper_name, const std::string& value);
  void ClearStreamValues();

  TTagBridge& FBridge;
};
