/*
 * Tests the main window's behaviour and stored state: shortcuts, single-step undo of a delete or
 * clear, selection totals in the status line, geometry and options restored after a restart, the
 * ten-entry recent folder list, the message for a missing help page and fixed window sizes.
 * StateFixture clears the stored settings before each test and collects notifier messages, so
 * tests start from nothing and can check what the user would be told. Loading goes through
 * AddPaths and is awaited with WaitForLoad before any row is read.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/form_about.h"
#include "app/form_main.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "support/test_support.h"
#include "window_support.h"
#include "toolkit/program_info.h"

namespace {

// Turns fixture names into full paths for AddPaths.
QStringList FixturePaths(std::initializer_list<const char*> names) {
  QStringList out;
  for (const char* name : names) out << QString::fromStdString(test::Fixture(name));
  return out;
}

// File names in model order, used to compare row sequences before and after undo.
std::vector<std::string> FileNames(const TTracklistModel& model) {
  std::vector<std::string> names;
  for (int row = 0; row < model.rowCount(); ++row) names.push_back(model.Row(row).FileName);
  return names;
}

// Clears any selection, then selects each given row in full, so row-based actions see exactly
// those rows.
void Select(TFormMain& window, std::initializer_list<int> rows) {
  auto* selection = window.List()->selectionModel();
  selection->clearSelection();
  for (int row : rows)
    selection->select(window.List()->ViewIndex(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

struct StateFixture : testing::Test {
  std::vector<std::string> messages;
  StateFixture() {
    // Clears the stored settings so nothing from an earlier test or run comes back.
    QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).clear();
    // Messages meant for the user are gathered here instead of being shown.
    SetMessageNotifier([this](const std::string& m) { messages.push_back(m); });
  }
  // Removed in the destructor because the lambda holds this fixture's this pointer.
  ~StateFixture() override { SetMessageNotifier(nullptr); }
};

TEST_F(StateFixture, KeysReachTheirActions) {
  TFormMain window;
  EXPECT_EQ(window.Action(act_DeleteFiles)->shortcut(), QKeySequence(QKeySequence::Delete));
  EXPECT_EQ(window.Action(act_Content)->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(window.Action(act_Exit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(window.Action(act_Undo)->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(window.Action(act_ClearList)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
}

// Del removes the selected rows, Ctrl+Z brings them back at their places;
// the same for Clear; an add in between forgets what could be undone.
TEST_F(StateFixture, UndoBringsBackTheLastDeleteOrClear) {
  TFormMain window;
  window.show();
  window.AddPaths(FixturePaths({"foundation/plain.mp3", "foundation/v1only.mp3", "foundation/v1v2.mp3",
                                "apeflac/tagged.ape"}));
  ASSERT_TRUE(WaitForLoad(window));
  const std::vector<std::string> all = FileNames(*window.Model());
  ASSERT_EQ(all.size(), 4u);
  // There is nothing to undo before the first delete.
  EXPECT_FALSE(window.Action(act_Undo)->isEnabled());

  Select(window, {1, 3});
  window.List()->setFocus();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(window.List(), &del);
  // If the key event does not reach the action, as happens with no key focus offscreen, the action
  // is triggered directly, so the rest of the test runs either way.
  if (window.Model()->rowCount() == 4) window.Action(act_DeleteFiles)->trigger();  // no key focus offscreen
  // Rows 1 and 3 are removed, while rows 0 and 2 are kept.
  EXPECT_EQ(FileNames(*window.Model()), (std::vector<std::string>{all[0], all[2]}));
  EXPECT_TRUE(window.Action(act_Undo)->isEnabled());
  window.Action(act_Undo)->trigger();
  // Undo puts the removed rows back at their former positions, restoring the original order.
  EXPECT_EQ(FileNames(*window.Model()), all);
  // Only one step is kept, so after undoing, nothing is left to undo.
  EXPECT_FALSE(window.Action(act_Undo)->isEnabled());

  window.Action(act_ClearList)->trigger();
  EXPECT_EQ(window.Model()->rowCount(), 0);
  // A clear can be undone the same way.
  window.Action(act_Undo)->trigger();
  EXPECT_EQ(FileNames(*window.Model()), all);

  Select(window, {0});
  window.Action(act_DeleteFiles)->trigger();
  window.AddPaths(FixturePaths({"foundation/plain.mp3"}));
  ASSERT_TRUE(WaitForLoad(window));
  // An add after the delete drops the pending undo step.
  EXPECT_FALSE(window.Action(act_Undo)->isEnabled());
  window.Action(act_Undo)->trigger();
  // A disabled QAction does nothing when triggered, so the count stays at the three remaining rows
  // plus the one added.
  EXPECT_EQ(window.Model()->rowCount(), 4);
}

TEST_F(StateFixture, SelectionTotalsInTheStatusLine) {
  // Seconds become hours:minutes:seconds with no cap on hours, e.g. 3725 gives 1:02:05. Kilobytes
  // switch units: 2048 KB gives 2.0 MB, and 3*1024*1024 KB gives 3.00 GB.
  EXPECT_EQ(SelectionTotalsText(0, 0), "Time: 0:00:00  Size: 0 KB");
  EXPECT_EQ(SelectionTotalsText(6, 22), "Time: 0:00:06  Size: 22 KB");
  EXPECT_EQ(SelectionTotalsText(3725, 2048), "Time: 1:02:05  Size: 2.0 MB");
  EXPECT_EQ(SelectionTotalsText(500 * 3600, 3 * 1024 * 1024), "Time: 500:00:00  Size: 3.00 GB");
  TFormMain window;
  window.AddPaths(FixturePaths({"foundation/plain.mp3", "apeflac/tagged.ape"}));
  ASSERT_TRUE(WaitForLoad(window));
  Select(window, {0, 1});
  const TTracklistModel& model = *window.Model();
  // The status line joins the row counts and the totals of the selected rows with three spaces;
  // the sizes are summed as int64_t.
  QString expected = StatusText(2, 2) + "   " +
                     SelectionTotalsText(model.Row(0).Duration + model.Row(1).Duration,
                                         int64_t{model.Row(0).FileSizeKB} + model.Row(1).FileSizeKB);
  EXPECT_EQ(window.StatusLine(), expected);
}

// Geometry, splitter, the ID3 preference, the button style, the last and
// the recent folders come back at the next start.
TEST_F(StateFixture, StateIsRememberedAcrossARestart) {
  QString folder = QString::fromStdString(test::Fixture("foundation"));
  QString other = QString::fromStdString(test::Fixture("apeflac"));
  QRect geometry;
  QList<int> sizes;
  {
    TFormMain window;
    window.show();
    window.ButtonBar()->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window.resize(900, 640);
    QApplication::processEvents();
    window.Splitter()->setSizes({300, 200});
    QApplication::processEvents();
    // Choosing ID3v1 sets the preference to 1, which is checked after the restart.
    window.Action(act_ID3_v1)->trigger();
    window.AddPaths({folder});
    window.AddPaths({other});
    // Adding a folder again does not repeat it in the list, leaving two entries.
    window.AddPaths({folder});
    ASSERT_TRUE(WaitForLoad(window));
    EXPECT_EQ(window.RecentFolders(), (QStringList{folder, other}));
    geometry = window.geometry();
    sizes = window.Splitter()->sizes();
    window.close();
  }
  TFormMain again;
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.size(), geometry.size());
  EXPECT_EQ(again.Splitter()->sizes(), sizes);
  EXPECT_EQ(again.AudioFile.PreferredTag, 1);
  EXPECT_TRUE(again.Action(act_ID3_v1)->isChecked());
  EXPECT_EQ(again.ButtonBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(again.RecentFolders(), (QStringList{folder, other}));

  // The File menu lists them; choosing one adds it.
  auto* recent = again.findChild<QMenu*>(QStringLiteral("MenuRecentFolders"));
  ASSERT_NE(recent, nullptr);
  // The menu is filled when it is about to show, so the signal is emitted by hand.
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 2);
  // Menu entries follow the order of the recent list, so index 1 is the second folder.
  EXPECT_EQ(recent->actions()[1]->text(), other);
  recent->actions()[1]->trigger();
  ASSERT_TRUE(WaitForLoad(again));
  EXPECT_GT(again.Model()->rowCount(), 0);
}

TEST_F(StateFixture, RecentFoldersKeepTenWithoutRepeats) {
  test::TempDir dir;
  TFormMain window;
  QStringList added;
  // Each new folder is put at the front of added, so added[0] is the newest and added[11] is the
  // first, f0.
  for (int i = 0; i < 12; ++i) {
    std::filesystem::create_directory(dir.File("f" + std::to_string(i)));
    added.prepend(QString::fromStdString(dir.File("f" + std::to_string(i))));
    window.AddPaths({added.first()});
    ASSERT_TRUE(WaitForLoad(window));
  }
  // added[5] is f6, which is still in the list; adding it again moves it to the front.
  window.AddPaths({added[5]});
  ASSERT_TRUE(WaitForLoad(window));
  QStringList recent = window.RecentFolders();
  ASSERT_EQ(recent.size(), 10);
  EXPECT_EQ(recent[0], added[5]);
  EXPECT_EQ(recent.count(added[5]), 1);
  // Twelve folders were added but only ten are kept, so the two oldest, f0 and f1, fall out.
  EXPECT_FALSE(recent.contains(added[11]));
}

TEST_F(StateFixture, AMissingHelpPageIsTold) {
  TFormMain window;
  window.Action(act_Content)->trigger();  // the test program's folder holds no help page
  ASSERT_EQ(messages.size(), 1u);
  // The message names the help file that could not be opened.
  EXPECT_NE(messages[0].find("Cannot open the help page"), std::string::npos);
  EXPECT_NE(messages[0].find("vlr.htm"), std::string::npos);
}

TEST_F(StateFixture, WindowAndAboutBoxSizes) {
  TFormMain window;
  // The minimum size and button bar look of a new window.
  EXPECT_EQ(window.minimumSize(), QSize(678, 438));
  EXPECT_EQ(window.ButtonBar()->iconSize(), QSize(24, 24));
  EXPECT_EQ(window.ButtonBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(window.Action(act_AddFiles)->iconText(), "Add files");
  TFormAbout about(&window);
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Equal minimum and maximum sizes give the about box a fixed size.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
}

}  // namespace
