#pragma once

// The sound format of an MP4 audio track, from the first entry of its
// sample description (stsd). An audio sample entry (mp4a, alac, ...) holds,
// after its 8-byte atom header:
//    0-5   reserved          6-7   data reference index
//    8-9   version (0, 1 or 2 in QuickTime files)
//   16-17  channel count     18-19 sample size in bits
//   24-27  sample rate, 16.16 fixed point
// then child atoms from byte 28 (version 1: 44; version 2: 64, where the
// rate is a 64-bit float at 32 and the channel count a 32-bit number at 40).
//
// AAC and MP3 in MP4 describe themselves in an esds child (an MPEG-4
// elementary stream descriptor): descriptor tag 3 (ES), inside it tag 4
// (decoder configuration: object type, stream type, buffer size, maximum
// and average bit rate) and inside that tag 5, the AudioSpecificConfig.
// Apple Lossless has an alac child with its own configuration: frame
// length (32 bits), compatible version, bit depth, three tuning bytes,
// channel count, maximum run (16), maximum frame bytes (32), average bit
// rate (32), sample rate (32).

#include <cstdint>
#include <string>
#include <string_view>

class TByteView;

struct TMP4AudioFormat {
  std::string Codec;  // "AAC LC", "HE-AAC", "ALAC 16 bit", ...; empty when not known
  uint32_t SampleRate = 0;
  uint32_t Channels = 0;
  uint32_t BitsPerSample = 0;  // lossless codecs only
  uint32_t AvgBitRate = 0;     // bit/s as the stream states it; 0 when it does not
};

// Decodes the body of a sample entry of the given type.
void ReadAudioSampleEntry(std::string_view type, const TByteView& body, TMP4AudioFormat& format);

// Decodes an MPEG-4 AudioSpecificConfig: the codec name (with HE-AAC and
// HE-AACv2 told apart, whether signalled explicitly or by a sync extension
// after the core configuration), the output sample rate and channels.
// Leaves format unchanged where the bits do not tell.
void ReadAudioSpecificConfig(const TByteView& config, TMP4AudioFormat& format);
