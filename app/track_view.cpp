/*
 * Shows the model through a TTrackFilter proxy, so every row number this view takes or gives is
 * mapped between shown rows and model rows. The constructor sets up full-row extended selection,
 * file drops and a movable header; a header click sorts the model, which owns the order. Column
 * changes reach the filter through SetColumns(ShownColumns()), and widths pass through
 * SetColumnWidth, which clamps them and mirrors them into FWidths. Tool tips on cells whose text
 * is cut are handled in viewportEvent.
 */
#include "app/track_view.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <algorithm>

#include "app/file_drop.h"
#include "app/track_filter.h"
#include "app/tracklist_model.h"
#include "report/engine/csv_writer.h"

namespace {
// Bounds for every width set through SetColumnWidth and for the header's own resizing; a layout
// width of 3 becomes 10.
constexpr int kMinColumnWidth = 10;
constexpr int kMaxColumnWidth = 10000;
// Room around a cell's or a header's text: margins, and the header's sort mark.
constexpr int kCellPadding = 12;
constexpr int kHeaderPadding = 26;

// A typical value of the columns whose values have one width, so that their
// first width shows it whole.
QString TypicalValue(int column) {
  // Columns not listed give an empty string, which DefaultWidth takes as nothing to measure.
  switch (column) {
    case colTrack: return QStringLiteral("04/12");
    case colYear: return QStringLiteral("2024");
    case colBitrate: return QStringLiteral("1411");
    case colSamplerate: return QStringLiteral("44100");
    case colFileSize: return QStringLiteral("123.456");
    case colTime: return QStringLiteral("00:03:25");
    default: return {};
  }
}
}  // namespace

// FWidths starts at zero for each column; ApplyBuiltInColumns at the end of the constructor fills
// it.
TTrackView::TTrackView(TTracklistModel* model, QWidget* parent)
    : QTreeView(parent), FModel(model), FFilter(new TTrackFilter(model, this)), FWidths(kColumnCount, 0) {
  setObjectName(QStringLiteral("LIST_Main"));
  // The view's model is the filter, so indexes from selection, focus or position are filter
  // indexes and must go through mapToSource before they name a model row.
  setModel(FFilter);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);  // keeps 100 000 rows cheap to lay out and scroll
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(false);
  // Files dropped from a file manager are added; rows are never dragged.
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  QHeaderView* head = header();
  head->setSectionsMovable(true);
  head->setSectionsClickable(true);
  head->setFirstSectionMovable(true);
  head->setStretchLastSection(true);  // the last column reaches the window's edge
  head->setMinimumSectionSize(kMinColumnWidth);
  head->setMaximumSectionSize(kMaxColumnWidth);
  // The sort mark stays hidden until the first header click shows it.
  head->setSortIndicatorShown(false);
  head->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(head, &QHeaderView::customContextMenuRequested, this, &TTrackView::ShowColumnMenu);
  // HeaderClick picks the order (a second click on the same column flips it), so the mark is set
  // from the model's order afterwards, not from the header's.
  connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
    FModel->HeaderClick(column);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, FModel->SortOrder());
  });
  // A hidden section reports width 0; skipping zero keeps the last real width in FWidths for
  // ColumnWidth.
  connect(head, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (width > 0) FWidths[static_cast<size_t>(column)] = width;
  });
  // Clearing the list takes the focused row with it.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { emit FocusChanged(-1); });
  ApplyBuiltInColumns();
}

void TTrackView::ApplyBuiltInColumns() {
  for (int c = 0; c < kColumnCount; ++c) {
    SetColumnWidth(c, DefaultWidth(c));
    setColumnHidden(c, !BuiltInColumn(c).Visible);
  }
  // Each move takes the column from where it stands now to its clamped built-in position.
  for (int c = 0; c < kColumnCount; ++c) SetColumnPosition(c, BuiltInColumn(c).Position);
}

// The widest of three wins: with a built-in 40, a header text 45 pixels wide gives 45 + 26 = 71,
// and a typical value 30 pixels wide gives only 30 + 12 = 42.
int TTrackView::DefaultWidth(int column) const {
  QFontMetrics cell(font());
  QFontMetrics head(header()->font());
  int width = BuiltInColumn(column).Width;
  width = std::max(width, head.horizontalAdvance(FModel->headerData(column, Qt::Horizontal).toString()) + kHeaderPadding);
  QString typical = TypicalValue(column);
  if (!typical.isEmpty()) width = std::max(width, cell.horizontalAdvance(typical) + kCellPadding);
  return width;
}

bool TTrackView::IsCellCut(const QModelIndex& index) const {
  QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return false;
  // In a 100-pixel cell with a 16-pixel icon size, the room is 100 - 12 - 20 = 68 pixels; without
  // a valid icon size, 20 is taken.
  int room = visualRect(index).width() - kCellPadding;
  if (!index.data(Qt::DecorationRole).isNull()) room -= iconSize().isValid() ? iconSize().width() + 4 : 20;
  return QFontMetrics(font()).horizontalAdvance(text) > room;
}

bool TTrackView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QModelIndex index = indexAt(help->pos());
    // Cells that are not cut fall through to the base class, which shows the row's hint alone.
    if (index.isValid() && IsCellCut(index)) {
      // A cut cell shows its whole text first, then the row's hint.
      QString hint = index.data(Qt::ToolTipRole).toString();
      QString text = index.data(Qt::DisplayRole).toString();
      // When the hint is empty or the same as the text, the text is shown alone.
      QToolTip::showText(help->globalPos(), hint.isEmpty() || hint == text ? text : text + QStringLiteral("\n\n") + hint,
                         viewport(), visualRect(index));
      // Consuming the event keeps the base class from replacing this tip.
      return true;
    }
  }
  return QTreeView::viewportEvent(event);
}

void TTrackView::PrepareFilter() {
  // The search texts are built only for the columns shown now.
  FFilter->SetColumns(ShownColumns());
  FFilter->PrepareSearchTexts();
}

void TTrackView::SetFilterText(const QString& text) {
  FFilter->SetColumns(ShownColumns());
  FFilter->SetText(text);
}

std::vector<int> TTrackView::ShownColumns() const {
  std::vector<int> columns;
  for (int c = 0; c < kColumnCount; ++c)
    if (!isColumnHidden(c)) columns.push_back(c);
  return columns;
}

int TTrackView::ShownCount() const { return FFilter->rowCount(); }

// A shown row out of range gives an invalid index, whose row is -1.
int TTrackView::ModelRow(int shown_row) const { return FFilter->mapToSource(FFilter->index(shown_row, 0)).row(); }

QModelIndex TTrackView::ViewIndex(int model_row, int column) const {
  return FFilter->mapFromSource(FModel->index(model_row, column));
}

// The filter keeps the model's order, so model rows ascending are the
// shown order from top to bottom.
std::vector<int> TTrackView::SelectedRows() const {
  std::vector<int> rows;
  // selectedRows gives one index per fully selected row, in the order it was selected, hence the
  // sort.
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(FFilter->mapToSource(index).row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Counts without mapping, since each selected row counts once.
int TTrackView::SelectedCount() const { return static_cast<int>(selectionModel()->selectedRows().size()); }

std::vector<int> TTrackView::DisplayedColumns() const {
  std::vector<int> columns;
  // Walks visual positions left to right; logicalIndex gives the column at each, so moved columns
  // come out in the order seen.
  for (int position = 0; position < header()->count(); ++position) {
    const int column = header()->logicalIndex(position);
    if (!isColumnHidden(column)) columns.push_back(column);
  }
  return columns;
}

std::string TTrackView::CsvText() const {
  std::vector<int> rows = SelectedRows();
  // With no selection, every row the filter shows is taken in shown order; filtered-out rows stay
  // out.
  if (rows.empty())
    for (int shown = 0; shown < ShownCount(); ++shown) rows.push_back(ModelRow(shown));
  const std::vector<int> columns = DisplayedColumns();
  std::string text;
  AppendCsvHeader(text, columns);
  for (int row : rows) AppendCsvRow(text, FModel->Row(row), columns);
  return text;
}

void TTrackView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Moving between cells of one row stays silent; an invalid current index reports -1.
  if (current.row() != previous.row() || !previous.isValid())
    emit FocusChanged(current.isValid() ? FFilter->mapToSource(current).row() : -1);
}

void TTrackView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTreeView::selectionChanged(selected, deselected);
  emit SelectionChanged();
}

void TTrackView::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted; any other drag is refused.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TTrackView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TTrackView::dropEvent(QDropEvent* event) {
  // Nothing is emitted when the drop names no files.
  QStringList paths = TakeDroppedFiles(event);
  if (!paths.isEmpty()) emit FilesDropped(paths);
}

void TTrackView::BuildColumnMenu(QMenu& menu) {
  menu.clear();
  for (int c = 0; c < kColumnCount; ++c) {
    // Entries follow column index, not the header's visual order.
    QAction* entry = menu.addAction(FModel->headerData(c, Qt::Horizontal).toString());
    entry->setCheckable(true);
    entry->setChecked(!isColumnHidden(c));
    // Each action captures its own column; the actions die with the menu.
    connect(entry, &QAction::triggered, this, [this, c] { ToggleColumn(c); });
  }
}

void TTrackView::ShowColumnMenu(const QPoint& pos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PM_COLUMNS"));
  BuildColumnMenu(menu);
  // exec returns when the menu closes, and the menu on the stack goes with it.
  menu.exec(header()->mapToGlobal(pos));
}

void TTrackView::ToggleColumn(int column) {
  setColumnHidden(column, !isColumnHidden(column));
  // The filter is told the new shown columns at once.
  FFilter->SetColumns(ShownColumns());
}

int TTrackView::ColumnCount() const { return kColumnCount; }

std::string TTrackView::ColumnText(int column) const {
  return FModel->headerData(column, Qt::Horizontal).toString().toStdString();
}

int TTrackView::ColumnPosition(int column) const { return header()->visualIndex(column); }

// A hidden section reports width 0, so the width it had (or will have when
// shown) is mirrored here.
int TTrackView::ColumnWidth(int column) const {
  return isColumnHidden(column) ? FWidths[static_cast<size_t>(column)] : columnWidth(column);
}

int TTrackView::ColumnImageIndex(int column) const { return FModel->ColumnImageIndex(column); }

int32_t TTrackView::ColumnColor(int column) const { return FModel->ColumnColor(column); }

bool TTrackView::ColumnVisible(int column) const { return !isColumnHidden(column); }

void TTrackView::SetColumnText(int column, const std::string& text) {
  FModel->setHeaderData(column, Qt::Horizontal, QString::fromStdString(text));
}

void TTrackView::SetColumnPosition(int column, int position) {
  // A position past the end becomes the last one: with 19 columns, 25 becomes 18.
  position = std::clamp(position, 0, kColumnCount - 1);
  header()->moveSection(header()->visualIndex(column), position);
}

void TTrackView::SetColumnWidth(int column, int width) {
  // A width of 5 is stored as 10; FWidths is written even for a hidden column, so ColumnWidth
  // reports it while hidden.
  width = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
  FWidths[static_cast<size_t>(column)] = width;
  setColumnWidth(column, width);
}

void TTrackView::SetColumnImageIndex(int column, int index) { FModel->SetColumnImageIndex(column, index); }

void TTrackView::SetColumnColor(int column, int32_t color) { FModel->SetColumnColor(column, color); }

void TTrackView::SetColumnVisible(int column, bool visible) { setColumnHidden(column, !visible); }
