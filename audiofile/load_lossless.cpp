// The loaders of the uncompressed and lossless formats: WAV, AIFF, WavPack,
// TTA, DSF and DSDIFF. Each reads stream and tags in one pass: the tags of
// the chunked formats lie where the stream reader found them. Formats that
// carry an ID3v2 tag show it whatever the ID3 preference, as they have no
// ID3v1 tag to prefer; without one they show their own texts, flagged as
// the file's own tag (HasTagV1).

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"
#include "toolkit/text_codec.h"
#include "readers/aiff_file.h"
#include "readers/dff_file.h"
#include "readers/dsf_file.h"
#include "readers/tta_file.h"
#include "readers/wav_file.h"
#include "readers/wavpack_file.h"

namespace {

// The stream values of a lossless file, as its reader gives them.
struct TLosslessStream {
  uint32_t SampleRate = 0;
  uint32_t Channels = 0;
  uint32_t BitsPerSample = 0;
  double Duration = 0;  // seconds
  double BitRate = 0;   // bit/s, the average of the audio data
  int64_t FileSize = 0;
  std::string Encoder;
};

void FillStream(TMpegTotal& stream, const TStrTools& tools, const TLosslessStream& s) {
  stream.Valid = true;
  stream.SampleRate = s.SampleRate;
  stream.ChannelMode = ChannelCountText(static_cast<int32_t>(s.Channels));
  stream.BitsPerSample = s.BitsPerSample;
  stream.BitRate = ClampU32(RoundAway(s.BitRate / 1000));
  stream.Duration = ClampU32(RoundAway(s.Duration));
  stream.DurationText = tools.FormatDuration(stream.Duration, ":");
  stream.FileSizeKB = ClampI32(RoundEven(static_cast<double>(s.FileSize) / 1024));
  stream.Encoder = s.Encoder;
}

std::string Depth(uint32_t bits) { return std::to_string(bits) + " bit"; }

}  // namespace

bool TAudioFile::LoadWav() {
  TWAVfile wav;
  if (!wav.ReadHeader(FFile)) return false;
  if (!(wav.ID3Offset >= 0 && LoadID3v2At(wav.ID3Offset, wav.ID3Size)) && wav.Info.Exists) {
    const TRiffInfo& info = wav.Info;
    Tags.HasTagV1 = true;  // stands for the INFO texts
    Tags.Title = info.Title;
    Tags.Artist = info.Artist;
    Tags.Album = info.Album;
    Tags.Year = info.Year;
    Tags.Genre = info.Genre;
    Tags.Comment = info.Comment;
    SetTrack(info.Track);
    Tags.Copyright = info.Copyright;
    Tags.TagVersion = "RIFF INFO";
  }
  if (!wav.IsValid()) return false;
  FillStream(Stream, FStrTools,
             {wav.SampleRate, wav.Channels, wav.BitsPerSample, wav.Duration(), wav.BitRate(), wav.FileSize,
              wav.FormatName() + " " + Depth(wav.BitsPerSample)});
  return true;
}

bool TAudioFile::LoadAiff() {
  TAIFFfile aiff;
  if (!aiff.ReadHeader(FFile)) return false;
  if (!(aiff.ID3Offset >= 0 && LoadID3v2At(aiff.ID3Offset, aiff.ID3Size)) && aiff.HasTextTags()) {
    Tags.HasTagV1 = true;  // stands for the text chunks
    Tags.Title = aiff.Name;
    Tags.Artist = aiff.Author;
    Tags.Comment = aiff.Annotation;
    Tags.Copyright = aiff.Copyright;
    Tags.TagVersion = "AIFF";
  }
  if (!aiff.IsValid()) return false;
  std::string codec = aiff.IsAIFC ? "AIFF-C " + TrimControls(aiff.CompressionType) : "PCM";
  FillStream(Stream, FStrTools,
             {aiff.SampleRate, aiff.Channels, aiff.BitsPerSample, aiff.Duration(), aiff.BitRate(), aiff.FileSize,
              codec + " " + Depth(aiff.BitsPerSample)});
  return true;
}

// The APEv2 tag, else the ID3v1 tag; both count as the file's own tag.
bool TAudioFile::LoadWavPack() {
  TWavPackFile wv;
  if (!wv.ReadHeader(FFile)) return false;
  if (!LoadApeTag()) LoadID3v1();
  if (!wv.IsValid()) return false;
  uint32_t bits = static_cast<uint32_t>(wv.BitsPerSample());
  std::string encoder = std::string("WavPack ") + (wv.IsHybrid() ? "hybrid " : "lossless ") + (wv.IsDSD() ? "DSD" : Depth(bits));
  FillStream(Stream, FStrTools,
             {static_cast<uint32_t>(wv.NativeRate()), wv.Channels, bits, wv.Duration(), wv.BitRate(), wv.FileSize,
              encoder});
  return true;
}

// The ID3v2 tag, else the APEv2 tag, else the ID3v1 tag.
bool TAudioFile::LoadTta() {
  TTTAfile tta;
  if (!tta.ReadHeader(FFile)) return false;
  if (!LoadID3v2() && !LoadApeTag()) LoadID3v1();
  if (!tta.IsValid()) return false;
  FillStream(Stream, FStrTools,
             {tta.SampleRate, tta.Channels, tta.BitsPerSample, tta.Duration(), tta.BitRate(), tta.FileSize,
              "TTA " + Depth(tta.BitsPerSample)});
  return true;
}

bool TAudioFile::LoadDsf() {
  TDSFfile dsf;
  if (!dsf.ReadHeader(FFile)) return false;
  if (dsf.MetadataOffset >= 0) LoadID3v2At(dsf.MetadataOffset, dsf.FileSize - dsf.MetadataOffset);
  if (!dsf.IsValid()) return false;
  FillStream(Stream, FStrTools,
             {dsf.SampleRate, dsf.Channels, 1, dsf.Duration(), dsf.BitRate(), dsf.FileSize, "DSD 1 bit"});
  return true;
}

bool TAudioFile::LoadDff() {
  TDFFfile dff;
  if (!dff.ReadHeader(FFile)) return false;
  if (dff.ID3Offset >= 0) LoadID3v2At(dff.ID3Offset, dff.ID3Size);
  if (!dff.IsValid()) return false;
  std::string encoder = dff.Compression == "DST " ? "DST" : "DSD 1 bit";
  FillStream(Stream, FStrTools,
             {dff.SampleRate, dff.Channels, 1, dff.Duration(), dff.BitRate(), dff.FileSize, encoder});
  return true;
}
