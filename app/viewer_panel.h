#pragma once

// TViewerPanel: the panel under the tracklist that shows the focused row:
// five lines of its values, its lyrics and its picture, read from the file
// when the focus moves there. It is also where files dropped from a file
// manager are taken in.

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class TElidedLabel;
class TPictureView;
class TAudioFile;
struct TMyNodeData;

class TViewerPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TViewerPanel(QWidget* parent = nullptr);

  // Placeholders in the lines, no lyrics, no picture.
  void ClearViewer();
  // Shows a row: its picture and lyrics loaded from its file now, the five
  // lines from the row's own values (so a vanished file still shows them).
  void UpdateViewer(const TMyNodeData& row, TAudioFile& audio);

  QString LineText(int line) const;       // 1 to 5: the whole text
  QString ShownLineText(int line) const;  // what fits, shortened with an ellipsis
  QString LyricsText() const;
  bool HasPicture() const;
  TPictureView* PictureView() const { return FImage; }

 signals:
  void FilesDropped(const QStringList& paths);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowPicture(const QString& path);

  TElidedLabel* FLines[5] = {};
  QPlainTextEdit* FLyrics = nullptr;
  TPictureView* FImage = nullptr;
};
