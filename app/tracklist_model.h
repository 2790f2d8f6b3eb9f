#pragma once

// TTracklistModel: the rows of the tracklist and everything done to them
// (adding, refilling, deleting, sorting) with no widget in sight. Each row is
// a TMyNodeData copy of one file's values; the model turns those into cell
// texts, icons, row colours and hints. Files are loaded through the window's
// one TAudioFile, on the calling (user-interface) thread.

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/node_data.h"
#include "app/row_colors.h"

class TAudioFile;

// A column as the list starts out: display position, width in pixels, shown
// or hidden. Its header text is the core's ColumnName.
struct TColumnSpec {
  int Position;
  int Width;
  bool Visible;
};
const TColumnSpec& BuiltInColumn(int column);

// Progress of a long add or refresh: done of total. Giving false stops the
// run after the current file.
using TProgressFn = std::function<bool(int done, int total)>;

class TTracklistModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TTracklistModel(TAudioFile& audio, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const TMyNodeData& Row(int row) const { return *FRows[static_cast<size_t>(row)]; }
  // The colours of a row drawn as an even or odd stripe.
  TRowColors RowColorsOf(int row, bool even_stripe) const;

  // Loads every path, in order, and appends a row for each file whose
  // stream values could be read; unknown, missing and unreadable files are
  // skipped silently. New rows are inserted in batches. Gives the number of
  // paths handled (fewer than given when cancelled).
  int AddFiles(const std::vector<std::string>& paths, const TProgressFn& progress = nullptr);
  // Appends ready rows in one insertion (AddFiles does it batch by batch).
  void AppendRows(std::vector<TMyNodeData> rows);
  // Loads every row's file again and refills the row, also when the file
  // is gone (the row then shows empty values). Order stays. A load that
  // fails with an error ends the refresh at that row and passes the error on.
  int RefreshAll(const TProgressFn& progress = nullptr);
  // Removes the given rows (any order, duplicates allowed).
  void DeleteRows(std::vector<int> rows);
  void ClearList();
  // One level of undo for the last DeleteRows or ClearList: the removed rows
  // come back at the places they had. Adding or refreshing forgets them.
  bool CanUndoRemoval() const { return !FRemoved.empty(); }
  void UndoRemoval();
  // The summed duration (seconds) and size (KB) of rows.
  uint64_t TotalDuration(const std::vector<int>& rows) const;
  int64_t TotalSizeKB(const std::vector<int>& rows) const;

  // The header click: another column sorts ascending, the same column again
  // flips the direction. Stable in both directions.
  void HeaderClick(int column);
  void SortRows(int column, Qt::SortOrder order);
  int SortColumn() const { return FSortColumn; }
  Qt::SortOrder SortOrder() const { return FSortOrder; }

  // Cell texts (the core's ColumnText) and hints, as the view shows them.
  QString CellText(const TMyNodeData& row, int column) const;
  // The six-line hint of a row, lines joined by a single CR.
  static std::string RowHint(const TMyNodeData& row);
  // The lyrics hint, read from the file now: its lyrics or "No Lyrics.".
  std::string LyricsHint(const TMyNodeData& row) const;

  // Per-column values the layout file keeps beside what the header holds.
  int ColumnImageIndex(int column) const { return FColumns[static_cast<size_t>(column)].ImageIndex; }
  int32_t ColumnColor(int column) const { return FColumns[static_cast<size_t>(column)].Color; }
  void SetColumnImageIndex(int column, int index) { FColumns[static_cast<size_t>(column)].ImageIndex = index; }
  void SetColumnColor(int column, int32_t color) { FColumns[static_cast<size_t>(column)].Color = color; }

 private:
  struct TColumnState {
    QString Text;
    int ImageIndex = -1;
    int32_t Color = 0;
  };
  // Loads path into the window's TAudioFile; errors of the load are the caller's.
  void Load(const std::string& path) const;

  TAudioFile& FAudio;
  // Each row on the heap, so that a sort or a removal moves pointers, not records.
  std::vector<std::unique_ptr<TMyNodeData>> FRows;
  // The rows of the last removal with their places, lowest place first.
  std::vector<std::pair<int, std::unique_ptr<TMyNodeData>>> FRemoved;
  std::vector<TColumnState> FColumns;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

// "Total: N Selected: M".
QString StatusText(int total, int selected);
// The selection's time and size for the status line: "Time: 1:02:03  Size: 45.6 MB".
QString SelectionTotalsText(uint64_t seconds, int64_t size_kb);
