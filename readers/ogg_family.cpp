/*
 * Tells an Ogg file's codec by its first packet: OggCodecOfFile reads only that packet, and
 * OggCodecOfPacket checks its start against each signature in turn and returns the first match.
 */
#include "readers/ogg_family.h"

#include <string>
#include <string_view>

#include "toolkit/byte_view.h"
#include "readers/ogg_packets.h"

namespace {
struct TSignature {
  std::string_view Bytes;
  TOggCodec Codec;
};
// FLAC is split into two literals so the F is not read into the \x7F escape.
constexpr TSignature kSignatures[] = {
    {"\x01vorbis", TOggCodec::Vorbis},
    {"OpusHead", TOggCodec::Opus},
    {"\x7F" "FLAC", TOggCodec::Flac},
    {"Speex   ", TOggCodec::Speex},
};
}  // namespace

TOggCodec OggCodecOfPacket(const TByteView& packet) {
  for (const TSignature& s : kSignatures)
    if (packet.Matches(0, s.Bytes)) return s.Codec;
  return TOggCodec::Unknown;
}

TOggCodec OggCodecOfFile(const TFile& file) {
  TOggPacketReader reader(file);
  std::string packet;
  if (!reader.NextPacket(packet)) return TOggCodec::Unknown;
  return OggCodecOfPacket(TByteView(packet));
}
