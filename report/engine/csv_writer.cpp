/*
 * Each row goes through AppendCsvLine, which writes the chosen columns in order, separated by
 * commas, and ends the row with CR LF. A callback gives each cell's text, so the header (column
 * names) and the data rows (cell texts) are quoted and ended the same way. CsvText writes the
 * header once, then one row per file.
 */
#include "report/engine/csv_writer.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRowEnd = "\r\n";

template <class TField>
void AppendCsvLine(std::string& out, const std::vector<int>& columns, const TField& field) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendCsvField(out, field(columns[i]));
  }
  out += kRowEnd;
}

}  // namespace

std::vector<int> AllColumns() {
  // Column numbers 0 to kColumnCount - 1 in order.
  std::vector<int> columns(kColumnCount);
  for (int c = 0; c < kColumnCount; ++c) columns[static_cast<size_t>(c)] = c;
  return columns;
}

std::string CsvCellText(const TMyNodeData& row, int column) {
  if (column == colLyrics) return row.HasLyrics ? "Yes" : "";
  if (column == colImage) return row.HasPicture ? "Yes" : "";
  return ColumnText(row, column);
}

void AppendCsvField(std::string& out, std::string_view text) {
  // A field without a comma, quote, CR or LF goes in unquoted and as it is.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char c : text) {
    // Each quote is doubled inside the surrounding quotes, so He said "hi" becomes "He said
    // ""hi""".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCsvHeader(std::string& out, const std::vector<int>& columns) {
  out += kByteOrderMark;
  AppendCsvLine(out, columns, [](int column) { return ColumnName(column); });
}

void AppendCsvRow(std::string& out, const TMyNodeData& row, const std::vector<int>& columns) {
  AppendCsvLine(out, columns, [&row](int column) { return CsvCellText(row, column); });
}

std::string CsvText(const std::vector<TMyNodeData>& rows, const std::vector<int>& columns) {
  std::string out;
  AppendCsvHeader(out, columns);
  for (const TMyNodeData& row : rows) AppendCsvRow(out, row, columns);
  return out;
}
