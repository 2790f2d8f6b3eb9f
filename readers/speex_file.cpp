#include "readers/speex_file.h"

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "toolkit/str_tools.h"
#include "readers/ogg_packets.h"

namespace {
constexpr size_t kHeadSize = 72;  // up to the extra header count
constexpr size_t kVersionAt = 8;
constexpr size_t kVersionSize = 20;
// Speex codes at 8, 16 and 32 kHz, and a header may name other rates; a
// rate beyond this is damage.
constexpr uint32_t kMaxSampleRate = 192000;
constexpr uint32_t kMaxChannels = 2;
}  // namespace

void TSpeexFile::ClearFields() {
  ClearComments();
  Version.clear();
  SampleRate = Mode = Channels = 0;
  HeaderBitRate = -1;
  Vbr = false;
  Vendor.clear();
  LastGranule = -1;
  FileSize = AudioBytes = 0;
  HeaderValid = false;
}

bool TSpeexFile::ReadHeader(const TFile& file) {
  ClearFields();
  FileSize = file.Size();
  TOggPacketReader reader(file);
  std::string packet;
  if (!reader.NextPacket(packet) || !ReadSpeexHeader(packet)) return true;
  HeaderValid = true;
  // The comment packet ends its page; audio starts on the next one (after
  // any extra header packets, which no encoder here writes).
  if (reader.NextPacket(packet)) {
    Vendor = ReadCommentBlock(TByteView(packet));
    AudioBytes = FileSize - reader.PacketEnd();
  }
  LastGranule = LastGranulePosition(file, reader.Serial());
  return true;
}

bool TSpeexFile::ReadSpeexHeader(const std::string& packet) {
  TByteView b(packet);
  if (!b.Matches(0, "Speex   ") || !b.Fits(0, kHeadSize)) return false;
  std::string_view version = b.Chars(kVersionAt, kVersionSize);
  Version = std::string(version.substr(0, version.find('\0')));
  SampleRate = b.LE32(36);
  Mode = b.LE32(40);
  Channels = b.LE32(48);
  HeaderBitRate = static_cast<int32_t>(b.LE32(52));
  Vbr = b.LE32(60) != 0;
  return SampleRate > 0 && SampleRate <= kMaxSampleRate && Channels > 0 && Channels <= kMaxChannels;
}

double TSpeexFile::Duration() const {
  if (!HeaderValid || LastGranule <= 0) return 0;
  return static_cast<double>(LastGranule) / SampleRate;
}

uint32_t TSpeexFile::BitRate() const {
  uint32_t average = AverageKbps(AudioBytes, Duration());
  if (average > 0) return average;
  return HeaderBitRate > 0 ? ClampU32(RoundAway(HeaderBitRate / 1000.0)) : 0;
}

std::string TSpeexFile::ModeName() const {
  static const char* const kNames[] = {"narrowband", "wideband", "ultra-wideband"};
  return Mode < 3 ? kNames[Mode] : "";
}
