// The loaders of Ogg files: the codec of the first stream picks the reader,
// whatever the file's Ogg extension. Ogg Vorbis goes through the tag bridge
// library; Opus, FLAC and Speex in Ogg are read here. Their comments are the
// file's own tag, as for Vorbis.

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"
#include "readers/ogg_family.h"
#include "readers/ogg_file.h"
#include "readers/ogg_flac_file.h"
#include "readers/opus_file.h"
#include "readers/speex_file.h"

bool TAudioFile::LoadOgg() {
  switch (OggCodecOfFile(FFile)) {
    case TOggCodec::Opus:
      return LoadOpus();
    case TOggCodec::Flac:
      return LoadOggFlac();
    case TOggCodec::Speex:
      return LoadSpeex();
    default:
      // Vorbis, and files whose first stream is another kind (a video
      // stream before the sound), which the library searches for Vorbis.
      return LoadVorbis();
  }
}

bool TAudioFile::LoadVorbis() {
  TOGGFile& ogg = *FOGG;
  bool result = false;
  if (ogg.ReadHeader(FileName) && ogg.FValid) {
    // An unknown play time (-1) shows as 0.
    SetStreamBasics(ogg.FFileSize, ClampU32(ogg.FDuration));
    Stream.BitRate = ClampU32(ogg.FBitRate);
    Stream.SampleRate = ClampU32(ogg.FSampleRate);
    Stream.ChannelMode = ogg.FChannelMode;
    Stream.Encoder = ogg.FVendor;
    result = true;
  }
  // Comments count even when the stream values could not be read.
  if (ogg.FHasTags) {
    CopyReaderTags(ogg);
    Tags.TagVersion = ogg.FVendor;
    result = true;
  }
  return result;
}

// Opus decodes at 48 kHz whatever the input's rate was; Encoder names the
// codec and the encoder's vendor text, as TagVersion does for Vorbis.
bool TAudioFile::LoadOpus() {
  TOpusFile& opus = *FOpus;
  if (!opus.ReadHeader(FFile)) return false;
  bool result = false;
  if (opus.IsValid()) {
    SetStreamBasics(SizeInKB(opus.FileSize), WholeSeconds(opus.Duration()));
    Stream.BitRate = ClampU32(RoundEven(opus.BitRate() / 1000.0));
    Stream.SampleRate = TOpusFile::kSampleRate;
    Stream.ChannelMode = ChannelCountText(opus.Channels);
    Stream.Encoder = opus.Vendor.empty() ? "Opus" : "Opus, " + opus.Vendor;
    result = true;
  }
  if (opus.FHasTags) {
    CopyReaderTags(opus);
    Tags.TagVersion = opus.Vendor;
    result = true;
  }
  return result;
}

bool TAudioFile::LoadOggFlac() {
  const TOggFlacFile& ogg = *FOggFlac;
  if (!FOggFlac->ReadHeader(FFile)) return false;
  bool result = false;
  if (ogg.IsValid()) {
    SetFlacStream(ogg.Flac);
    result = true;
  }
  if (ogg.Flac.Comments.FHasTags) {
    CopyReaderTags(ogg.Flac.Comments);
    Tags.TagVersion = ogg.Flac.Vendor;
    result = true;
  }
  return result;
}

// Encoder names the codec, the library version the header gives and the
// band the stream was coded in.
bool TAudioFile::LoadSpeex() {
  TSpeexFile& speex = *FSpeex;
  if (!speex.ReadHeader(FFile)) return false;
  bool result = false;
  if (speex.IsValid()) {
    SetStreamBasics(SizeInKB(speex.FileSize), WholeSeconds(speex.Duration()));
    Stream.BitRate = speex.BitRate();
    Stream.SampleRate = speex.SampleRate;
    Stream.ChannelMode = ChannelCountText(static_cast<int32_t>(speex.Channels));
    Stream.Encoder = "Speex";
    if (!speex.Version.empty()) Stream.Encoder += " " + speex.Version;
    if (!speex.ModeName().empty()) Stream.Encoder += ", " + speex.ModeName();
    result = true;
  }
  if (speex.FHasTags) {
    CopyReaderTags(speex);
    Tags.TagVersion = speex.Vendor;
    result = true;
  }
  return result;
}
