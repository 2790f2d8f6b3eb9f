/*
 * Copies the text fields a format reader found into the loaded file's Tags by walking kTagMembers,
 * the table that pairs each TTagFull member with its name and, where there is one, the tag field
 * that fills it. String members take the field's text and int32 members its decimal value; members
 * without a field are skipped, and the track, lyrics and picture follow rules of their own.
 */
#include "audiofile/tag_members.h"

#include "toolkit/str_tools.h"

const std::array<TTagMember, 30> kTagMembers = {{
    {"Album", &TTagFull::Album, tfAlbum},
    {"Artist", &TTagFull::Artist, tfArtist},
    {"Band", &TTagFull::Band, tfBand},
    {"BPM", &TTagFull::BPM, tfBPM},
    {"Comment", &TTagFull::Comment, tfComment},
    {"Composer", &TTagFull::Composer, tfComposer},
    {"Conductor", &TTagFull::Conductor, tfConductor},
    {"Copyright", &TTagFull::Copyright, tfCopyright},
    {"ContentGroup", &TTagFull::ContentGroup, tfContentGroup},
    {"PictureData", &TTagFull::PictureSize},  // the picture's length in bytes
    {"HasPicture", &TTagFull::HasPicture},
    {"HasLyrics", &TTagFull::HasLyrics},
    {"HasTagV1", &TTagFull::HasTagV1},
    {"HasTagV2", &TTagFull::HasTagV2},
    {"Genre", &TTagFull::Genre, tfGenre},
    {"Language", &TTagFull::Language, tfLanguage},
    {"Link", &TTagFull::Link, tfLink},
    {"Lyricist", &TTagFull::Lyricist, tfLyricist},
    {"Lyrics", &TTagFull::Lyrics},
    {"OrigAlbum", &TTagFull::OrigAlbum, tfOrigAlbum},
    {"OrigArtist", &TTagFull::OrigArtist, tfOrigArtist},
    {"OrigLyricist", &TTagFull::OrigLyricist, tfOrigLyricist},
    {"RecordDate", &TTagFull::RecordDate, tfRecordDate},
    {"Remixed", &TTagFull::Remixed, tfRemixed},
    {"Subtitle", &TTagFull::Subtitle, tfSubtitle},
    {"Title", &TTagFull::Title, tfTitle},
    {"TrackNumber", &TTagFull::TrackNumber},
    {"TrackText", &TTagFull::TrackText},
    {"TagVersion", &TTagFull::TagVersion},
    {"Year", &TTagFull::Year, tfYear},
}};

void TAudioFile::CopyReaderTags(const TReaderTags& r) {
  Tags.HasTagV1 = true;  // the file's own tag
  for (const TTagMember& member : kTagMembers) {
    if (member.Field == kTagFieldCount) continue;
    // kTagFields maps the field to the TReaderTags string member that holds it.
    const std::string& text = r.*kTagFields[member.Field].Field;
    if (auto* field = std::get_if<std::string TTagFull::*>(&member.Member)) Tags.**field = text;
    // Members of the other two types take nothing here, even when they have a field.
    if (auto* number = std::get_if<int32_t TTagFull::*>(&member.Member)) Tags.**number = ParseDecimal(text);
  }
  SetTrack(r.FTrack);
  // Without lyrics or a picture in the reader, Tags keeps what it held before, since nothing here
  // clears them.
  if (r.FHasLyrics) {
    Tags.Lyrics = r.FLyrics;
    Tags.HasLyrics = true;
  }
  if (r.FHasPicture) {
    Tags.PictureData = r.FPicture;
    Tags.HasPicture = true;
  }
}
