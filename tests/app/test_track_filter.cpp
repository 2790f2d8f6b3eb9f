#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "app/node_data.h"
#include "app/track_filter.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "app/vt_header.h"
#include "audiofile/audio_file.h"
#include "support/test_support.h"
#include "window_support.h"
#include "toolkit/program_info.h"

namespace {

TEST(TrackFilter, FoldingIgnoresCaseAndAccents) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Beyoncé", "beyonce"}, {"MÖTLEY CRÜE", "motley crue"}, {"Straße", "strasse"},
      {"Ǆemal", "dzemal"},    {"ﬁre", "fire"},                {"Ünïcödé 123", "unicode 123"},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldForSearch(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
  // Every ASCII character folds as case folding alone would.
  QString ascii;
  for (char16_t c = 1; c < 0x80; ++c) ascii.append(QChar(c));
  EXPECT_EQ(FoldForSearch(ascii), ascii.toCaseFolded());
  EXPECT_EQ(FoldForSearch(QStringLiteral("AC/DC - Back In Black (1980)")), QStringLiteral("ac/dc - back in black (1980)"));
}

// The view shows the rows whose shown cells contain the text; order stays,
// hidden columns are not searched, stripes follow the shown rows.
TEST(TrackFilter, ShowsMatchingRowsInOrder) {
  TAudioFile audio;
  TTracklistModel model(audio);
  model.AppendRows({TrackOf("Déjà Vu", "Beyoncé", "Pop"), TrackOf("Halo", "Beyonce", "Pop"),
                    TrackOf("Creep", "Radiohead", "Rock"), TrackOf("Vu Meter", "Nobody", "Electronic")});
  TTrackView view(&model);
  view.SetColumnVisible(colGenre, true);
  view.SetFilterText("BEYONCE");
  ASSERT_EQ(view.ShownCount(), 2);
  EXPECT_EQ(view.ModelRow(0), 0);
  EXPECT_EQ(view.ModelRow(1), 1);
  view.SetFilterText("deja");
  ASSERT_EQ(view.ShownCount(), 1);
  view.SetFilterText("vu");
  ASSERT_EQ(view.ShownCount(), 2);
  EXPECT_EQ(view.ModelRow(1), 3);
  view.SetFilterText("rock");
  EXPECT_EQ(view.ShownCount(), 1);
  view.SetColumnVisible(colGenre, false);
  view.SetFilterText("rock ");  // the same words; the genre column is hidden now
  view.ToggleColumn(colGenre);
  view.ToggleColumn(colGenre);
  EXPECT_EQ(view.ShownCount(), 0);
  view.SetFilterText("");
  EXPECT_EQ(view.ShownCount(), 4);

  // The model's sort orders the shown rows too.
  view.SetFilterText("o");  // Halo, Creep (Radiohead), Vu Meter (Nobody), Beyoncé (Pop)
  model.SortRows(colTitle, Qt::DescendingOrder);
  std::vector<std::string> titles;
  for (int row = 0; row < view.ShownCount(); ++row) titles.push_back(model.Row(view.ModelRow(row)).Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Vu Meter", "Halo", "Déjà Vu", "Creep"}));
  // Second shown row is an odd stripe whatever its model row.
  QModelIndex second = view.model()->index(1, 0);
  EXPECT_EQ(second.data(Qt::BackgroundRole).value<QColor>(), model.RowColorsOf(view.ModelRow(1), false).Background);
}

// Made ahead in idle slices, the search texts are ready before the first
// keystroke and filter as those made at the keystroke do.
TEST(TrackFilter, SearchTextsAreMadeAheadWhileIdle) {
  TAudioFile audio;
  TTracklistModel model(audio);
  std::vector<TMyNodeData> rows;
  for (int i = 0; i < 20000; ++i) rows.push_back(TrackOf("Song " + std::to_string(i), i % 2 ? "Björk" : "Bjork", "Pop"));
  model.AppendRows(std::move(rows));
  TTrackFilter filter(&model);
  EXPECT_FALSE(filter.SearchTextsReady());
  filter.PrepareSearchTexts();
  EXPECT_FALSE(filter.SearchTextsReady());  // nothing is made before the event loop runs
  ASSERT_TRUE(QTest::qWaitFor([&] { return filter.SearchTextsReady(); }, 30000));
  filter.SetText(QStringLiteral("BJORK"));
  EXPECT_EQ(filter.rowCount(), 20000);
  filter.SetText(QStringLiteral("song 1999"));
  EXPECT_EQ(filter.rowCount(), 11);  // 1999 and 19990 to 19999
}

TEST(TrackFilter, WindowFilterBoxDrivesSelectionReportAndStatus) {
  SetMessageNotifier([](const std::string&) {});
  // No state of earlier tests: settings, and a column layout that hides the artist.
  QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).clear();
  std::filesystem::remove(LayoutFileName("LIST_Main"));
  std::vector<std::string> reported;
  SetReportWizardOpener([&](TAudioFile& audio) { reported = audio.FileList; });
  TFormMain window;
  window.show();
  window.AddPaths({QString::fromStdString(test::Fixture("foundation")), QString::fromStdString(test::Fixture("apeflac/tagged.ape"))});
  ASSERT_TRUE(WaitForLoad(window));
  const int total = window.Model()->rowCount();
  ASSERT_GE(total, 3);
  window.FilterBox()->setText("ape artist");
  EXPECT_EQ(window.List()->ShownCount(), 1);
  EXPECT_EQ(window.List()->ShownCount(), 1);
  EXPECT_EQ(window.StatusLine(), QStringLiteral("Total: %1 Selected: 0 Shown: 1").arg(total));
  window.Action(act_SelectAll)->trigger();
  window.Action(act_BuildReport)->trigger();
  EXPECT_EQ(reported, (std::vector<std::string>{test::Fixture("apeflac/tagged.ape")}));

  // Esc in the box empties it and every row shows again.
  window.FilterBox()->setFocus();
  QTest::keyClick(window.FilterBox(), Qt::Key_Escape);
  EXPECT_EQ(window.FilterBox()->text(), "");
  EXPECT_EQ(window.List()->ShownCount(), total);
  SetReportWizardOpener(nullptr);
  SetMessageNotifier(nullptr);
}

}  // namespace
