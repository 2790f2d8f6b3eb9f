// The window's background loading: rows arrive in batches while the event
// loop keeps running, in the order given or at their sorted place, with
// progress and Cancel in the status bar, a report of what an add skipped,
// and a clean stop when the window closes mid-load.
//
// The loading pool holds at most TTrackLoader::kResultWindow results that
// the window has not taken, so an add of three times as many files cannot
// end before the window has taken several batches: the tests below rely on
// that, not on timing.

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "app/viewer_panel.h"
#include "support/test_support.h"
#include "toolkit/program_info.h"
#include "window_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMany = 3 * static_cast<int>(TTrackLoader::kResultWindow);

std::string TrackName(int i) { return "track" + std::to_string(10000 + i) + ".mp3"; }

// A folder of n small MPEG files, trackNNNNN.mp3 in name order.
QString ManyTracks(const test::TempDir& dir, int n) {
  for (int i = 0; i < n; ++i) fs::copy_file(test::Fixture("mpeg/short_8k.mp3"), dir.File(TrackName(i)));
  return QString::fromStdString(dir.Path().string());
}

struct LoaderFixture : testing::Test {
  // One folder of kMany files for the whole suite; tests leave it as it is.
  static inline std::unique_ptr<test::TempDir> many;
  static inline QString folder;
  static void SetUpTestSuite() {
    many = std::make_unique<test::TempDir>();
    folder = ManyTracks(*many, kMany);
  }
  static void TearDownTestSuite() { many.reset(); }

  std::vector<std::string> messages;
  LoaderFixture() {
    fs::remove(LayoutFileName("LIST_Main"));
    QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).clear();
    SetMessageNotifier([this](const std::string& m) { messages.push_back(m); });
  }
  ~LoaderFixture() override { SetMessageNotifier(nullptr); }

  static std::vector<std::string> FileNames(const TTracklistModel& model) {
    std::vector<std::string> names;
    for (int r = 0; r < model.rowCount(); ++r) names.push_back(model.Row(r).FileName);
    return names;
  }
};

// While a long add runs, other events keep coming: a timer of the test
// fires between the batches, rows show before the end, and the viewer
// shows a row that has arrived. The rows end in the order of the walk.
TEST_F(LoaderFixture, ALongAddRunsInTheBackgroundAndKeepsTheOrder) {
  TFormMain window;
  window.show();
  window.AddPaths({folder});
  EXPECT_TRUE(window.IsLoading());

  int ticks = 0;
  int partialSeen = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    ++ticks;
    int rows = window.Model()->rowCount();
    if (rows > 0 && rows < kMany && window.IsLoading()) {
      ++partialSeen;
      window.List()->setCurrentIndex(window.List()->ViewIndex(0));  // the viewer while loading
    }
  });
  probe.start(5);
  QString progress;
  QObject::connect(window.Loader(), &TTrackLoader::Progress, [&] {
    if (progress.isEmpty() && window.Loader()->Done() > 0)
      progress = window.findChild<QWidget*>(QStringLiteral("LoadProgress"))->findChild<QLabel*>()->text();
  });
  ASSERT_TRUE(WaitForLoad(window));
  probe.stop();

  EXPECT_GT(ticks, 0);
  EXPECT_GT(partialSeen, 0);
  EXPECT_TRUE(progress.startsWith("Adding ")) << progress.toStdString();
  EXPECT_EQ(window.Viewer()->LineText(4), QString::fromStdString(TrackName(0)));
  ASSERT_EQ(window.Model()->rowCount(), kMany);
  std::vector<std::string> expected;
  for (int i = 0; i < kMany; ++i) expected.push_back(TrackName(i));
  EXPECT_EQ(FileNames(*window.Model()), expected);
  EXPECT_EQ(window.AddReportText(), QString::number(kMany) + " added");
  EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("LoadProgress"))->isVisible());
  EXPECT_TRUE(messages.empty());
}

// While files load, the actions that change the list are off and say why;
// Cancel in the status bar stops the add with the rows taken so far.
TEST_F(LoaderFixture, CancelStopsTheAddAndKeepsItsRows) {
  TFormMain window;
  window.show();
  window.AddPaths({folder});
  ASSERT_TRUE(window.IsLoading());
  for (TActionId id : {act_DeleteFiles, act_ClearList, act_Refresh, act_ID3_v1, act_BuildReport}) {
    EXPECT_FALSE(window.Action(id)->isEnabled()) << window.Action(id)->objectName().toStdString();
    EXPECT_TRUE(window.Action(id)->toolTip().contains("Not while files load")) << window.Action(id)->objectName().toStdString();
  }
  EXPECT_TRUE(window.Action(act_AddFiles)->isEnabled());  // adds wait their turn

  // Cancel pressed as the first rows show.
  auto* cancel = window.findChild<QToolButton*>(QStringLiteral("CancelLoad"));
  ASSERT_NE(cancel, nullptr);
  bool cancelShown = false;
  QObject::connect(window.Loader(), &TTrackLoader::Progress, cancel, [&] {
    if (window.Model()->rowCount() == 0 || !window.IsLoading()) return;
    cancelShown = cancel->isVisible();
    cancel->click();
  });
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_TRUE(cancelShown);
  const int kept = window.Model()->rowCount();
  EXPECT_LT(kept, kMany);
  QTest::qWait(3 * TTrackLoader::kIntervalMs);  // nothing arrives after the end
  EXPECT_EQ(window.Model()->rowCount(), kept);
  EXPECT_EQ(window.AddReportText(), QString::number(kept) + " added (cancelled)");
  EXPECT_EQ(window.StatusLine(), StatusText(kept, 0));
  for (TActionId id : {act_DeleteFiles, act_ClearList, act_Refresh, act_ID3_v1, act_BuildReport}) {
    EXPECT_TRUE(window.Action(id)->isEnabled());
    EXPECT_FALSE(window.Action(id)->toolTip().contains("Not while files load"));
  }
  // The rows kept are the first ones, in order.
  std::vector<std::string> names = FileNames(*window.Model());
  for (int i = 0; i < kept; ++i) ASSERT_EQ(names[static_cast<size_t>(i)], TrackName(i));
}

// Closing the window, or destroying it, in the middle of a load stops the
// load without waiting for the rest of the files.
TEST_F(LoaderFixture, ClosingDuringALoadStopsIt) {
  {
    TFormMain window;
    window.show();
    window.AddPaths({folder});
    QObject::connect(window.Loader(), &TTrackLoader::Progress, &window, [&] {
      if (window.Model()->rowCount() > 0) window.close();
    });
    ASSERT_TRUE(WaitForLoad(window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_GT(window.Model()->rowCount(), 0);
    EXPECT_LT(window.Model()->rowCount(), kMany);
  }
  // Destroyed while loading, without a close first.
  auto window = std::make_unique<TFormMain>();
  window->AddPaths({folder});
  ASSERT_TRUE(window->IsLoading());
  window.reset();
  QApplication::processEvents();
}

// Adds asked for while a load runs (a drop, a second folder) start when it
// ends, in the order asked.
TEST_F(LoaderFixture, AddsDuringALoadAreQueued) {
  TFormMain window;
  window.AddPaths({folder});
  window.AddPaths({QString::fromStdString(test::Fixture("wma/tagged.wma"))});
  window.AddDropped({QString::fromStdString(test::Fixture("foundation/plain.mp3"))});
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), kMany + 2);
  EXPECT_EQ(window.Model()->Row(kMany).FileName, "tagged.wma");
  EXPECT_EQ(window.Model()->Row(kMany + 1).FileName, "plain.mp3");
  EXPECT_EQ(window.AddReportText(), "1 added");
}

// In a sorted list new rows go to their sorted place, batch by batch, and
// the selection stays on its rows.
TEST_F(LoaderFixture, NewRowsGoToTheirSortedPlace) {
  TFormMain window;
  window.AddPaths({QString::fromStdString(many->File(TrackName(500))), QString::fromStdString(many->File(TrackName(1500)))});
  ASSERT_TRUE(WaitForLoad(window));
  window.Model()->HeaderClick(colFileName);
  window.Model()->HeaderClick(colFileName);  // descending
  window.List()->selectionModel()->select(window.List()->ViewIndex(1),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  window.AddPaths({folder});
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), kMany + 2);
  // Descending by name; each of the two old rows before its new twin of
  // the same name (equal rows keep the order they came in).
  std::vector<std::string> expected;
  for (int i = kMany - 1; i >= 0; --i) {
    expected.push_back(TrackName(i));
    if (i == 500 || i == 1500) expected.push_back(TrackName(i));
  }
  EXPECT_EQ(FileNames(*window.Model()), expected);
  std::vector<int> selected = window.List()->SelectedRows();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(window.Model()->Row(selected[0]).FileName, TrackName(500));
  EXPECT_EQ(selected[0], static_cast<int>(std::find(expected.begin(), expected.end(), TrackName(500)) - expected.begin()));
}

// A sort asked for while an add runs orders the rows taken so far, and the
// rows still to come go to their sorted place.
TEST_F(LoaderFixture, ASortDuringAnAddHoldsForTheRowsStillToCome) {
  TFormMain window;
  window.AddPaths({folder});
  int sortedAt = 0;
  QObject::connect(window.Loader(), &TTrackLoader::Progress, &window, [&] {
    if (sortedAt > 0 || window.Model()->rowCount() == 0 || !window.IsLoading()) return;
    sortedAt = window.Model()->rowCount();
    emit window.List()->header()->sectionClicked(colFileName);
    emit window.List()->header()->sectionClicked(colFileName);  // descending
  });
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_GT(sortedAt, 0);
  EXPECT_LT(sortedAt, kMany);
  EXPECT_EQ(window.List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  ASSERT_EQ(window.Model()->rowCount(), kMany);
  std::vector<std::string> expected;
  for (int i = kMany - 1; i >= 0; --i) expected.push_back(TrackName(i));
  EXPECT_EQ(FileNames(*window.Model()), expected);
}

// After an add the status bar says what was added and skipped; a click
// lists each skipped path with its reason. The same file twice is taken
// twice: the list does not reject repeats.
TEST_F(LoaderFixture, SkippedFilesAreListedWithTheirReason) {
  test::TempDir dir;
  // An ID3 tag in front of bytes that are no MPEG audio.
  std::string fake = dir.Write("fake.mp3", test::ReadAll(test::Fixture("foundation/v1v2.mp3")).substr(0, 200) +
                                               test::Fill(4000, 0));
  std::string missing = dir.File("missing.ogg");
  std::string cover = test::Fixture("mpeg/cover.jpg");
  std::string good = test::Fixture("ogg/tagged_stereo.ogg");
  TFormMain window;
  window.show();
  window.AddPaths({QString::fromStdString(good), QString::fromStdString(cover), QString::fromStdString(missing),
                   QString::fromStdString(fake), QString::fromStdString(good)});
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_EQ(window.Model()->rowCount(), 2);
  EXPECT_EQ(window.AddReportText(), "2 added, 3 skipped");
  auto* report = window.findChild<QToolButton*>(QStringLiteral("AddReport"));
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isVisible());
  EXPECT_EQ(report->text(), window.AddReportText());
  EXPECT_EQ(window.StatusLine(), "Total: 2 Selected: 0");  // the counts stay in their own field

  report->click();
  auto* dialog = window.findChild<QWidget*>(QStringLiteral("SkippedFiles"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  auto* list = dialog->findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {cover, "unknown type"},
      {missing, "could not be read: No such file or directory"},
      {fake, "no audio stream"},
  };
  ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    EXPECT_EQ(list->topLevelItem(i)->text(0).toStdString(), expected[static_cast<size_t>(i)].first);
    EXPECT_EQ(list->topLevelItem(i)->text(1).toStdString(), expected[static_cast<size_t>(i)].second);
  }
  dialog->close();

  // An add that skips nothing has nothing to list.
  window.AddPaths({QString::fromStdString(good)});
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_EQ(window.AddReportText(), "1 added");
  EXPECT_FALSE(report->isEnabled());
}

// A refresh in the background refills every row where it stands, also
// after a sort moved the rows while it ran, and clears the viewer.
TEST_F(LoaderFixture, RefreshRefillsRowsWhereverTheyStand) {
  test::TempDir dir;
  std::string gone = dir.File("gone.mp3");
  fs::copy_file(test::Fixture("foundation/v1v2.mp3"), gone);
  TFormMain window;
  window.AddPaths({QString::fromStdString(gone), folder});
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), kMany + 1);
  ASSERT_TRUE(window.Model()->Row(0).StreamValid);
  fs::remove(gone);
  window.List()->setCurrentIndex(window.List()->ViewIndex(3));
  window.Action(act_Refresh)->trigger();
  ASSERT_TRUE(window.IsLoading());
  window.Model()->HeaderClick(colFileName);
  window.Model()->HeaderClick(colFileName);  // descending: the gone file last
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), kMany + 1);
  EXPECT_EQ(window.Viewer()->LineText(4), "... ...");
  for (int r = 0; r < kMany; ++r) {
    const TMyNodeData& row = window.Model()->Row(r);
    ASSERT_EQ(row.FileName, TrackName(kMany - 1 - r));
    ASSERT_TRUE(row.StreamValid) << row.FileName;
  }
  const TMyNodeData& last = window.Model()->Row(kMany);
  EXPECT_EQ(last.FileName, "gone.mp3");
  EXPECT_FALSE(last.StreamValid);
  EXPECT_EQ(last.Title, "");
}

}  // namespace
