#pragma once

// The iTunes-style tag of an MP4 file: the item atoms of moov/udta/meta/ilst.
// Each item is named by its type (©nam, trkn, covr, ...) and holds one or
// more data atoms: a 32-bit type indicator (1 UTF-8, 2 UTF-16BE, 13 JPEG,
// 14 PNG, 27 BMP, 21 a big-endian signed integer, 0 implicit), a 32-bit
// locale, then the value. Freeform items (type "----") hold a mean atom
// (the owner, "com.apple.iTunes"), a name atom and data atoms; mean and
// name carry 4 bytes of version and flags before their text.
//
// The fields are those of the other tag readers (FTrack is "N/M", or "N"
// without a total; FHasTags: the file has an ilst atom), so the audio file
// object copies them alike.

#include <string>

#include "readers/tag_fields.h"

class TByteView;
struct TMP4Atom;
class TMP4Atoms;

class TMP4Tags : public TReaderTags {
 public:
  std::string FTool;  // the encoding tool (©too)

  void Clear() { *this = TMP4Tags(); }
  // Reads the items of an ilst atom.
  void ReadItems(const TMP4Atoms& atoms, const TMP4Atom& ilst);
  // Files one item from its type and body.
  void ReadItem(const TMP4Atom& item, const TByteView& body);

 private:
  void ReadFreeform(const TByteView& body);
  void ReadCover(const TByteView& body);
};
