#include "readers/ogg_flac_file.h"

#include <string>

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "readers/ogg_packets.h"

namespace {
constexpr size_t kNativeStart = 9;  // "fLaC" in the first packet
constexpr size_t kBlockHeaderSize = 4;
constexpr uint8_t kAudioFrameSync = 0xFF;
// A stream holds a handful of header packets; the bound keeps a stream of
// empty packets from being read to its end.
constexpr uint32_t kMaxHeaderPackets = 1024;
}  // namespace

bool TOggFlacFile::ReadHeader(const TFile& file) {
  Flac.ClearFields();
  Flac.FileSize = file.Size();
  TOggPacketReader reader(file);
  std::string packet;
  if (!reader.NextPacket(packet)) return false;
  TByteView first(packet);
  if (!first.Matches(0, "\x7F" "FLAC") || !Flac.ReadStreamInfo(first.Sub(kNativeStart))) return false;
  const uint32_t announced = first.BE16(7);
  int64_t audio_start = reader.PacketEnd();
  for (uint32_t count = 0; count < kMaxHeaderPackets && (announced == 0 || count < announced); ++count) {
    if (!reader.NextPacket(packet)) break;
    TByteView block(packet);
    if (!block.Fits(0, kBlockHeaderSize) || block.U8(0) == kAudioFrameSync) break;
    Flac.ReadBlock(block.U8(0) & 0x7F, block.Sub(kBlockHeaderSize));
    audio_start = reader.PacketEnd();
    if ((block.U8(0) & 0x80) != 0) break;  // the last metadata block
  }
  if (Flac.TotalSamples == 0) {
    int64_t granule = LastGranulePosition(file, reader.Serial());
    if (granule > 0) Flac.TotalSamples = static_cast<uint64_t>(granule);
  }
  if (Flac.FileSize > audio_start) Flac.AudioSize = Flac.FileSize - audio_start;
  return true;
}
