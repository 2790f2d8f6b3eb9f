/*
 * Keeps the picture as loaded and shows a copy scaled to the label's room, made again on each
 * resize. A left click opens the unscaled picture in a scrollable dialog that deletes itself on
 * close.
 */
#include "app/picture_view.h"

#include <QDialog>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

TPictureView::TPictureView(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setScaledContents(false);  // scaled here, keeping the aspect ratio
  // With the Ignored policy the shown pixmap does not set the label's size, so the layout decides
  // the room.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TPictureView::SetPicture(const QPixmap& picture) {
  FPicture = picture;
  setCursor(FPicture.isNull() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  setToolTip(FPicture.isNull() ? QString()
                               : tr("%1 × %2 pixels; click to see it at full size").arg(FPicture.width()).arg(FPicture.height()));
  UpdateShownPicture();
}

void TPictureView::ClearPicture() { SetPicture(QPixmap()); }

// Empty when no scaled copy is shown, whether there is no picture or no room.
QSize TPictureView::ShownSize() const { return pixmap().isNull() ? QSize() : pixmap().size(); }

void TPictureView::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateShownPicture();
}

void TPictureView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && HasPicture()) ShowFullSize();
  QLabel::mouseReleaseEvent(event);
}

void TPictureView::UpdateShownPicture() {
  QSize room = contentsRect().size();
  if (FPicture.isNull() || room.isEmpty()) {
    clear();
    return;
  }
  // A small cover is not blown up beyond twice its size, where it only blurs.
  QSize target = FPicture.size().scaled(room, Qt::KeepAspectRatio).boundedTo(FPicture.size() * 2);
  setPixmap(FPicture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPictureView::ShowFullSize() {
  if (!HasPicture()) return;
  auto* dialog = new QDialog(window());
  dialog->setObjectName(QStringLiteral("PictureFullSize"));
  dialog->setWindowTitle(tr("Picture (%1 × %2)").arg(FPicture.width()).arg(FPicture.height()));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* image = new QLabel;
  image->setPixmap(FPicture);
  auto* scroll = new QScrollArea;
  scroll->setWidget(image);
  scroll->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  // The frame lets a small picture fit without scroll bars; a picture larger than 1024×768
  // scrolls.
  QSize frame(scroll->frameWidth() * 2 + 2, scroll->frameWidth() * 2 + 2);
  dialog->resize((FPicture.size() + frame).boundedTo(QSize(1024, 768)));
  dialog->show();
}
