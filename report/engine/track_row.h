#pragma once

// TMyNodeData: one tracklist row, a copy of one file's values taken right
// after it was loaded, so that painting, sorting, hints and exports never
// reload it. The list's 19 columns and the text of each cell live here, in
// the core, so the window's list and the CSV export show the same texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "audiofile/audio_file.h"

struct TMyNodeData {
  std::string Album;
  std::string Artist;
  std::string Comment;
  std::string Genre;
  std::string Title;
  int32_t TrackNumber = 0;
  std::string TrackText;  // at most 12 characters
  std::string TagVersion;
  std::string Year;
  bool HasTag = false;
  bool HasTagV1 = false;
  bool HasTagV2 = false;
  bool StreamValid = false;
  bool HasPicture = false;
  bool HasLyrics = false;
  uint32_t BitRate = 0;
  uint32_t SampleRate = 0;
  std::string DurationText;  // at most 10 characters
  uint32_t Duration = 0;
  int32_t FileSizeKB = 0;
  std::string Encoder;
  std::string ChannelMode;
  std::string FullPath;
  std::string FileName;
  TAudioType FileType = atUnknown;
};

// The list's columns by their fixed index; the layout file, sorting and the
// CSV export use it.
enum TListColumn : int {
  colFileName,
  colTitle,
  colAlbum,
  colArtist,
  colYear,
  colGenre,
  colTrack,
  colComment,
  colBitrate,
  colSamplerate,
  colFileSize,
  colTime,
  colVersion,
  colChannels,
  colFullPath,
  colFileType,
  colEncoder,
  colLyrics,
  colImage,
  kColumnCount
};

// The header text of a column ("File Name", "Bitrate", ...); empty for an
// index outside the list.
std::string_view ColumnName(int column);

// The text a cell of the list shows. Lyrics and Image show an icon and no
// text, so their text is empty; so is that of an index outside the list.
std::string ColumnText(const TMyNodeData& row, int column);

// Copies the values of the file loaded last into a row.
void FillNode(TMyNodeData& row, const TAudioFile& audio);
