#pragma once

// TTagBridge: what the Ogg Vorbis and Windows Media readers need of the tag
// library (orva_tags), which reads those formats' headers for them. The
// readers see only this interface; the audiofile layer supplies the object
// that goes to the library, so no reader depends on it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The stream values of an Ogg Vorbis file, as the library gives them.
struct TOggStreamValues {
  int32_t Channels = 0;
  int32_t SampleRate = 0;      // Hz
  int32_t NominalBitrate = 0;  // bit/s; 0 or negative when the stream states none
  int32_t FileSize = 0;        // bytes
  int32_t Duration = -1;       // whole seconds; -1 when unknown
  std::string Vendor;
};

// One attribute of a Windows Media file; the views live for the call only.
struct TWmaAttributeView {
  int32_t Type = 0;          // 0 uint32 LE, 1 UTF-16LE string, 2 binary, 3 boolean, 4 uint64, 5 uint16, 6 GUID
  std::u16string_view Name;  // up to its terminating zero
  std::string_view Value;    // the value bytes
};

class TTagBridge {
 public:
  virtual ~TTagBridge() = default;

  // Reads the Vorbis headers of the file at path: the stream values, and
  // each comment ("NAME=value", UTF-8) to on_comment in file order. False
  // (nothing given) when the file is not Ogg Vorbis.
  virtual bool ReadOgg(const std::string& path, TOggStreamValues& values,
                       const std::function<void(std::string_view)>& on_comment) = 0;

  // Gives each attribute of the Windows Media file at path to on_attribute
  // in file order. False when the file cannot be opened as one; file_size is
  // then 0, else the file's size in bytes (saturated at 4 GiB - 1).
  virtual bool ReadWmaAttributes(const std::string& path, uint32_t& file_size,
                                 const std::function<void(const TWmaAttributeView&)>& on_attribute) = 0;
};
