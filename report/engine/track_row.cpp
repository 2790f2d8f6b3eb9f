/*
 * Copies a loaded audio file's values into a list row and gives each column's header and cell
 * text. FillNode reads the tags and stream values from TAudioFile and clips the track and duration
 * texts. ColumnText then reads only the row, so every cell shows what was copied at load time.
 */
#include "report/engine/track_row.h"

#include "toolkit/text_codec.h"

namespace {

// Passed to Utf8Left for DurationText, matching the header's limit of 10 characters.
constexpr size_t kDurationTextLimit = 10;

// Indexed by TListColumn, so the order must follow the enum; the size is tied to kColumnCount.
constexpr std::string_view kColumnNames[kColumnCount] = {
    "File Name", "Title",      "Album",     "Artist", "Year",     "Genre",     "Track",
    "Comment",   "Bitrate",    "Samplerate", "File size", "Time", "Version",   "Channels",
    "Full path", "File Type",  "Encoder",   "Lyrics", "Image",
};

}  // namespace

std::string_view ColumnName(int column) {
  // A negative or too-large index gives an empty view and never reads past the array.
  if (column < 0 || column >= kColumnCount) return {};
  return kColumnNames[column];
}

std::string ColumnText(const TMyNodeData& row, int column) {
  switch (column) {
    case colFileName: return row.FileName;
    case colTitle: return row.Title;
    case colAlbum: return row.Album;
    case colArtist: return row.Artist;
    case colYear: return row.Year;
    case colGenre: return row.Genre;
    case colTrack: return row.TrackText;
    case colComment: return row.Comment;
    // Numbers print as plain decimals with no unit: a BitRate of 320 shows "320".
    case colBitrate: return std::to_string(row.BitRate);
    case colSamplerate: return std::to_string(row.SampleRate);
    case colFileSize: return std::to_string(row.FileSizeKB);
    case colTime: return row.DurationText;
    case colVersion: return row.TagVersion;
    case colChannels: return row.ChannelMode;
    case colFullPath: return row.FullPath;
    // The name is passed along with the stored type.
    case colFileType: return FileTypeName(row.FileType, row.FileName);
    case colEncoder: return row.Encoder;
    // colLyrics and colImage land here as well, so their text is empty.
    default: return {};
  }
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
  // The track text is clipped with kTrackTextLimit; the header gives this limit as 12 characters.
  row.TrackText = Utf8Left(tags.TrackText, kTrackTextLimit);
  row.TagVersion = tags.TagVersion;
  row.Year = tags.Year;
  // Taken from HasPreferredTag, not from HasTagV1 or HasTagV2, which are kept separately.
  row.HasTag = audio.HasPreferredTag();
  row.HasTagV1 = tags.HasTagV1;
  row.HasTagV2 = tags.HasTagV2;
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
  // FullPath keeps the whole loaded name, while FileName is the short form that the first column
  // shows.
  row.FileName = audio.GetShortFileName();
  // The type LoadFile found, which is the real format of a misnamed file.
  row.FileType = audio.FileType;
}
