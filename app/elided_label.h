#pragma once

// TElidedLabel: a one-line label that never asks for more width than it is
// given. Text that does not fit is shortened with an ellipsis (in the middle
// for paths, whose both ends matter; at the end for other text), and the
// whole text becomes the tool tip. So a long folder name shortens the line
// instead of widening the window.

#include <QLabel>

class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  QString FullText() const { return FFullText; }
  // The label shows less than its full text.
  bool IsElided() const { return text() != FFullText; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateShownText();

  Qt::TextElideMode FMode;
  QString FFullText;
};
