#pragma once

// The 22 tag fields as a format's own tag holds them: one record that the
// Vorbis-comment and Windows Media readers fill, and one table that says,
// for each field, where Vorbis comments, ASF attributes and APEv2 tags keep
// it. Lyrics and the picture have rules of their own in each reader.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/apev2.h"

enum TTagField : uint8_t {
  tfAlbum,
  tfArtist,
  tfBand,
  tfBPM,
  tfComment,
  tfComposer,
  tfConductor,
  tfCopyright,
  tfContentGroup,
  tfGenre,
  tfLanguage,
  tfLink,
  tfLyricist,
  tfOrigAlbum,
  tfOrigArtist,
  tfOrigLyricist,
  tfRecordDate,
  tfRemixed,
  tfSubtitle,
  tfTitle,
  tfTrack,
  tfYear,
  kTagFieldCount
};

// The tag fields as the tag spells them (UTF-8), the lyrics and the picture.
struct TReaderTags {
  std::string FAlbum;
  std::string FArtist;
  std::string FBand;
  std::string FBPM;
  std::string FComment;
  std::string FComposer;
  std::string FConductor;
  std::string FCopyright;
  std::string FContentGroup;
  std::string FGenre;
  std::string FLanguage;
  std::string FLink;
  std::string FLyricist;
  std::string FOrigAlbum;
  std::string FOrigArtist;
  std::string FOrigLyricist;
  std::string FRecordDate;
  std::string FRemixed;
  std::string FSubtitle;
  std::string FTitle;
  std::string FTrack;
  std::string FYear;
  std::string FLyrics;   // with FHasLyrics
  std::string FPicture;  // the body of an attached-picture frame (bytes), with FHasPicture
  bool FHasTags = false;  // the file has its own tag
  bool FHasLyrics = false;
  bool FHasPicture = false;

  // Empties every field and clears the flags.
  void ClearTags() { *this = TReaderTags(); }
};

struct TTagFieldRow {
  std::string TReaderTags::*Field;
  std::string_view VorbisName;  // in capitals
  std::string_view AsfName;     // ASCII letters in capitals
  TApeSlot ApeSlot;
};

// Indexed by TTagField.
extern const std::array<TTagFieldRow, kTagFieldCount> kTagFields;
