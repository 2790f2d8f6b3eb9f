#include "cli/json_lines.h"

#include <charconv>
#include <cstdint>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "toolkit/base64.h"
#include "toolkit/text_codec.h"
#include "audiofile/tag_members.h"

namespace {

// Plain printable ASCII without a quote or a backslash stands in JSON as it
// is, and that is nearly every tag text.
bool IsPlainAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  return true;
}

template <class TNumber>
void AppendNumber(std::string& out, TNumber value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// One "key":value member, with the comma before every member but the first.
class TMembers {
 public:
  explicit TMembers(std::string& out) : FOut(out) { FOut.push_back('{'); }
  ~TMembers() { FOut.push_back('}'); }
  TMembers(const TMembers&) = delete;
  TMembers& operator=(const TMembers&) = delete;

  // Starts a member whose value the caller writes next.
  std::string& Key(const char* key) {
    if (!FFirst) FOut.push_back(',');
    FFirst = false;
    FOut.push_back('"');
    FOut += key;
    FOut += "\":";
    return FOut;
  }
  void Add(const char* key, const std::string& value) { AppendJsonString(Key(key), value); }
  void Add(const char* key, bool value) { Key(key) += value ? "true" : "false"; }
  template <class TNumber, class = std::enable_if_t<std::is_integral_v<TNumber>>>
  void Add(const char* key, TNumber value) {
    AppendNumber(Key(key), value);
  }

 private:
  std::string& FOut;
  bool FFirst = true;
};

void AppendTags(std::string& out, const TTagFull& t) {
  TMembers m(out);
  for (const TTagMember& member : kTagMembers)
    std::visit([&](auto field) { m.Add(member.Name, t.*field); }, member.Member);
}

void AppendStream(std::string& out, const TMpegTotal& s) {
  TMembers m(out);
  m.Add("BitRate", s.BitRate);
  // Only formats with a sample depth carry this member.
  if (s.BitsPerSample != 0) m.Add("BitsPerSample", s.BitsPerSample);
  m.Add("ChannelMode", s.ChannelMode);
  m.Add("Encoder", s.Encoder);
  m.Add("Valid", s.Valid);
  m.Add("FileSizeKB", s.FileSizeKB);
  m.Add("SampleRate", s.SampleRate);
  m.Add("Duration", s.Duration);
  m.Add("DurationText", s.DurationText);
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  if (IsPlainAscii(text)) {
    out.push_back('"');
    out += text;
    out.push_back('"');
    return;
  }
  // Escapes, other scripts and broken UTF-8 take the library's own rules,
  // so the line stays byte for byte what it has always been.
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendJsonLine(std::string& out, const std::string& path, TAudioType type, const TTagFull& tags,
                    const TMpegTotal& stream, bool loaded, const std::string& note) {
  TMembers m(out);
  m.Add("FileName", path);
  // A name that is not UTF-8 shows with U+FFFD in FileName; its bytes stay
  // recoverable here.
  if (!IsValidUtf8(path)) m.Add("FileNameBytes", Base64Encode(path));
  m.Add("FileType", static_cast<int>(type));
  m.Add("LoadFile", loaded);
  AppendTags(m.Key("Tags"), tags);
  AppendStream(m.Key("Stream"), stream);
  // What the load left out, and why; only on the lines of such files.
  if (!note.empty()) m.Add("Debug", note);
}

void AppendJsonLine(std::string& out, const std::string& path, const TAudioFile& audio, bool loaded) {
  AppendJsonLine(out, path, audio.FileType, audio.Tags, audio.Stream, loaded, audio.PictureNote);
}
