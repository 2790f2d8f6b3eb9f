/*
 * Builds the panel that shows one tracklist row: a horizontal splitter holding five elided text
 * lines, a read-only lyrics box and a picture view, over a left-to-right gradient background.
 * UpdateViewer always clears first, then fills the picture and lyrics from one load of the row's
 * file into the caller's TAudioFile, and fills the five lines from the row's stored values.
 * Dragged items carrying URLs are accepted, and the files taken from a drop are passed on through
 * the FilesDropped signal.
 */
#include "app/viewer_panel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>
#include <exception>

#include "app/elided_label.h"
#include "app/file_drop.h"
#include "app/icon_provider.h"
#include "app/node_data.h"
#include "app/picture_view.h"
#include "app/row_colors.h"
#include "toolkit/path_parts.h"
#include "toolkit/program_info.h"
#include "toolkit/str_tools.h"

namespace {

const QString kEmptyTop = QStringLiteral("- - - -");
const QString kEmptyBottom = QStringLiteral("... ...");

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Paths keep both ends (the drive or share and the file's own name) and
// lose their middle; other lines lose their end.
TElidedLabel* MakeLine(const QString& name, int pointDelta, bool bold, Qt::TextElideMode mode) {
  auto* label = new TElidedLabel(mode);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = label->font();
  font.setPointSize(font.pointSize() + pointDelta);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

TViewerPanel::TViewerPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PanelViewer"));
  setAcceptDrops(true);

  auto* info = new QWidget;
  auto* infoLayout = new QHBoxLayout(info);
  infoLayout->setContentsMargins(6, 6, 6, 6);
  auto* mark = new QLabel;
  mark->setPixmap(TIconProvider::Icon(QStringLiteral("velloran")).pixmap(32, 32));
  mark->setAlignment(Qt::AlignTop);
  infoLayout->addWidget(mark, 0, Qt::AlignTop);

  auto* lines = new QVBoxLayout;
  lines->setSpacing(1);
  FLines[0] = MakeLine(QStringLiteral("lbv_Tag_01"), 2, true, Qt::ElideRight);
  FLines[1] = MakeLine(QStringLiteral("lbv_Tag_02"), 1, false, Qt::ElideRight);
  FLines[2] = MakeLine(QStringLiteral("lbv_Tag_03"), 0, false, Qt::ElideRight);
  FLines[3] = MakeLine(QStringLiteral("lbv_Tag_04"), 0, true, Qt::ElideMiddle);
  FLines[4] = MakeLine(QStringLiteral("lbv_Tag_05"), 0, false, Qt::ElideMiddle);
  for (int i = 0; i < 5; ++i) {
    if (i == 3) {
      // The file name line carries a small file icon.
      auto* row = new QHBoxLayout;
      auto* icon = new QLabel;
      icon->setPixmap(TIconProvider::Icon(QStringLiteral("file")).pixmap(16, 16));
      row->addWidget(icon);
      row->addWidget(FLines[i], 1);
      lines->addLayout(row);
    } else {
      lines->addWidget(FLines[i]);
    }
  }
  // The stretch keeps the five lines packed at the top when the panel is taller than they need.
  lines->addStretch(1);
  infoLayout->addLayout(lines, 1);

  auto* lyricsBox = new QGroupBox(QStringLiteral("Track Lyrics"));
  auto* lyricsLayout = new QVBoxLayout(lyricsBox);
  lyricsLayout->setContentsMargins(4, 2, 4, 4);
  FLyrics = new QPlainTextEdit;
  FLyrics->setObjectName(QStringLiteral("edvLyrics"));
  FLyrics->setReadOnly(true);
  FLyrics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lyricsLayout->addWidget(FLyrics);

  auto* imageBox = new QGroupBox(QStringLiteral("Image"));
  auto* imageLayout = new QVBoxLayout(imageBox);
  imageLayout->setContentsMargins(4, 2, 4, 4);
  FImage = new TPictureView;
  FImage->setObjectName(QStringLiteral("edvIMG"));
  FImage->setFrameShape(QFrame::Panel);
  FImage->setFrameShadow(QFrame::Sunken);
  imageLayout->addWidget(FImage);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(info);
  splitter->addWidget(lyricsBox);
  splitter->addWidget(imageBox);
  // The 3:2:1 factors share out growth when the panel is resized; setSizes only sets the starting
  // widths.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setStretchFactor(2, 1);
  splitter->setSizes({380, 190, 100});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  setMinimumHeight(107);

  // This must come last: ClearViewer uses FImage, FLyrics and every FLines entry, which are null
  // until created above.
  ClearViewer();
}

void TViewerPanel::ClearViewer() {
  FImage->ClearPicture();
  FLyrics->clear();
  FLines[0]->SetFullText(kEmptyTop);
  FLines[1]->SetFullText(kEmptyTop);
  for (int i = 2; i < 5; ++i) FLines[i]->SetFullText(kEmptyBottom);
}

void TViewerPanel::ShowPicture(const QString& path) {
  // A file that cannot be decoded leaves the picture view as ClearViewer left it, with nothing
  // shown.
  QImageReader reader(path);
  QImage image = reader.read();
  if (!image.isNull()) FImage->SetPicture(QPixmap::fromImage(image));
}

void TViewerPanel::UpdateViewer(const TMyNodeData& row, TAudioFile& audio) {
  // Clearing first means a picture or lyrics from the previously shown row never remains when this
  // row has none, or when the load throws.
  ClearViewer();
  if (row.HasPicture || row.HasLyrics) {
    // One load serves both the picture and the lyrics. An error is shown
    // and the lines are filled all the same.
    try {
      // This overwrites the shared TAudioFile's FileName and loaded values, so the caller must not
      // rely on what it held before.
      audio.FileName = row.FullPath;
      audio.LoadFile();
      if (row.HasPicture) {
        std::string picture = audio.ExtractPicture();
        if (!picture.empty()) ShowPicture(Q(picture));
      }
      // Lyrics are shown only when the row's stored HasLyrics flag is set, even if the file has
      // gained lyrics since the row was filled.
      if (row.HasLyrics) FLyrics->setPlainText(Q(audio.Tags.Lyrics));
    } catch (const std::exception& error) {
      NotifyUser(error.what());
    }
  }
  TStrTools tools;
  QString size = Q(tools.FormatThousands(row.FileSizeKB, "."));
  FLines[0]->SetFullText(Q(row.Artist + " - " + row.Title));
  FLines[1]->SetFullText(Q(row.Album + ", Track: " + row.TrackText + "   [Time: " + row.DurationText + "]"));
  FLines[2]->SetFullText(Q(row.Year + "  " + row.Genre + " (") + QString::number(row.BitRate) +
                     QStringLiteral(" kb/s,  ") + size + QStringLiteral(" Kb)"));
  FLines[3]->SetFullText(Q(row.FileName));
  FLines[4]->SetFullText(Q(FolderOf(row.FullPath)));
}

// Lines are numbered from 1; any number outside 1 to 5 gives an empty string rather than an
// out-of-range read.
QString TViewerPanel::LineText(int line) const { return line >= 1 && line <= 5 ? FLines[line - 1]->FullText() : QString(); }

QString TViewerPanel::ShownLineText(int line) const { return line >= 1 && line <= 5 ? FLines[line - 1]->text() : QString(); }

QString TViewerPanel::LyricsText() const { return FLyrics->toPlainText(); }

bool TViewerPanel::HasPicture() const { return FImage->HasPicture(); }

void TViewerPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().topRight());
  gradient.setColorAt(0, ViewerGradientStart(palette()));
  gradient.setColorAt(1, ViewerGradientEnd(palette()));
  painter.fillRect(rect(), gradient);
}

void TViewerPanel::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag with URLs is accepted here. The files are picked out only on drop, and the signal is
  // sent only when at least one remains.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TViewerPanel::dropEvent(QDropEvent* event) {
  QStringList paths = TakeDroppedFiles(event);
  if (!paths.isEmpty()) emit FilesDropped(paths);
}
