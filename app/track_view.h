#pragma once

// TTrackView: the tracklist widget over TTracklistModel. Full-row extended
// selection with a rubber band, the header's sort mark and column menu, and
// the column layout as the layout file reads and writes it.

#include <QTreeView>
#include <string>
#include <vector>

#include "app/vt_header.h"

class QMenu;
class TTrackFilter;
class TTracklistModel;

class TTrackView : public QTreeView, public TColumnLayoutTarget {
  Q_OBJECT

 public:
  TTrackView(TTracklistModel* model, QWidget* parent = nullptr);

  TTracklistModel* Model() const { return FModel; }
  TTrackFilter* Filter() const { return FFilter; }
  // Shows only the rows whose shown cells contain text (empty: every row).
  void SetFilterText(const QString& text);
  // Readies the filter for the shown columns while the window is idle.
  void PrepareFilter();
  // The number of rows shown, and the model row of a shown row.
  int ShownCount() const;
  int ModelRow(int shown_row) const;
  // The view's index of a model cell (invalid when the row is filtered out).
  QModelIndex ViewIndex(int model_row, int column = 0) const;
  // Selected rows (model row numbers) from the top of the list to the bottom.
  std::vector<int> SelectedRows() const;
  int SelectedCount() const;
  // The shown columns in the order the header shows them, left to right.
  std::vector<int> DisplayedColumns() const;
  // The list as comma-separated values: the selected rows, or every shown
  // row when none is selected, with the shown columns in their order.
  std::string CsvText() const;
  // Rebuilds the header's column menu: every column by index, checked when shown.
  void BuildColumnMenu(QMenu& menu);
  // Hides a shown column, shows a hidden one.
  void ToggleColumn(int column);
  // The width a column starts with: its built-in width, widened where its
  // header text or a typical value would be cut.
  int DefaultWidth(int column) const;
  // The cell's text does not fit its column.
  bool IsCellCut(const QModelIndex& index) const;

  int ColumnCount() const override;
  std::string ColumnText(int column) const override;
  int ColumnPosition(int column) const override;
  int ColumnWidth(int column) const override;
  int ColumnImageIndex(int column) const override;
  int32_t ColumnColor(int column) const override;
  bool ColumnVisible(int column) const override;
  void SetColumnText(int column, const std::string& text) override;
  void SetColumnPosition(int column, int position) override;
  void SetColumnWidth(int column, int width) override;
  void SetColumnImageIndex(int column, int index) override;
  void SetColumnColor(int column, int32_t color) override;
  void SetColumnVisible(int column, bool visible) override;

 signals:
  // The focused row changed (-1 for none).
  void FocusChanged(int row);
  void SelectionChanged();
  // Files or folders were dropped on the list from a file manager.
  void FilesDropped(const QStringList& paths);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void ApplyBuiltInColumns();
  void ShowColumnMenu(const QPoint& pos);

  // The columns shown now, in no particular order, for the filter.
  std::vector<int> ShownColumns() const;

  TTracklistModel* FModel;
  TTrackFilter* FFilter;
  std::vector<int> FWidths;
};
