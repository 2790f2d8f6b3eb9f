/*
 * Picks a row's icon from its file type's family and the tags the file holds.
 */
#include "app/node_data.h"

uint8_t RowIconIndex(TAudioType type, bool hasTagV1, bool hasTagV2) {
  switch (RowIconFamily(type)) {
    case TIconFamily::Id3:
      // Both tag flags count only for ID3 files; the other families look at hasTagV1 alone, so an
      // Ogg file with only hasTagV2 gets riOggNoTag.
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

uint8_t RowIconIndex(const TMyNodeData& row) { return RowIconIndex(row.FileType, row.HasTagV1, row.HasTagV2); }
