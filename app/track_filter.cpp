#include "app/track_filter.h"

#include <QElapsedTimer>

#include <numeric>
#include <string>

#include "app/tracklist_model.h"
#include "report/engine/track_row.h"

QString FoldForSearch(const QString& text) {
  // Compatibility decomposition splits "é" into "e" and a combining accent
  // (and "ﬁ" into "fi"); the combining marks are then dropped.
  QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString folded;
  folded.reserve(decomposed.size());
  for (QChar c : decomposed) {
    QChar::Category category = c.category();
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Mark_SpacingCombining)
      continue;
    folded.append(c);
  }
  // Simple case folding keeps "ß"; full folding, as a reader expects, makes it "ss".
  return folded.toCaseFolded().replace(QChar(0xDF), QStringLiteral("ss"));
}

namespace {
// The folded form of UTF-8 text. Most rows are plain ASCII, where folding is
// lowering the letters: done on the bytes, then widened at once, without the
// decomposition, which costs several times more.
QString FoldUtf8(std::string text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return FoldForSearch(QString::fromStdString(text));
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

TTrackFilter::TTrackFilter(TTracklistModel* model, QObject* parent) : QSortFilterProxyModel(parent), FModel(model) {
  setSourceModel(model);
  setDynamicSortFilter(false);  // the model sorts; the filter only hides
  FColumns.resize(kColumnCount);
  std::iota(FColumns.begin(), FColumns.end(), 0);
  // A changed or removed row must not answer with an old search text; a
  // new row may reuse a removed row's address.
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { ForgetSearchTexts(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ForgetSearchTexts(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { ForgetSearchTexts(); });
  // While texts are being made ahead, new or moved rows are looked at again
  // (made rows are passed over quickly).
  auto restart = [this] { FPrepareNext = 0; };
  connect(model, &QAbstractItemModel::rowsInserted, this, restart);
  connect(model, &QAbstractItemModel::layoutChanged, this, restart);
  FPrepare.setInterval(0);
  connect(&FPrepare, &QTimer::timeout, this, &TTrackFilter::PrepareSomeRows);
}

void TTrackFilter::ForgetSearchTexts() {
  FSearchTexts.clear();
  FPrepareNext = 0;
}

void TTrackFilter::PrepareSearchTexts() {
  FPrepareNext = 0;
  FPrepare.start();
}

bool TTrackFilter::SearchTextsReady() const { return FSearchTexts.size() == static_cast<size_t>(FModel->rowCount()); }

void TTrackFilter::PrepareSomeRows() {
  // A slice short enough that scrolling and typing stay smooth.
  constexpr qint64 kSliceMs = 8;
  QElapsedTimer slice;
  slice.start();
  const int rows = FModel->rowCount();
  while (FPrepareNext < rows && !slice.hasExpired(kSliceMs))
    for (int i = 0; i < 64 && FPrepareNext < rows; ++i) SearchText(FModel->Row(FPrepareNext++));
  if (FPrepareNext >= rows) FPrepare.stop();
}

void TTrackFilter::SetText(const QString& text) {
  if (text == FText) return;
  FText = text;
  FFolded = FoldForSearch(text.trimmed());
  invalidateRowsFilter();
}

void TTrackFilter::SetColumns(std::vector<int> columns) {
  if (columns == FColumns) return;
  FColumns = std::move(columns);
  ForgetSearchTexts();
  if (IsActive()) invalidateRowsFilter();
}

const QString& TTrackFilter::SearchText(const TMyNodeData& row) const {
  auto found = FSearchTexts.find(&row);
  if (found != FSearchTexts.end()) return found->second;
  // The cells joined as UTF-8 first: one conversion a row, not one a cell.
  std::string text;
  for (int column : FColumns) {
    text += ColumnText(row, column);
    text += '\n';  // a match never spans two cells
  }
  return FSearchTexts.emplace(&row, FoldUtf8(std::move(text))).first->second;
}

bool TTrackFilter::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (!IsActive()) return true;
  return SearchText(FModel->Row(source_row)).contains(FFolded);
}

QVariant TTrackFilter::data(const QModelIndex& index, int role) const {
  if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.isValid()) {
    TRowColors colors = FModel->RowColorsOf(mapToSource(index).row(), index.row() % 2 == 0);
    return role == Qt::BackgroundRole ? colors.Background : colors.Text;
  }
  return QSortFilterProxyModel::data(index, role);
}
