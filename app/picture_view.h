#pragma once

// TPictureView: the viewer's picture area. The picture is drawn as large as
// the area allows with its aspect ratio kept, centred; a click opens it at
// full size in a small window of its own.

#include <QLabel>
#include <QPixmap>

class TPictureView : public QLabel {
  Q_OBJECT

 public:
  explicit TPictureView(QWidget* parent = nullptr);

  void SetPicture(const QPixmap& picture);
  void ClearPicture();
  bool HasPicture() const { return !FPicture.isNull(); }
  // The picture as loaded, before scaling.
  const QPixmap& Picture() const { return FPicture; }
  // The size the picture is drawn at now.
  QSize ShownSize() const;
  // Opens the picture at full size (scrollable when larger than the screen).
  void ShowFullSize();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateShownPicture();

  QPixmap FPicture;
};
