#pragma once

// The tracklist as comma-separated values, for spreadsheet programs: a
// header row of column names, then one row per file with the texts the list
// shows. Fields are quoted as RFC 4180 asks (a field holding a comma, a
// double quote, CR or LF is put in double quotes, its quotes doubled), rows
// end with CR LF, and the text is UTF-8 led by a byte-order mark, without
// which some spreadsheet programs read it in a legacy code page.

#include <string>
#include <string_view>
#include <vector>

#include "report/engine/track_row.h"

// The 19 columns of the list in their fixed order.
std::vector<int> AllColumns();

// A cell's text in the export: what the list shows, except that the Lyrics
// and Image columns, which the list marks with an icon, say "Yes" where the
// file has lyrics or a picture.
std::string CsvCellText(const TMyNodeData& row, int column);

// Appends text as one field.
void AppendCsvField(std::string& out, std::string_view text);

// Appends the byte-order mark and the header row of the given columns, in
// the order given (for example the list's visible columns in display order).
void AppendCsvHeader(std::string& out, const std::vector<int>& columns);
// Appends the row of one file, the same columns in the same order.
void AppendCsvRow(std::string& out, const TMyNodeData& row, const std::vector<int>& columns);

// The whole text: byte-order mark, header and one row per file.
std::string CsvText(const std::vector<TMyNodeData>& rows, const std::vector<int>& columns);
