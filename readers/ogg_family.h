#pragma once

// The codec of an Ogg file, told by the first packet of its first logical
// stream, which every Ogg codec starts with a signature of its own:
//   Vorbis   byte 1, "vorbis"        Opus    "OpusHead"
//   FLAC     byte 0x7F, "FLAC"       Speex   "Speex   "
// The audio file object picks the reader of an Ogg file by it.

#include <cstdint>

class TByteView;
class TFile;

enum class TOggCodec : uint8_t { Unknown, Vorbis, Opus, Flac, Speex };

TOggCodec OggCodecOfPacket(const TByteView& packet);
// The codec of the first stream of an open file; Unknown when the file
// holds no Ogg page or its first stream is of another kind (video).
TOggCodec OggCodecOfFile(const TFile& file);
