#pragma once

// TTrackFilter: the tracklist as the view shows it: every row, or only the
// rows whose shown cells contain the filter text. Letter case and accents do
// not count ("beyonce" finds "Beyoncé"). The rows keep the model's order;
// sorting stays the model's own.
//
// Each row's search text (its cells, folded) is made once and kept until the
// row changes, so a keystroke over 100 000 rows is a plain substring search.
// They are made when first needed, or ahead of the first keystroke while the
// window is idle once the user turns to the filter box (PrepareSearchTexts),
// and not at all for a user who never filters.

#include <QSortFilterProxyModel>
#include <QTimer>
#include <unordered_map>
#include <vector>

class TTracklistModel;
struct TMyNodeData;

class TTrackFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit TTrackFilter(TTracklistModel* model, QObject* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return FText; }
  bool IsActive() const { return !FFolded.isEmpty(); }
  // The columns whose texts are searched (the shown ones).
  void SetColumns(std::vector<int> columns);
  // Makes the search texts of every row in slices of a few milliseconds
  // while the event loop is idle.
  void PrepareSearchTexts();
  // Every row's search text is made.
  bool SearchTextsReady() const;

  // Row stripes and state colours follow the shown row numbers.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  const QString& SearchText(const TMyNodeData& row) const;
  void ForgetSearchTexts();
  void PrepareSomeRows();

  TTracklistModel* FModel;
  QString FText;
  QString FFolded;
  std::vector<int> FColumns;
  mutable std::unordered_map<const TMyNodeData*, QString> FSearchTexts;
  QTimer FPrepare;      // runs PrepareSomeRows while rows are left
  int FPrepareNext = 0;  // the model row it looks at next
};

// Text with letter case and accents taken out, for matching.
QString FoldForSearch(const QString& text);
