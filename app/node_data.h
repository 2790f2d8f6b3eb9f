#pragma once

// The row record and its cell texts are the core's (report/engine/track_row.h);
// what only the window draws, the row icons, is chosen here.

#include <cstdint>

#include "report/engine/track_row.h"

// Row icons: indexes into the list's icon set, chosen by the file type and
// the tags the file holds.
enum TRowIcon : uint8_t {
  riId3Both = 7,
  riId3None = 8,
  riId3V1 = 9,
  riId3V2 = 10,
  riOggTag = 11,
  riOggNoTag = 12,
  riWmaTag = 13,
  riWmaNoTag = 14,
  riApeTag = 17,
  riApeNoTag = 18,
  riUnknown = 19,
  riPicture = 20,
  riLyrics = 21,
  riMp4Tag = 22,
  riMp4NoTag = 23,
};

// The icon of the type's family in the form the tags choose.
uint8_t RowIconIndex(TAudioType type, bool hasTagV1, bool hasTagV2);
// The icon of a row's File Name cell.
uint8_t RowIconIndex(const TMyNodeData& row);
