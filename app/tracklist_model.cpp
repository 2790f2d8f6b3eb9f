#include "app/tracklist_model.h"

#include <QCollator>
#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>
#include <utility>

#include "app/icon_provider.h"
#include "app/row_colors.h"
#include "app/vt_header.h"
#include "audiofile/audio_file.h"
#include "toolkit/error.h"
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

// What a row sorts by in one column, taken once per sort: a collation key
// for texts, so a comparison is a plain byte compare instead of a locale
// compare, and a number. Track has both: its numbers decide when both rows
// have one, its texts otherwise.
struct TSortKey {
  std::optional<QCollatorSortKey> Text;
  int64_t Number = 0;
};

TSortKey SortKeyOf(const TMyNodeData& row, int column, const QCollator& collator) {
  TSortKey key;
  if (const std::string* text = TextKey(row, column)) key.Text = collator.sortKey(Q(*text));
  key.Number = column == colTrack ? row.TrackNumber : NumberKey(row, column);
  return key;
}

int CompareKeys(const TSortKey& a, const TSortKey& b, int column) {
  if (column == colTrack && a.Number != 0 && b.Number != 0) return Sign(a.Number - b.Number);
  if (a.Text && b.Text) return a.Text->compare(*b.Text);
  return Sign(a.Number - b.Number);
}

// Descending reverses the comparison, not the list, so equal rows keep
// their order in both directions.
auto SortsBefore(int column, Qt::SortOrder order) {
  return [column, descending = order == Qt::DescendingOrder](const TSortKey& a, const TSortKey& b) {
    int c = CompareKeys(a, b, column);
    return descending ? c > 0 : c < 0;
  };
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

TLoadOptions TTracklistModel::LoadOptions() const {
  TLoadOptions options;
  options.PreferredTag = FAudio.PreferredTag;
  options.ReadPictures = false;
  return options;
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

void TTracklistModel::InsertRows(std::vector<TMyNodeData> rows) {
  const size_t old = FRows.size();
  AppendRows(std::move(rows));
  const size_t n = FRows.size();
  if (FSortColumn < 0 || n == old) return;
  // The new rows, appended at the end, move to their places in one
  // relayout. Sorted among themselves first (stable), each then goes after
  // the old rows that do not sort after it: a binary search over the old
  // rows, which are in order already, so a batch costs a few comparisons
  // per new row rather than a sort of the whole list.
  QCollator collator = TextCollator();
  auto before = SortsBefore(FSortColumn, FSortOrder);
  std::vector<TSortKey> keys;
  keys.reserve(n - old);
  for (size_t i = old; i < n; ++i) keys.push_back(SortKeyOf(*FRows[i], FSortColumn, collator));
  std::vector<size_t> added(n - old);
  std::iota(added.begin(), added.end(), old);
  std::stable_sort(added.begin(), added.end(), [&](size_t a, size_t b) { return before(keys[a - old], keys[b - old]); });

  std::vector<size_t> sequence;
  sequence.reserve(n);
  size_t nextOld = 0;
  for (size_t a : added) {
    const TSortKey& key = keys[a - old];
    size_t low = nextOld;
    size_t high = old;
    while (low < high) {
      size_t middle = low + (high - low) / 2;
      if (before(key, SortKeyOf(*FRows[middle], FSortColumn, collator)))
        high = middle;
      else
        low = middle + 1;
    }
    for (; nextOld < low; ++nextOld) sequence.push_back(nextOld);
    sequence.push_back(a);
  }
  for (; nextOld < old; ++nextOld) sequence.push_back(nextOld);
  // Rows that all sort after the old ones are in place already.
  if (!std::is_sorted(sequence.begin(), sequence.end())) ApplyOrder(sequence);
}

int TTracklistModel::AddLoaded(const std::vector<TLoadResult>& results) {
  std::vector<TMyNodeData> rows;
  for (const TLoadResult& result : results) {
    // An error part-way through a load is ignored: the file is taken when
    // its stream values had been read before it.
    if (result.Stream.Valid) FillNode(rows.emplace_back(), result);
  }
  int added = static_cast<int>(rows.size());
  InsertRows(std::move(rows));
  return added;
}

namespace {

// A feed for the loading pool over a list of paths.
TLoadFeed FeedOf(const std::vector<std::string>& paths) {
  return [&paths](const TLoadAdd& add) {
    for (const std::string& path : paths)
      if (!add(path)) return;
  };
}

}  // namespace

int TTracklistModel::AddFiles(const std::vector<std::string>& paths, const TProgressFn& progress) {
  TLoadPool pool(LoadOptions(), FeedOf(paths));
  std::vector<TLoadResult> pending;
  int total = static_cast<int>(paths.size());
  int done = 0;
  while (std::optional<TLoadResult> result = pool.Next()) {
    pending.push_back(std::move(*result));
    ++done;
    if (pending.size() >= kInsertBatch) AddLoaded(std::exchange(pending, {}));
    if (progress && !progress(done, total)) break;
  }
  AddLoaded(pending);
  return done;
}

std::vector<std::string> TTracklistModel::BeginRefill() {
  FRemoved.clear();
  FRefill.clear();
  FRefillNext = 0;
  std::vector<std::string> paths;
  paths.reserve(FRows.size());
  for (const auto& row : FRows) {
    FRefill.push_back(row.get());
    paths.push_back(row->FullPath);
  }
  return paths;
}

size_t TTracklistModel::RefillNext(const std::vector<TLoadResult>& results) {
  size_t done = 0;
  for (const TLoadResult& result : results) {
    if (FRefillNext >= FRefill.size()) break;
    FillNode(*FRefill[FRefillNext++], result);
    ++done;
  }
  // A sort since the refill began may have moved its rows anywhere.
  if (done > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
  return done;
}

int TTracklistModel::RefreshAll(const TProgressFn& progress) {
  std::vector<std::string> paths = BeginRefill();
  TLoadPool pool(LoadOptions(), FeedOf(paths));
  std::vector<TLoadResult> pending;
  int total = static_cast<int>(paths.size());
  int done = 0;
  while (std::optional<TLoadResult> result = pool.Next()) {
    // A load that failed with an error ends the refresh at its row, which
    // keeps its values; the rows before it are refilled and repainted.
    if (!result->Error.empty()) {
      RefillNext(pending);
      EndRefill();
      throw TVelloranError(result->Error);
    }
    pending.push_back(std::move(*result));
    ++done;
    if (pending.size() >= kInsertBatch) RefillNext(std::exchange(pending, {}));
    if (progress && !progress(done, total)) break;
  }
  RefillNext(pending);
  EndRefill();
  return done;
}

void TTracklistModel::DeleteRows(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  FRemoved.clear();
  EndRefill();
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
  EndRefill();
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
  EndRefill();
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
  // The keys are taken from the rows once for this sort; the comparisons
  // then touch no row record.
  QCollator collator = TextCollator();
  std::vector<TSortKey> keys;
  keys.reserve(n);
  for (const auto& row : FRows) keys.push_back(SortKeyOf(*row, column, collator));
  auto before = SortsBefore(column, order);
  std::vector<size_t> sequence(n);
  std::iota(sequence.begin(), sequence.end(), size_t{0});
  std::stable_sort(sequence.begin(), sequence.end(), [&](size_t a, size_t b) { return before(keys[a], keys[b]); });
  ApplyOrder(sequence);
}

void TTracklistModel::ApplyOrder(const std::vector<size_t>& sequence) {
  size_t n = FRows.size();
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
