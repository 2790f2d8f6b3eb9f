/*
 * Shows a fixed-size About box on a white background. It holds a clickable picture, the program's
 * name in large red type, a build line, a homepage link and a Close button. The constructor only
 * lays the widgets out. Fill must then be called to give them their text. The picture and the link
 * both open the address that the link label holds at the moment of the click, which is whatever
 * Fill last set.
 */
#include "app/form_about.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <functional>

#include "app/icon_provider.h"

namespace {

// A label that reports clicks, for the picture and the link.
class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Empty by default: a label with no callback behaves as a plain QLabel.
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // The callback runs after QLabel's own handling, for whichever mouse button was released.
    if (OnClick) OnClick();
  }
};

}  // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAbout"));
  setFixedSize(532, 363);
  // A fixed box: no maximise button, no resize grip.
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
  setSizeGripEnabled(false);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* picture = new TClickLabel;
  // The 160-pixel image is centred in a boxed 180-pixel square, which leaves a 10-pixel margin on
  // each side.
  picture->setPixmap(TIconProvider::Icon(QStringLiteral("velloran")).pixmap(160, 160));
  picture->setFrameShape(QFrame::Box);
  picture->setAlignment(Qt::AlignCenter);
  picture->setFixedSize(180, 180);
  picture->setCursor(Qt::PointingHandCursor);
  picture->OnClick = [this] { label_homepageClick(); };

  LabelName = new QLabel;
  LabelName->setObjectName(QStringLiteral("LabelName"));
  LabelName->setStyleSheet(QStringLiteral("font-family: Verdana; font-size: 28pt; font-weight: bold; color: #D70005;"));
  LabelBuild = new QLabel;
  LabelBuild->setObjectName(QStringLiteral("LabelBuild"));

  auto* link = new TClickLabel;
  link->setObjectName(QStringLiteral("label_homepage"));
  // Plain text, so the homepage string is shown literally and is the exact text that the click
  // turns into a URL.
  link->setTextFormat(Qt::PlainText);
  link->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
  link->setCursor(Qt::PointingHandCursor);
  link->OnClick = [this] { label_homepageClick(); };
  label_homepage = link;

  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("btOK"));
  close->setDefault(true);
  // Close accepts the dialog; the caller runs the box with exec and gets control back afterwards.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(20, 20, 20, 16);
  grid->setHorizontalSpacing(20);
  // The picture spans rows 0 to 4 of column 0, and the name and build lines span columns 1 and 2.
  // Row 3 stretches to push Close to the bottom, and column 2 takes the spare width.
  grid->addWidget(picture, 0, 0, 5, 1, Qt::AlignTop);
  grid->addWidget(LabelName, 0, 1, 1, 2);
  grid->addWidget(LabelBuild, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Homepage:")), 2, 1);
  grid->addWidget(label_homepage, 2, 2);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);
  grid->addWidget(close, 4, 2, Qt::AlignRight | Qt::AlignBottom);
}

void TFormAbout::Fill(const QString& title, const QString& date, const QString& homepage, const QString& build) {
  setWindowTitle(QStringLiteral("About: ") + title);
  LabelName->setText(title);
  // Both values are substituted in one arg call, so a % sign inside the build text cannot be taken
  // for the date's placeholder.
  LabelBuild->setText(QStringLiteral("Build: %1 Date: %2").arg(build, date));
  label_homepage->setText(homepage);
}

// The address is read back from the label's text rather than stored separately.
void TFormAbout::label_homepageClick() { QDesktopServices::openUrl(QUrl(label_homepage->text())); }
