/*
 * Reads an Ogg Opus file without decoding: the first packet is taken as OpusHead, the second as
 * OpusTags, then the file's end is searched for the last granule position, which Duration and
 * BitRate build on. The file-name overload opens the file and hands it to the TFile overload.
 */
#include "readers/opus_file.h"

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "toolkit/str_tools.h"
#include "readers/ogg_packets.h"

namespace {
constexpr size_t kHeadSize = 19;
constexpr size_t kMappingTableAt = 21;
}  // namespace

void TOpusFile::ClearFields() {
  ClearComments();
  Version = Channels = MappingFamily = 0;
  PreSkip = 0;
  InputSampleRate = 0;
  OutputGain = 0;
  Vendor.clear();
  LastGranule = -1;
  FileSize = AudioBytes = 0;
  HeaderValid = false;
}

bool TOpusFile::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TOpusFile::ReadHeader(const TFile& file) {
  ClearFields();
  FileSize = file.Size();
  TOggPacketReader reader(file);
  std::string packet;
  // A file that is not Opus still returns true, with HeaderValid left false.
  if (!reader.NextPacket(packet) || !ReadOpusHead(packet)) return true;
  HeaderValid = true;
  // The comment header ends its page; audio starts on the next one.
  if (reader.NextPacket(packet) && TByteView(packet).Matches(0, "OpusTags")) {
    Vendor = ReadCommentBlock(TByteView(packet).Sub(8));
    AudioBytes = FileSize - reader.PacketEnd();
  }
  LastGranule = LastGranulePosition(file, reader.Serial());
  return true;
}

bool TOpusFile::ReadOpusHead(const std::string& packet) {
  TByteView b(packet);
  if (!b.Matches(0, "OpusHead") || !b.Fits(0, kHeadSize)) return false;
  Version = b.U8(8);
  Channels = b.U8(9);
  PreSkip = b.LE16(10);
  InputSampleRate = b.LE32(12);
  OutputGain = static_cast<int16_t>(b.LE16(16));
  MappingFamily = b.U8(18);
  // Versions 16 and up are incompatible; family 0 is mono or stereo
  // without a table, the others carry a table of one byte per channel.
  if ((Version >> 4) != 0 || Channels == 0) return false;
  // Family 0 allows one or two channels; other families need all Channels mapping bytes from
  // offset 21 and a nonzero stream count at byte 19.
  if (MappingFamily == 0) return Channels <= 2;
  return b.Fits(kMappingTableAt, Channels) && b.U8(19) != 0;
}

double TOpusFile::Duration() const {
  // A last granule of 96312 with a pre-skip of 312 gives 96000 / 48000 = 2 seconds.
  if (LastGranule <= static_cast<int64_t>(PreSkip)) return 0;
  return static_cast<double>(LastGranule - PreSkip) / kSampleRate;
}

uint32_t TOpusFile::BitRate() const {
  return BitRateOf(AudioBytes, Duration());
}
