// The loaders of Monkey's Audio and Musepack files: their stream headers
// and the APEv2 tag both carry.

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"
#include "readers/apev2.h"
#include "readers/tag_fields.h"
#include "readers/monkey.h"
#include "readers/mpeg_plus.h"

bool TAudioFile::LoadApeTag() {
  if (!FAPEv2->LoadTag(FFile) || !FAPEv2->Exists) return false;
  const TDAPEv2& ape = *FAPEv2;
  TReaderTags tags;
  for (const TTagFieldRow& row : kTagFields) tags.*row.Field = ape.Slot(row.ApeSlot);
  tags.FHasLyrics = ape.HasLyrics;
  if (ape.HasLyrics) tags.FLyrics = ape.Slot(apeLyrics);
  tags.FHasPicture = ape.HasPicture;
  if (ape.HasPicture) tags.FPicture = ape.Slot(apeAPIC);  // raw bytes, as the picture tool expects them
  CopyReaderTags(tags);  // HasTagV1 stands for the APEv2 tag
  Tags.TagVersion = FormatGrouped4(ape.Version);
  return true;
}

bool TAudioFile::LoadMonkey() {
  const TMonkeyFile& ape = *FMonkey;
  if (!FMonkey->ReadHeader(FFile) || !ape.IsValid()) return false;
  SetStreamBasics(SizeInKB(ape.FileSize), WholeSeconds(ape.Duration()));
  Stream.BitRate = ape.BitRate();
  Stream.BitsPerSample = static_cast<uint32_t>(ape.BitsPerSample());
  Stream.SampleRate = static_cast<uint32_t>(ape.SampleRate);
  Stream.Encoder = "V." + ape.VersionText() + " (" + std::to_string(ape.BitsPerSample()) + " bit, " +
                   FormatFixed2(ape.Ratio()) + "% - " + ape.CompressionName() + ")";
  Stream.ChannelMode = ape.ChannelModeName();
  return true;
}

// Any file whose 12 header bytes could be read counts, with zero values
// when it is no Musepack stream.
bool TAudioFile::LoadMpc() {
  const TMPEGplus& mpc = *FMPEGplus;
  if (!FMPEGplus->ReadHeader(FFile)) return false;
  SetStreamBasics(SizeInKB(mpc.FileLength), WholeSeconds(mpc.Duration()));
  Stream.BitRate = mpc.BitRate();
  Stream.SampleRate = mpc.SampleRate;
  Stream.Encoder = "SV" + std::to_string(mpc.StreamVersion);
  if (mpc.StreamVersion == 7) Stream.Encoder += ", profile " + mpc.Profile();
  Stream.ChannelMode = mpc.ChannelMode();
  return true;
}
