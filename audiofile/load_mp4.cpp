// The combined loader of MP4 files: stream values and the iTunes tag from
// one TMP4file read.

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"
#include "readers/mp4_file.h"

// Encoder names the codec and, where the tag names it, the encoding tool.
bool TAudioFile::LoadMp4() {
  TMP4file& mp4 = *FMP4;
  if (!mp4.ReadHeader(FFile)) return false;
  bool result = false;
  if (mp4.IsValid()) {
    SetStreamBasics(SizeInKB(mp4.FileSize), WholeSeconds(mp4.Duration));
    Stream.BitRate = ClampU32(RoundEven(mp4.BitRate() / 1000.0));
    Stream.BitsPerSample = mp4.Format.BitsPerSample;
    Stream.SampleRate = mp4.Format.SampleRate;
    Stream.ChannelMode = ChannelCountText(ClampI32(mp4.Format.Channels));
    Stream.Encoder = mp4.Format.Codec;
    if (!mp4.Tags.FTool.empty()) Stream.Encoder += ", " + mp4.Tags.FTool;
    result = true;
  }
  // The tag counts even when no sound could be found, as for Ogg files.
  if (mp4.Tags.FHasTags) {
    CopyReaderTags(mp4.Tags);
    Tags.TagVersion = "MP4";
    result = true;
  }
  return result;
}
