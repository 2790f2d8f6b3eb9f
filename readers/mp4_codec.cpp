#include "readers/mp4_codec.h"

#include <bit>
#include <cmath>

#include "toolkit/byte_view.h"
#include "readers/mp4_atoms.h"

namespace {

// Sampling frequency indexes of the AudioSpecificConfig; 15 means a 24-bit
// rate follows, 13 and 14 are reserved.
constexpr uint32_t kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};
constexpr uint32_t kExplicitRate = 15;

// Audio object types.
constexpr uint32_t kSbr = 5;   // spectral band replication: HE-AAC
constexpr uint32_t kPs = 29;   // SBR with parametric stereo: HE-AACv2
constexpr uint32_t kEscapeType = 31;
// Sync extension words that announce SBR and PS after a core configuration
// (backward-compatible signalling, which HE-AAC encoders often use).
constexpr uint32_t kSbrSync = 0x2B7;
constexpr uint32_t kPsSync = 0x548;

// MPEG-4 descriptor tags inside esds.
constexpr uint8_t kEsTag = 3;
constexpr uint8_t kDecoderConfigTag = 4;
constexpr uint8_t kDecoderSpecificTag = 5;
// Object type indications of the decoder configuration.
constexpr uint8_t kMpeg4Audio = 0x40;
// Decoder configuration: object type, stream type, 24-bit buffer size,
// maximum bit rate, average bit rate.
constexpr size_t kDecoderConfigSize = 13;
constexpr size_t kAvgBitRateAt = 9;

// Sample entry layout (see the header).
constexpr size_t kEntryChildren[] = {28, 44, 64};
constexpr size_t kAlacConfigSize = 24;

// Most significant bit first; reads past the end give 0 bits and mark the
// reader as overrun.
class TBitReader {
 public:
  explicit TBitReader(const TByteView& bytes) : bytes_(bytes) {}
  uint32_t Read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++pos_) {
      size_t byte = pos_ / 8;
      if (byte >= bytes_.Size()) {
        overrun_ = true;
        value <<= 1;
        continue;
      }
      value = (value << 1) | ((bytes_.U8(byte) >> (7 - pos_ % 8)) & 1u);
    }
    return value;
  }
  size_t Left() const { return pos_ >= bytes_.Size() * 8 ? 0 : bytes_.Size() * 8 - pos_; }
  bool Overrun() const { return overrun_; }

 private:
  TByteView bytes_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

uint32_t ReadObjectType(TBitReader& bits) {
  uint32_t type = bits.Read(5);
  return type == kEscapeType ? 32 + bits.Read(6) : type;
}

uint32_t ReadSampleRate(TBitReader& bits) {
  uint32_t index = bits.Read(4);
  if (index == kExplicitRate) return bits.Read(24);
  return index < std::size(kSampleRates) ? kSampleRates[index] : 0;
}

std::string ObjectTypeName(uint32_t type) {
  switch (type) {
    case 1: return "AAC Main";
    case 2: return "AAC LC";
    case 3: return "AAC SSR";
    case 4: return "AAC LTP";
    case 6: return "AAC Scalable";
    case 17: return "ER AAC LC";
    case 23: return "AAC LD";
    case 39: return "AAC ELD";
    case 42: return "USAC";
    case 34: return "MP3";
    default: return "MPEG-4 audio type " + std::to_string(type);
  }
}

// Object types whose configuration is a GASpecificConfig, which a sync
// extension may follow.
bool IsGeneralAudio(uint32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 17: case 19: case 20: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

// Skips a GASpecificConfig: frame length flag, core coder delay, extension
// flag and what the object type adds.
void SkipGeneralAudioConfig(TBitReader& bits, uint32_t type) {
  bits.Read(1);
  if (bits.Read(1) != 0) bits.Read(14);
  bool extension = bits.Read(1) != 0;
  if (type == 6 || type == 20) bits.Read(3);
  if (!extension) return;
  if (type == 22) bits.Read(16);
  if (type == 17 || type == 19 || type == 20 || type == 23) bits.Read(3);
  bits.Read(1);
}

// One descriptor at pos: tag, a length of one to four 7-bit groups (the top
// bit marks that another follows), the content. Moves pos past it.
bool ReadDescriptor(const TByteView& bytes, size_t& pos, uint8_t& tag, TByteView& content) {
  if (!bytes.Fits(pos, 2)) return false;
  tag = bytes.U8(pos++);
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    if (!bytes.Fits(pos, 1)) return false;
    uint8_t b = bytes.U8(pos++);
    length = (length << 7) | (b & 0x7Fu);
    if ((b & 0x80) == 0) break;
  }
  if (!bytes.Fits(pos, length)) return false;
  content = bytes.Sub(pos, length);
  pos += length;
  return true;
}

bool FindDescriptor(const TByteView& bytes, uint8_t wanted, TByteView& content) {
  size_t pos = 0;
  uint8_t tag = 0;
  while (ReadDescriptor(bytes, pos, tag, content))
    if (tag == wanted) return true;
  return false;
}

void ReadDecoderConfig(const TByteView& config, TMP4AudioFormat& format) {
  if (!config.Fits(0, kDecoderConfigSize)) return;
  uint8_t object_type = config.U8(0);
  switch (object_type) {
    case kMpeg4Audio: format.Codec = "AAC"; break;
    case 0x66: format.Codec = "AAC Main"; break;  // MPEG-2 AAC profiles
    case 0x67: format.Codec = "AAC LC"; break;
    case 0x68: format.Codec = "AAC SSR"; break;
    case 0x69:  // MPEG-2 and MPEG-1 audio
    case 0x6B: format.Codec = "MP3"; break;
    default: return;
  }
  format.AvgBitRate = config.BE32(kAvgBitRateAt);
  TByteView specific;
  if (object_type == kMpeg4Audio && FindDescriptor(config.Sub(kDecoderConfigSize), kDecoderSpecificTag, specific))
    ReadAudioSpecificConfig(specific, format);
}

// The body of an esds atom: version and flags, then the ES descriptor:
// ES id (16 bits), flags (stream dependence: 16 more bits; URL: a length
// byte and the URL; OCR stream: 16 more bits), then its sub-descriptors.
// A decoder configuration found outside an ES descriptor is read as well.
void ReadEsds(const TByteView& body, TMP4AudioFormat& format) {
  TByteView descriptors = body.Sub(4);
  TByteView es;
  TByteView config;
  if (FindDescriptor(descriptors, kEsTag, es)) {
    uint8_t flags = es.U8(2);
    size_t pos = 3;
    if (flags & 0x80) pos += 2;
    if (flags & 0x40) pos += 1 + static_cast<size_t>(es.U8(pos));
    if (flags & 0x20) pos += 2;
    if (FindDescriptor(es.Sub(pos), kDecoderConfigTag, config)) ReadDecoderConfig(config, format);
  } else if (FindDescriptor(descriptors, kDecoderConfigTag, config)) {
    ReadDecoderConfig(config, format);
  }
}

// The alac child: version and flags, then the configuration (see the
// header). The configuration without version and flags is read as well.
void ReadAlacConfig(const TByteView& body, TMP4AudioFormat& format) {
  TByteView config = body.Size() >= kAlacConfigSize + 4 ? body.Sub(4) : body;
  if (!config.Fits(0, kAlacConfigSize)) return;
  format.BitsPerSample = config.U8(5);
  if (config.U8(9) != 0) format.Channels = config.U8(9);
  if (config.BE32(20) != 0) format.SampleRate = config.BE32(20);
}

// The esds of an AAC entry, directly below it or, in QuickTime files,
// inside a wave atom (one level; the bound keeps nested wave atoms from
// deepening the walk).
constexpr int kMaxWaveDepth = 2;

void ReadAacChildren(const TByteView& children, TMP4AudioFormat& format, int depth = 0) {
  ForEachAtomIn(children, [&](const TMP4Atom& atom, const TByteView& body) {
    if (atom.Is("esds")) {
      ReadEsds(body, format);
      return false;
    }
    if (atom.Is("wave") && depth < kMaxWaveDepth) ReadAacChildren(body, format, depth + 1);
    return format.Codec.empty();
  });
}

// Sample entries of other codecs, named by their type.
struct TEntryName {
  std::string_view Type;
  const char* Codec;
};
constexpr TEntryName kEntryNames[] = {
    {"ac-3", "AC-3"}, {"ec-3", "E-AC-3"}, {"Opus", "Opus"}, {"fLaC", "FLAC"}, {".mp3", "MP3"},
};

}  // namespace

void ReadAudioSpecificConfig(const TByteView& config, TMP4AudioFormat& format) {
  TBitReader bits(config);
  uint32_t type = ReadObjectType(bits);
  uint32_t rate = ReadSampleRate(bits);
  uint32_t channel_config = bits.Read(4);
  if (bits.Overrun()) return;
  bool sbr = false;
  bool ps = false;
  uint32_t sbr_rate = 0;
  if (type == kSbr || type == kPs) {
    sbr = true;
    ps = type == kPs;
    sbr_rate = ReadSampleRate(bits);
    type = ReadObjectType(bits);
  } else if (IsGeneralAudio(type) && channel_config != 0) {
    SkipGeneralAudioConfig(bits, type);
    if (bits.Left() >= 16 && bits.Read(11) == kSbrSync && ReadObjectType(bits) == kSbr) {
      sbr = bits.Read(1) != 0;
      if (sbr) sbr_rate = ReadSampleRate(bits);
      if (sbr && bits.Left() >= 12 && bits.Read(11) == kPsSync) ps = bits.Read(1) != 0;
    }
  }
  if (bits.Overrun()) sbr = ps = false, sbr_rate = 0;
  format.Codec = ps ? "HE-AACv2" : sbr ? "HE-AAC" : ObjectTypeName(type);
  if (sbr && sbr_rate != 0) {
    format.SampleRate = sbr_rate;
  } else if (rate != 0) {
    format.SampleRate = rate;
  }
  // Configurations 1 to 6 are that many channels, 7 is 7.1; 0 leaves the
  // count to a program configuration, and the sample entry's count stands.
  if (channel_config >= 1 && channel_config <= 6) format.Channels = channel_config;
  if (channel_config == 7) format.Channels = 8;
  if (ps) format.Channels = 2;  // parametric stereo makes stereo of one coded channel
}

void ReadAudioSampleEntry(std::string_view type, const TByteView& body, TMP4AudioFormat& format) {
  uint16_t version = body.BE16(8);
  if (version > 2) return;
  size_t children = kEntryChildren[version];
  if (!body.Fits(0, children)) return;
  format.Channels = body.BE16(16);
  format.SampleRate = body.BE32(24) >> 16;
  if (version == 2) {
    double rate = std::bit_cast<double>(body.BE64(32));
    format.SampleRate = std::isfinite(rate) && rate >= 1 && rate < 4e9 ? static_cast<uint32_t>(rate) : 0;
    format.Channels = body.BE32(40);
  }
  TByteView child_atoms = body.Sub(children);
  if (type == "mp4a" || type == "enca" || type == "drms") {
    ReadAacChildren(child_atoms, format);
    return;
  }
  if (type == "alac") {
    format.BitsPerSample = body.BE16(18);
    ForEachAtomIn(child_atoms, [&](const TMP4Atom& atom, const TByteView& atom_body) {
      if (atom.Is("alac")) ReadAlacConfig(atom_body, format);
      return !atom.Is("alac");
    });
    format.Codec = format.BitsPerSample != 0 ? "ALAC " + std::to_string(format.BitsPerSample) + " bit" : "ALAC";
    return;
  }
  for (const TEntryName& entry : kEntryNames)
    if (entry.Type == type) format.Codec = entry.Codec;
}
