#include "app/node_data.h"

#include "toolkit/text_codec.h"

namespace {
constexpr size_t kDurationTextLimit = 10;
}

uint8_t RowIconIndex(TAudioType type, bool hasTagV1, bool hasTagV2) {
  switch (RowIconFamily(type)) {
    case TIconFamily::Id3:
      if (hasTagV1 && hasTagV2) return riId3Both;
      if (hasTagV1) return riId3V1;
      return hasTagV2 ? riId3V2 : riId3None;
    case TIconFamily::Ogg:
      return hasTagV1 ? riOggTag : riOggNoTag;
    case TIconFamily::Wma:
      return hasTagV1 ? riWmaTag : riWmaNoTag;
    case TIconFamily::Ape:
      return hasTagV1 ? riApeTag : riApeNoTag;
    case TIconFamily::Mp4:
      return hasTagV1 ? riMp4Tag : riMp4NoTag;
    case TIconFamily::Unknown:
      break;
  }
  return riUnknown;
}

void FillNode(TMyNodeData& row, const TAudioFile& audio) {
  const TTagFull& tags = audio.Tags;
  const TMpegTotal& stream = audio.Stream;
  row.Album = tags.Album;
  row.Artist = tags.Artist;
  row.Comment = tags.Comment;
  row.Genre = tags.Genre;
  row.Title = tags.Title;
  row.TrackNumber = tags.TrackNumber;
  row.TrackText = Utf8Left(tags.TrackText, kTrackTextLimit);
  row.TagVersion = tags.TagVersion;
  row.Year = tags.Year;
  row.HasTag = audio.HasPreferredTag();
  row.StreamValid = stream.Valid;
  row.HasPicture = tags.HasPicture;
  row.HasLyrics = tags.HasLyrics;
  row.BitRate = stream.BitRate;
  row.SampleRate = stream.SampleRate;
  row.DurationText = Utf8Left(stream.DurationText, kDurationTextLimit);
  row.Duration = stream.Duration;
  row.FileSizeKB = stream.FileSizeKB;
  row.Encoder = stream.Encoder;
  row.ChannelMode = stream.ChannelMode;
  row.FullPath = audio.FileName;
  row.FileName = audio.GetShortFileName();
  // The type LoadFile found, which is the real format of a misnamed file.
  row.FileType = audio.FileType;
  row.ImageIndex = RowIconIndex(row.FileType, tags.HasTagV1, tags.HasTagV2);
}
