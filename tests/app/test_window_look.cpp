/*
 * Checks the window's look: elided long paths in the viewer panel, picture scaling, row colours
 * and the filter box placeholder under light and dark palettes, the contrast-ratio helper, column
 * alignment, row-state hints and default column widths. DarkPalette and LightPalette build the two
 * palettes the colour tests compare, and DeepCopy puts a fixture under a folder path long enough
 * to need shortening. The colour checks call RowColors, PlaceholderColor and ViewerGradientEnd
 * with a palette passed in, so they need no window; the path and filter tests build a full
 * TFormMain.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "audiofile/audio_file.h"
#include "app/node_data.h"
#include "app/picture_view.h"
#include "app/row_colors.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "app/viewer_panel.h"
#include "support/test_support.h"
#include "window_support.h"

namespace {

namespace fs = std::filesystem;

// Sets only the roles the colour helpers and the filter box read here; all other roles keep their
// QPalette defaults.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::AlternateBase, QColor(0x28, 0x28, 0x28));
  dark.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
  dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
  dark.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
  return dark;
}

// A white base with black text, the palette under which the fixed colours in
// LightPaletteKeepsTheClassicColours apply.
QPalette LightPalette() {
  QPalette light;
  light.setColor(QPalette::Base, Qt::white);
  light.setColor(QPalette::Text, Qt::black);
  return light;
}

// A folder path of about 300 characters with the fixture copied into it.
std::string DeepCopy(const test::TempDir& dir, const std::string& fixture) {
  fs::path folder = dir.Path();
  // Six folders of 45 letters each, the first all 'a' and the last all 'f', add 270 characters
  // plus separators to the temporary path.
  for (int i = 0; i < 6; ++i) folder /= std::string(45, static_cast<char>('a' + i));
  fs::create_directories(folder);
  fs::path file = folder / fs::path(fixture).filename();
  fs::copy_file(fixture, file);
  return file.string();
}

TEST(WindowLook, LongPathsShortenTheViewerLinesAndNeverWidenTheWindow) {
  test::TempDir dir;
  std::string path = DeepCopy(dir, test::Fixture("foundation/v1v2.mp3"));
  // Confirms the path really is long before the test relies on it.
  ASSERT_GT(path.size(), 290u);
  TFormMain window;
  window.show();
  QApplication::processEvents();
  // The size is taken after showing the window and processing events, so the later comparison sees
  // only changes caused by loading.
  const QSize before = window.size();
  window.AddPaths({QString::fromStdString(path)});
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), 1);
  // Selecting the row fills the viewer panel with that row's values.
  window.List()->setCurrentIndex(window.List()->ViewIndex(0));
  QApplication::processEvents();

  EXPECT_EQ(window.size(), before);
  TViewerPanel* viewer = window.Viewer();
  QString folder = QString::fromStdString(fs::path(path).parent_path().string() + "/");
  // Viewer entry 5 holds the full folder with a trailing slash, while ShownLineText returns what
  // fits on screen.
  EXPECT_EQ(viewer->LineText(5), folder);
  QString shown = viewer->ShownLineText(5);
  EXPECT_LT(shown.size(), folder.size());
  // U+2026 is the ellipsis character that marks where text was cut.
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  // The middle goes: the start of the path and the last folder stay.
  EXPECT_TRUE(shown.startsWith(folder.left(3)));
  // The last folder is all 'f', so the shown text ends with its last two letters and the slash.
  EXPECT_TRUE(shown.endsWith(QStringLiteral("ff/")));
  // The viewer's preferred width fits within the window, so the panel does not push the window
  // wider.
  EXPECT_LE(viewer->sizeHint().width(), window.width());
}

TEST(WindowLook, PicturesKeepTheirAspectRatio) {
  struct Case {
    // Source picture size, widget size and expected drawn size.
    QSize picture, area, shown;
  } cases[] = {
      {{300, 300}, {225, 80}, {80, 80}},
      {{600, 300}, {200, 200}, {200, 100}},
      {{100, 400}, {300, 200}, {50, 200}},
      {{40, 40}, {300, 300}, {80, 80}},  // small covers grow at most twofold
  };
  for (const Case& c : cases) {
    TPictureView view;
    // Without a frame, the whole widget area is available for the picture.
    view.setFrameShape(QFrame::NoFrame);
    view.resize(c.area);
    QPixmap picture(c.picture);
    picture.fill(Qt::darkBlue);
    view.SetPicture(picture);
    // The scale is the smaller of the width and height ratios, capped at 2. For example, 300x300
    // into 225x80 gives min(0.75, 0.27), so 80x80; 40x40 into 300x300 would scale by 7.5 but stops
    // at 80x80.
    EXPECT_EQ(view.ShownSize(), c.shown) << c.picture.width() << "x" << c.picture.height();
    // Only the drawn picture is scaled; the stored pixmap keeps its size.
    EXPECT_EQ(view.Picture().size(), c.picture);
  }
}

TEST(WindowLook, RowColoursAreReadableUnderLightAndDarkPalettes) {
  const TRowState states[] = {TRowState::Normal, TRowState::NoChosenTag, TRowState::Unreadable};
  for (const QPalette& palette : {LightPalette(), DarkPalette()}) {
    for (TRowState state : states)
      for (bool even : {true, false}) {
        // Every state, on both row parities, under each palette.
        TRowColors colors = RowColors(palette, state, even);
        // Text against its background must reach a contrast ratio of 4.5.
        EXPECT_GE(ContrastRatio(colors.Text, colors.Background), 4.5)
            << colors.Background.name().toStdString() << " under " << palette.color(QPalette::Base).name().toStdString();
      }
    // The three states stay apart from each other.
    EXPECT_NE(RowColors(palette, TRowState::Normal, true).Background, RowColors(palette, TRowState::NoChosenTag, true).Background);
    EXPECT_NE(RowColors(palette, TRowState::NoChosenTag, true).Background, RowColors(palette, TRowState::Unreadable, true).Background);
  }
  // The filter box's placeholder reads on the base under both.
  for (const QPalette& palette : {LightPalette(), DarkPalette()}) {
    const QColor base = palette.color(QPalette::Base);
    // The placeholder must reach 3.0 yet stay below the contrast of the text, so it reads as
    // weaker than typed text.
    EXPECT_GE(ContrastRatio(PlaceholderColor(palette), base), 3.0) << base.name().toStdString();
    EXPECT_LT(ContrastRatio(PlaceholderColor(palette), base), ContrastRatio(palette.color(QPalette::Text), base));
  }
  // A dark palette gives dark rows, not light rows under light text.
  EXPECT_LT(RowColors(DarkPalette(), TRowState::NoChosenTag, false).Background.lightness(), 110);
  EXPECT_TRUE(IsDarkPalette(DarkPalette()));
  EXPECT_FALSE(IsDarkPalette(LightPalette()));
}

TEST(WindowLook, FilterBoxPlaceholderReadsUnderADarkPalette) {
  TFormMain window;
  // The placeholder colour under the default palette, kept for comparison after the reset.
  const QColor light_placeholder = window.FilterBox()->palette().color(QPalette::PlaceholderText);
  // The palette set on the window reaches the filter box as a child widget.
  window.setPalette(DarkPalette());
  const QPalette box = window.FilterBox()->palette();
  EXPECT_EQ(box.color(QPalette::Base), DarkPalette().color(QPalette::Base));
  EXPECT_GE(ContrastRatio(box.color(QPalette::PlaceholderText), box.color(QPalette::Base)), 3.0);
  window.setPalette(QPalette());
  // Returning to a default palette restores the original placeholder, so the dark adjustment does
  // not stick.
  EXPECT_EQ(window.FilterBox()->palette().color(QPalette::PlaceholderText), light_placeholder);
}

TEST(WindowLook, LightPaletteKeepsTheClassicColours) {
  struct Case {
    TRowState state;
    bool even;
    QColor expected;
  } cases[] = {
      {TRowState::Normal, true, QColor(0xFF, 0xFF, 0xFF)},      {TRowState::Normal, false, QColor(0xF8, 0xF8, 0xF8)},
      {TRowState::NoChosenTag, true, QColor(0xFF, 0xE1, 0xE1)}, {TRowState::NoChosenTag, false, QColor(0xFF, 0xD5, 0xD5)},
      {TRowState::Unreadable, true, QColor(0xFF, 0xE8, 0xFF)},  {TRowState::Unreadable, false, QColor(0xFF, 0xDD, 0xFF)},
  };
  // These are the same values the model shows in RowColoursByRowNumberAndFlags, here obtained from
  // RowColors directly.
  for (const Case& c : cases) EXPECT_EQ(RowColors(LightPalette(), c.state, c.even).Background, c.expected);
  EXPECT_EQ(ViewerGradientEnd(LightPalette()), QColor(0xFC, 0xEB, 0xB6));
  EXPECT_NE(ViewerGradientEnd(DarkPalette()), QColor(0xFC, 0xEB, 0xB6));
  // Under the dark palette, the gradient end changes and is dark, below half lightness.
  EXPECT_LT(ViewerGradientEnd(DarkPalette()).lightness(), 128);
}

TEST(WindowLook, ContrastRatioOfKnownPairs) {
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 0.001);
  // The ratio runs from 1 for equal colours to 21 for black on white; mid grey 0x77 on white gives
  // 4.48, just under the 4.5 required above.
  EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.02);
}

TEST(WindowLook, NumberColumnsAlignRightAndRowStatesAreNamedInTheHint) {
  TAudioFile audio;
  TTracklistModel model(audio);
  TMyNodeData good;
  good.FileName = "a.mp3";
  good.StreamValid = true;
  good.HasTag = true;
  TMyNodeData untagged = good;
  untagged.HasTag = false;
  TMyNodeData unreadable = good;
  unreadable.StreamValid = false;
  // Three rows that differ only in state: tagged, untagged and unreadable.
  model.AppendRows({good, untagged, unreadable});
  for (int column : {colTrack, colYear, colBitrate, colSamplerate, colFileSize, colTime})
    EXPECT_EQ(model.index(0, column).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter)) << column;
  // Text columns return no alignment, so the view's default applies.
  EXPECT_FALSE(model.index(0, colTitle).data(Qt::TextAlignmentRole).isValid());
  auto hint = [&](int row) { return model.index(row, colTitle).data(Qt::ToolTipRole).toString(); };
  // A normal row's hint names no state.
  EXPECT_FALSE(hint(0).contains("chosen kind"));
  EXPECT_FALSE(hint(0).contains("Could not be read"));
  // Each state adds its own closing line to the title hint.
  EXPECT_TRUE(hint(1).endsWith("Has no tag of the chosen kind."));
  EXPECT_TRUE(hint(2).endsWith("Could not be read at the last refresh."));
  // The untagged row also sets a text colour, not only a background.
  EXPECT_TRUE(model.index(1, 0).data(Qt::ForegroundRole).canConvert<QColor>());
}

TEST(WindowLook, DefaultWidthsShowHeadersAndTypicalValues) {
  TAudioFile audio;
  TTracklistModel model(audio);
  TTrackView view(&model);
  QFontMetrics head(view.header()->font());
  for (int column = 0; column < kColumnCount; ++column) {
    QString title = model.headerData(column, Qt::Horizontal).toString();
    // No default width cuts off its header text.
    EXPECT_GE(view.DefaultWidth(column), head.horizontalAdvance(title)) << title.toStdString();
  }
  QFontMetrics cell(view.font());
  // Time and track widths are checked against typical values.
  EXPECT_GT(view.DefaultWidth(colTime), cell.horizontalAdvance("00:03:25"));
  EXPECT_GT(view.DefaultWidth(colTrack), cell.horizontalAdvance("04/12"));
  // The last column takes up any spare width.
  EXPECT_TRUE(view.header()->stretchLastSection());
}

}  // namespace
