// The loaders of FLAC and raw AAC files. Their tags come from the ID3
// loaders; a FLAC file without the preferred ID3 tag shows its own Vorbis
// comments and picture.

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"
#include "readers/aac_file.h"
#include "readers/flac_file.h"

bool TAudioFile::LoadFlac() {
  const TFLACfile& flac = *FFLAC;
  if (!FFLAC->ReadHeader(FFile) || !flac.IsValid()) return false;
  SetFlacStream(flac);
  return true;
}

void TAudioFile::SetFlacStream(const TFLACfile& flac) {
  SetStreamBasics(SizeInKB(flac.FileSize), WholeSeconds(flac.Duration()));
  Stream.BitRate = flac.BitRate();
  Stream.BitsPerSample = flac.BitsPerSample;
  Stream.SampleRate = static_cast<uint32_t>(flac.SampleRate);
  Stream.Encoder = "FLAC " + std::to_string(flac.BitsPerSample) + " bit, " + FormatFixed2(flac.Ratio()) + "%";
  Stream.ChannelMode = ChannelCountText(flac.Channels);
}

// The comments and picture were read with the stream values by LoadFlac,
// which LoadFile runs first. Flags and TagVersion are those of an Ogg
// file's own tag, so both kinds of file show alike.
bool TAudioFile::LoadFlacTag() {
  if (LoadPreferredID3()) return true;
  const TFLACfile& flac = *FFLAC;
  if (!flac.Comments.FHasTags) return false;
  CopyReaderTags(flac.Comments);
  Tags.TagVersion = flac.Vendor;
  FOwnTagShown = true;
  return true;
}

bool TAudioFile::LoadAac() {
  const TAACfile& aac = *FAAC;
  if (!FAAC->ReadHeader(FFile) || !aac.IsValid()) return false;
  SetStreamBasics(SizeInKB(aac.FileSize), WholeSeconds(aac.Duration()));
  Stream.BitRate = ClampU32(RoundEven(aac.BitRate / 1000.0));
  const char* rate_mark = aac.BitRateType == aacRateVariable ? "(VBR)" : "(CBR)";
  Stream.SampleRate = static_cast<uint32_t>(aac.SampleRate);
  Stream.Encoder = aac.HeaderTypeName() + " " + rate_mark;
  Stream.ChannelMode = ChannelCountText(aac.Channels);
  return true;
}
