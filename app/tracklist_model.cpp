#include "app/tracklist_model.h"

#include <QCollator>
#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

#include "app/icon_provider.h"
#include "app/row_colors.h"
#include "app/vt_header.h"
#include "audiofile/audio_file.h"
#include "toolkit/program_info.h"
#include "toolkit/str_tools.h"

namespace {

// Indexed by TListColumn.
const TColumnSpec kColumns[kColumnCount] = {
    {0, 160, true},      // File Name
    {1, 120, true},      // Title
    {2, 90, true},       // Album
    {3, 90, true},       // Artist
    {4, 50, true},       // Year
    {5, 50, true},       // Genre
    {6, 40, true},       // Track
    {7, 50, false},      // Comment
    {8, 40, true},       // Bitrate
    {9, 50, false},      // Samplerate
    {10, 40, false},     // File size
    {11, 40, false},     // Time
    {14, 30, false},     // Version
    {15, 50, false},     // Channels
    {12, 50, false},     // Full path
    {13, 50, false},     // File Type
    {16, 50, false},     // Encoder
    {17, 50, true},      // Lyrics
    {18, 50, true},      // Image
};

// New rows reach the view in batches of this many, so that a long add
// shows its rows as it goes without one insertion per row.
constexpr size_t kInsertBatch = 500;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A row that could not be read outranks one that lacks the chosen tag.
TRowState StateOf(const TMyNodeData& node) {
  if (!node.StreamValid) return TRowState::Unreadable;
  if (!node.HasTag) return TRowState::NoChosenTag;
  return TRowState::Normal;
}

TRowColors ColorsOf(int row, const TMyNodeData& node) {
  return RowColors(QGuiApplication::palette(), StateOf(node), row % 2 == 0);
}

// The hint's last line says in words what the row's tint says in colour.
std::string StateHint(const TMyNodeData& node) {
  switch (StateOf(node)) {
    case TRowState::Unreadable: return "\rCould not be read at the last refresh.";
    case TRowState::NoChosenTag: return "\rHas no tag of the chosen kind.";
    case TRowState::Normal: break;
  }
  return {};
}

bool IsNumberColumn(int column) {
  switch (column) {
    case colTrack:
    case colYear:
    case colBitrate:
    case colSamplerate:
    case colFileSize:
    case colTime: return true;
    default: return false;
  }
}

// The text a column sorts by, or null for columns with number keys.
const std::string* TextKey(const TMyNodeData& n, int column) {
  switch (column) {
    case colFileName: return &n.FileName;
    case colTitle: return &n.Title;
    case colAlbum: return &n.Album;
    case colArtist: return &n.Artist;
    case colYear: return &n.Year;
    case colGenre: return &n.Genre;
    case colTrack: return &n.TrackText;
    case colComment: return &n.Comment;
    case colVersion: return &n.TagVersion;
    case colChannels: return &n.ChannelMode;
    case colFullPath: return &n.FullPath;
    case colEncoder: return &n.Encoder;
    default: return nullptr;
  }
}

// The number a column sorts by; File Type has no key, so every pair is equal.
int64_t NumberKey(const TMyNodeData& n, int column) {
  switch (column) {
    case colBitrate: return n.BitRate;
    case colSamplerate: return n.SampleRate;
    case colFileSize: return n.FileSizeKB;
    case colTime: return n.Duration;
    case colLyrics: return n.HasLyrics ? 1 : 0;
    case colImage: return n.HasPicture ? 1 : 0;
    default: return 0;
  }
}

int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Texts compare by the locale's case-sensitive collation.
QCollator TextCollator() {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseSensitive);
  return collator;
}

}  // namespace

const TColumnSpec& BuiltInColumn(int column) { return kColumns[column]; }

QString StatusText(int total, int selected) {
  return QStringLiteral("Total: %1 Selected: %2").arg(total).arg(selected);
}

QString SelectionTotalsText(uint64_t seconds, int64_t size_kb) {
  QString time = QStringLiteral("%1:%2:%3")
                     .arg(seconds / 3600)
                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  double megabytes = static_cast<double>(size_kb) / 1024.0;
  QString size = megabytes >= 1024.0 ? QStringLiteral("%1 GB").arg(megabytes / 1024.0, 0, 'f', 2)
                 : size_kb >= 1024   ? QStringLiteral("%1 MB").arg(megabytes, 0, 'f', 1)
                                     : QStringLiteral("%1 KB").arg(size_kb);
  return QStringLiteral("Time: %1  Size: %2").arg(time, size);
}

TTracklistModel::TTracklistModel(TAudioFile& audio, QObject* parent)
    : QAbstractTableModel(parent), FAudio(audio), FColumns(kColumnCount) {
  for (int c = 0; c < kColumnCount; ++c) {
    std::string_view name = ColumnName(c);
    FColumns[static_cast<size_t>(c)].Text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    FColumns[static_cast<size_t>(c)].Color = kWindowColor;
  }
}

int TTracklistModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TTracklistModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

TRowColors TTracklistModel::RowColorsOf(int row, bool even_stripe) const {
  return RowColors(QGuiApplication::palette(), StateOf(Row(row)), even_stripe);
}

Qt::ItemFlags TTracklistModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant TTracklistModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return FColumns[static_cast<size_t>(section)].Text;
  return {};
}

bool TTracklistModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount || role != Qt::EditRole)
    return false;
  FColumns[static_cast<size_t>(section)].Text = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

QString TTracklistModel::CellText(const TMyNodeData& row, int column) const {
  return Q(ColumnText(row, column));
}

std::string TTracklistModel::RowHint(const TMyNodeData& row) {
  TStrTools tools;
  std::string title = row.TrackText.empty() ? row.Title : row.TrackText + " - " + row.Title;
  return row.FileName + "\r" +                                                        //
         "Artist: " + row.Artist + "\r" +                                            //
         "Album: " + row.Album + "\r" +                                              //
         "Title: " + title + "\r" +                                                  //
         "Time/Size: " + row.DurationText + " sec / " + tools.FormatThousands(row.FileSizeKB, ".") +
         " Kb\r" +  //
         "Bitrate/Hz: " + std::to_string(row.BitRate) + " / " + std::to_string(row.SampleRate);
}

std::string TTracklistModel::LyricsHint(const TMyNodeData& row) const {
  static const std::string kNoLyrics = "No Lyrics.";
  if (!row.HasLyrics) return kNoLyrics;
  try {
    Load(row.FullPath);
  } catch (const std::exception& error) {
    NotifyUser(error.what());
    return kNoLyrics;
  }
  return FAudio.Tags.HasLyrics ? FAudio.Tags.Lyrics : kNoLyrics;
}

QVariant TTracklistModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const TMyNodeData& row = Row(index.row());
  int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return CellText(row, column);
    case Qt::DecorationRole:
      if (column == colFileName) return TIconProvider::ListIcon(RowIconIndex(row));
      if (column == colLyrics && row.HasLyrics) return TIconProvider::ListIcon(riLyrics);
      if (column == colImage && row.HasPicture) return TIconProvider::ListIcon(riPicture);
      return {};
    case Qt::BackgroundRole:
      return ColorsOf(index.row(), row).Background;
    case Qt::ForegroundRole:
      return ColorsOf(index.row(), row).Text;
    case Qt::TextAlignmentRole:
      return IsNumberColumn(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ToolTipRole: {
      if (column == colComment) return Q(row.Comment);
      // The hint's lines are CR-separated; tool tips here break lines at LF.
      std::string hint = column == colLyrics ? LyricsHint(row) : RowHint(row) + StateHint(row);
      return Q(hint).replace(u'\r', u'\n');
    }
    default:
      return {};
  }
}

void TTracklistModel::Load(const std::string& path) const {
  FAudio.FileName = path;
  FAudio.LoadFile();
}

void TTracklistModel::AppendRows(std::vector<TMyNodeData> rows) {
  if (rows.empty()) return;
  FRemoved.clear();
  int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  FRows.reserve(FRows.size() + rows.size());
  for (TMyNodeData& row : rows) FRows.push_back(std::make_unique<TMyNodeData>(std::move(row)));
  endInsertRows();
}

int TTracklistModel::AddFiles(const std::vector<std::string>& paths, const TProgressFn& progress) {
  std::vector<TMyNodeData> pending;
  int total = static_cast<int>(paths.size());
  int done = 0;
  for (const std::string& path : paths) {
    // An error part-way through a load is ignored: the file is taken when
    // its stream values had been read before it.
    try {
      Load(path);
    } catch (const std::exception&) {
    }
    if (FAudio.Stream.Valid) {
      pending.emplace_back();
      FillNode(pending.back(), FAudio);
    }
    ++done;
    if (pending.size() >= kInsertBatch) AppendRows(std::exchange(pending, {}));
    if (progress && !progress(done, total)) break;
  }
  AppendRows(std::move(pending));
  return done;
}

int TTracklistModel::RefreshAll(const TProgressFn& progress) {
  FRemoved.clear();
  int total = rowCount();
  int done = 0;
  // Rows refilled so far are repainted also when a load error ends the run.
  auto repaint = [&] {
    if (done > 0) emit dataChanged(index(0, 0), index(done - 1, kColumnCount - 1));
  };
  try {
    for (auto& row : FRows) {
      Load(row->FullPath);
      FillNode(*row, FAudio);
      ++done;
      if (progress && !progress(done, total)) break;
    }
  } catch (...) {
    repaint();
    throw;
  }
  repaint();
  return done;
}

void TTracklistModel::DeleteRows(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  FRemoved.clear();
  // From the last row to the first, one removal per run of adjacent rows.
  size_t i = 0;
  while (i < rows.size()) {
    int last = rows[i];
    int first = last;
    while (i + 1 < rows.size() && rows[i + 1] == first - 1) first = rows[++i];
    ++i;
    if (first < 0 || last >= rowCount()) continue;
    beginRemoveRows(QModelIndex(), first, last);
    for (int row = last; row >= first; --row) FRemoved.emplace_back(row, std::move(FRows[static_cast<size_t>(row)]));
    FRows.erase(FRows.begin() + first, FRows.begin() + last + 1);
    endRemoveRows();
  }
  // Removed from the bottom up; brought back from the top down.
  std::reverse(FRemoved.begin(), FRemoved.end());
}

void TTracklistModel::ClearList() {
  beginResetModel();
  // Clearing an empty list keeps what an earlier removal could bring back.
  if (!FRows.empty()) FRemoved.clear();
  FRemoved.reserve(FRemoved.size() + FRows.size());
  for (size_t i = 0; i < FRows.size(); ++i) FRemoved.emplace_back(static_cast<int>(i), std::move(FRows[i]));
  FRows.clear();
  endResetModel();
}

void TTracklistModel::UndoRemoval() {
  if (FRemoved.empty()) return;
  beginResetModel();
  // Each row goes back to its old place; places beyond the list's end (the
  // list shrank since) become the end.
  for (auto& [place, row] : FRemoved) {
    size_t at = std::min(static_cast<size_t>(place), FRows.size());
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  }
  FRemoved.clear();
  endResetModel();
}

uint64_t TTracklistModel::TotalDuration(const std::vector<int>& rows) const {
  uint64_t total = 0;
  for (int row : rows) total += Row(row).Duration;
  return total;
}

int64_t TTracklistModel::TotalSizeKB(const std::vector<int>& rows) const {
  int64_t total = 0;
  for (int row : rows) total += Row(row).FileSizeKB;
  return total;
}

void TTracklistModel::HeaderClick(int column) {
  if (column < 0 || column >= kColumnCount) return;
  if (column == FSortColumn)
    SortRows(column, FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
  else
    SortRows(column, Qt::AscendingOrder);
}

void TTracklistModel::SortRows(int column, Qt::SortOrder order) {
  FSortColumn = column;
  FSortOrder = order;
  size_t n = FRows.size();

  // The keys are taken from the rows once for this sort: collation keys for
  // texts, so a comparison is a plain byte compare instead of a locale
  // compare, and numbers; the comparisons then touch no row record.
  std::vector<QCollatorSortKey> texts;
  std::vector<int64_t> numbers;
  const bool textColumn = TextKey(TMyNodeData{}, column) != nullptr;
  if (textColumn) {
    QCollator collator = TextCollator();
    texts.reserve(n);
    for (const auto& row : FRows) texts.push_back(collator.sortKey(Q(*TextKey(*row, column))));
  }
  if (!textColumn || column == colTrack) {
    numbers.reserve(n);
    for (const auto& row : FRows) numbers.push_back(column == colTrack ? row->TrackNumber : NumberKey(*row, column));
  }
  auto compare = [&](size_t a, size_t b) -> int {
    if (column == colTrack && numbers[a] != 0 && numbers[b] != 0) return Sign(numbers[a] - numbers[b]);
    if (textColumn) return texts[a].compare(texts[b]);
    return Sign(numbers[a] - numbers[b]);
  };
  // Descending reverses the comparison, not the list, so equal rows keep
  // their order in both directions.
  bool descending = order == Qt::DescendingOrder;
  std::vector<size_t> sequence(n);
  std::iota(sequence.begin(), sequence.end(), size_t{0});
  std::stable_sort(sequence.begin(), sequence.end(), [&](size_t a, size_t b) {
    int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(n);
  std::vector<std::unique_ptr<TMyNodeData>> sorted;
  sorted.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    newRowOf[sequence[i]] = static_cast<int>(i);
    sorted.push_back(std::move(FRows[sequence[i]]));
  }
  FRows = std::move(sorted);
  // Selection and focus follow their rows.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.push_back(this->index(newRowOf[static_cast<size_t>(index.row())], index.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
