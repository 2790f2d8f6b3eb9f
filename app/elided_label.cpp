#include "app/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace {
// Room for a few characters and the ellipsis: the least a line may shrink to.
constexpr int kMinimumCharacters = 4;
}  // namespace

TElidedLabel::TElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), FMode(mode) {
  setTextFormat(Qt::PlainText);  // tag texts are never markup
  setWordWrap(false);
  // The layout gives the line whatever width is left; its text never decides it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TElidedLabel::SetFullText(const QString& text) {
  FFullText = text;
  UpdateShownText();
}

QSize TElidedLabel::minimumSizeHint() const {
  QFontMetrics metrics(font());
  return {metrics.averageCharWidth() * kMinimumCharacters, metrics.height()};
}

QSize TElidedLabel::sizeHint() const { return minimumSizeHint(); }

void TElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateShownText();
}

void TElidedLabel::UpdateShownText() {
  QFontMetrics metrics(font());
  int room = contentsRect().width();
  QString shown = metrics.horizontalAdvance(FFullText) <= room ? FFullText : metrics.elidedText(FFullText, FMode, room);
  QLabel::setText(shown);
  setToolTip(shown == FFullText ? QString() : FFullText);
}
