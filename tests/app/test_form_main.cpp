/*
 * Drives the main window as a user would and checks what it shows: its state at start, adding
 * files through AddPaths and through drops, deleting and clearing, switching the preferred tag,
 * the viewer panel, sorting, the report hand-off, the column menu and a column layout kept across
 * windows, plus the help addresses and the About box. Each test builds its own TFormMain after the
 * fixture has removed the layout file, cleared the settings and routed message boxes into a
 * vector. Adds and refills load in the background, so every test waits on WaitForLoad before
 * reading rows.
 */
#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/form_about.h"
#include "app/form_main.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "app/viewer_panel.h"
#include "app/vt_header.h"
#include "support/test_support.h"
#include "window_support.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"


namespace {

namespace fs = std::filesystem;

// The main list's layout file; a window reads it when built and writes it when destroyed, so each
// test must start without it to get the built-in columns.
std::string LayoutFile() { return LayoutFileName("LIST_Main"); }

// Each test starts without a layout file and with message boxes recorded.
struct WindowFixture : testing::Test {
  // Every text the window would show in a message box, in the order shown.
  std::vector<std::string> messages;
  WindowFixture() {
    fs::remove(LayoutFile());
    // Clearing the application's settings keeps the tag preference and other stored choices of one
    // test out of the next.
    QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).clear();  // no state of earlier tests
    // The notifier captures this fixture, which is why the destructor sets it back to null.
    SetMessageNotifier([this](const std::string& m) { messages.push_back(m); });
  }
  ~WindowFixture() override {
    // Hooks set here or by a test may capture objects that die with the test, so both are reset
    // before the next test can call them.
    SetMessageNotifier(nullptr);
    SetReportWizardOpener(nullptr);
  }
  // Full paths of fixture files, in the order given; rows arrive in that order.
  static QStringList Paths(std::initializer_list<const char*> fixtures) {
    QStringList out;
    for (const char* f : fixtures) out << QString::fromStdString(test::Fixture(f));
    return out;
  }
  // Replaces the selection with whole rows, each reached through the list's ViewIndex.
  static void Select(TFormMain& window, std::initializer_list<int> rows) {
    auto* selection = window.List()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
      selection->select(window.List()->ViewIndex(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // A drop is sent only when the drag-enter was accepted, as a real drag would be; enterAccepted
  // reports whether the target took the enter.
  static void Drop(QWidget* target, const QStringList& paths, bool* enterAccepted = nullptr) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    // Both events point at the same local mime data, which outlives them because sendEvent
    // delivers synchronously.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (enterAccepted != nullptr) *enterAccepted = enter.isAccepted();
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }
};

TEST_F(WindowFixture, StartsEmptyWithItsCaptionFoldersAndPreference) {
  TFormMain window;
  EXPECT_EQ(window.windowTitle(), "VLR Velloran 1.2");
  EXPECT_EQ(window.minimumSize(), QSize(678, 438));
  EXPECT_GE(window.width(), 678);
  EXPECT_GE(window.height(), 438);
  EXPECT_EQ(window.StatusLine(), "Total: 0 Selected: 0");
  // PreferredTag 2 goes with ID3 v2 checked; switching to v1 gives 1.
  EXPECT_EQ(window.AudioFile.PreferredTag, 2);
  EXPECT_TRUE(window.Action(act_ID3_v2)->isChecked());
  EXPECT_FALSE(window.Action(act_ID3_v1)->isChecked());
  EXPECT_EQ(window.Action(act_AddFiles)->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(window.Action(act_AddFiles)->statusTip(), "");  // hints never take the status line
  EXPECT_EQ(window.Action(act_AddFiles)->toolTip(), "Add music files to tracklist");
  EXPECT_EQ(window.Action(act_AddFolder)->shortcut(), QKeySequence("Ctrl+Shift+O"));
  EXPECT_EQ(window.Action(act_Refresh)->shortcut(), QKeySequence("F5"));
  // These folders under the writable folder exist once a window has been built.
  for (const char* folder : {"Templates", "setup", "temp"})
    EXPECT_TRUE(fs::is_directory(WritableFolder() + folder)) << folder;
  EXPECT_EQ(window.Viewer()->LineText(1), "- - - -");
  EXPECT_EQ(window.Viewer()->LineText(5), "... ...");
  // The list's context menu carries the File menu.
  EXPECT_TRUE(window.List()->actions().contains(window.Action(act_BuildReport)));
  // Built-in columns: the hidden ones and the positions that differ from the index.
  QHeaderView* header = window.List()->header();
  EXPECT_TRUE(header->isSectionHidden(colComment));
  EXPECT_FALSE(header->isSectionHidden(colImage));
  // Only the columns whose screen position differs from their index are checked.
  EXPECT_EQ(header->visualIndex(colFullPath), 12);
  EXPECT_EQ(header->visualIndex(colVersion), 14);
  EXPECT_EQ(header->sectionSize(colFileName), 160);
}

TEST_F(WindowFixture, AddingThroughTheDialogPathAndTheDropPath) {
  TFormMain window;
  // Worked count: the repeated ogg is taken twice, the picture and the missing file are skipped,
  // so 2 added and 2 skipped, with no message box for the skips.
  window.AddPaths(Paths({"ogg/tagged_stereo.ogg", "ogg/tagged_stereo.ogg", "mpeg/cover.jpg", "foundation/nothere.mp3"}));
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_EQ(window.Model()->rowCount(), 2);
  EXPECT_EQ(window.StatusLine(), "Total: 2 Selected: 0");
  EXPECT_EQ(window.AddReportText(), "2 added, 2 skipped");
  EXPECT_TRUE(messages.empty());

  // Dropped on the viewer panel or on the list: added, a folder with
  // everything under it; the counts follow once the load has ended.
  bool accepted = false;
  // The folder adds its three files in name order, so rows 3 to 5 are plain, v1only and v1v2 after
  // tagged.wma at row 2.
  Drop(window.Viewer(), Paths({"wma/tagged.wma", "foundation"}), &accepted);
  EXPECT_TRUE(accepted);
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), 6);
  EXPECT_EQ(window.Model()->Row(2).FileName, "tagged.wma");
  EXPECT_EQ(window.Model()->Row(3).FileName, "plain.mp3");
  EXPECT_EQ(window.Model()->Row(5).FileName, "v1v2.mp3");
  EXPECT_EQ(window.StatusLine(), "Total: 6 Selected: 0");
  accepted = false;
  // Item views take drag events on their viewport, not on the list widget itself.
  Drop(window.List()->viewport(), Paths({"wma/tagged.wma"}), &accepted);
  EXPECT_TRUE(accepted);
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_EQ(window.Model()->rowCount(), 7);
  EXPECT_EQ(window.Model()->Row(6).FileName, "tagged.wma");
  // The report speaks of the latest add only.
  EXPECT_EQ(window.AddReportText(), "1 added");
  window.Action(act_SelectAll)->trigger();
  // With rows selected the status line gains a time whose value depends on the files, so only its
  // start is compared.
  EXPECT_TRUE(window.StatusLine().startsWith("Total: 7 Selected: 7   Time: ")) << window.StatusLine().toStdString();
  window.Action(act_Unselect_all)->trigger();
  EXPECT_EQ(window.StatusLine(), "Total: 7 Selected: 0");
}

TEST_F(WindowFixture, DeleteSelectedAndClear) {
  TFormMain window;
  window.AddPaths(Paths({"foundation/plain.mp3", "foundation/v1only.mp3", "foundation/v1v2.mp3"}));
  ASSERT_TRUE(WaitForLoad(window));
  window.Action(act_DeleteFiles)->trigger();  // nothing selected: nothing goes
  EXPECT_EQ(window.Model()->rowCount(), 3);
  // Rows 0 and 2 go, leaving v1only.mp3 alone at row 0.
  Select(window, {0, 2});
  window.Action(act_DeleteFiles)->trigger();
  ASSERT_EQ(window.Model()->rowCount(), 1);
  EXPECT_EQ(window.Model()->Row(0).FileName, "v1only.mp3");
  EXPECT_EQ(window.StatusLine(), "Total: 1 Selected: 0");
  window.List()->setCurrentIndex(window.List()->ViewIndex(0));
  EXPECT_EQ(window.Viewer()->LineText(4), "v1only.mp3");
  window.Action(act_ClearList)->trigger();
  EXPECT_EQ(window.StatusLine(), "Total: 0 Selected: 0");
  EXPECT_EQ(window.Viewer()->LineText(4), "... ...");
}

// v1only.mp3 carries only an ID3v1 tag, so it counts as tagged only while v1 is preferred.
TEST_F(WindowFixture, PreferenceSwitchRefillsRowsAndClearsTheViewer) {
  TFormMain window;
  window.AddPaths(Paths({"foundation/v1only.mp3", "apeflac/id3.flac"}));
  ASSERT_TRUE(WaitForLoad(window));
  window.List()->setCurrentIndex(window.List()->ViewIndex(1));
  EXPECT_NE(window.Viewer()->LineText(4), "... ...");
  EXPECT_FALSE(window.Model()->Row(0).HasTag);
  window.Action(act_ID3_v1)->trigger();
  // The switch refills every row in the background, hence the wait.
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_EQ(window.AudioFile.PreferredTag, 1);
  EXPECT_TRUE(window.Action(act_ID3_v1)->isChecked());
  EXPECT_FALSE(window.Action(act_ID3_v2)->isChecked());
  EXPECT_TRUE(window.Model()->Row(0).HasTag);
  EXPECT_EQ(window.Model()->Row(0).FileType, atMP3v1);
  // The viewer is cleared by the refill although a row was current.
  EXPECT_EQ(window.Viewer()->LineText(4), "... ...");
  window.Action(act_ID3_v2)->trigger();
  ASSERT_TRUE(WaitForLoad(window));
  EXPECT_FALSE(window.Model()->Row(0).HasTag);
}

TEST_F(WindowFixture, ViewerShowsTheFocusedRow) {
  test::TempDir dir;
  // A copy, so the file behind the second row can be removed after loading.
  std::string copy = dir.File("gone.wma");
  fs::copy_file(test::Fixture("wma/tagged.wma"), copy);
  TFormMain window;
  window.AddPaths(Paths({"wma/tagged.wma"}) << QString::fromStdString(copy));
  ASSERT_TRUE(WaitForLoad(window));
  const TMyNodeData& row = window.Model()->Row(0);
  window.List()->setCurrentIndex(window.List()->ViewIndex(0));
  TViewerPanel* viewer = window.Viewer();
  EXPECT_EQ(viewer->LineText(1), "Test Artist - Morning Tone");
  // Duration, year, genre, bit rate and size come from the loaded row, so the test does not depend
  // on their values.
  EXPECT_EQ(viewer->LineText(2), QString::fromStdString("Test Album, Track: 3/12   [Time: " + row.DurationText + "]"));
  EXPECT_EQ(viewer->LineText(3), QString::fromStdString(row.Year + "  " + row.Genre + " (" + std::to_string(row.BitRate) +
                                                        " kb/s,  " + std::to_string(row.FileSizeKB) + " Kb)"));
  EXPECT_EQ(viewer->LineText(4), "tagged.wma");
  EXPECT_EQ(viewer->LineText(5), QString::fromStdString(test::Fixture("wma/")));
  EXPECT_TRUE(viewer->HasPicture());
  EXPECT_FALSE(viewer->LyricsText().isEmpty());

  // The second row's file is gone: its cached lines show, picture and lyrics stay empty.
  fs::remove(copy);
  window.List()->setCurrentIndex(window.List()->ViewIndex(1));
  EXPECT_EQ(viewer->LineText(1), "Test Artist - Morning Tone");
  EXPECT_EQ(viewer->LineText(4), "gone.wma");
  EXPECT_FALSE(viewer->HasPicture());
  EXPECT_TRUE(viewer->LyricsText().isEmpty());
}

TEST_F(WindowFixture, ASortKeepsTheSelectionOnItsRows) {
  TFormMain window;
  window.AddPaths(Paths({"foundation/v1v2.mp3", "wma/tagged.wma", "apeflac/tagged.ape", "apeflac/id3.flac"}));
  ASSERT_TRUE(WaitForLoad(window));
  // Selected before sorting: v1v2.mp3 and tagged.wma.
  Select(window, {0, 1});  // Artist Two, Test Artist
  // A header click sorts ascending first; the selected rows move to their new places and stay
  // selected.
  emit window.List()->header()->sectionClicked(colArtist);
  EXPECT_EQ(window.List()->header()->sortIndicatorSection(), colArtist);
  EXPECT_EQ(window.List()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  std::vector<std::string> artists;
  for (int row : window.List()->SelectedRows()) artists.push_back(window.Model()->Row(row).Artist);
  EXPECT_EQ(artists, (std::vector<std::string>{"Artist Two", "Test Artist"}));
  EXPECT_EQ(window.Model()->Row(0).Artist, "Ape Artist");
}

TEST_F(WindowFixture, BuildReportHandsTheSelectedRowsInDisplayOrder) {
  std::vector<std::vector<std::string>> opened;
  // Records each file list handed to the report wizard instead of opening it.
  SetReportWizardOpener([&](TAudioFile& audio) { opened.push_back(audio.FileList); });
  TFormMain window;
  window.Action(act_BuildReport)->trigger();
  // With no selection the window says so and does not call the opener.
  EXPECT_EQ(messages, (std::vector<std::string>{"No selected files!"}));
  EXPECT_TRUE(opened.empty());

  window.AddPaths(Paths({"foundation/v1v2.mp3", "wma/tagged.wma", "apeflac/tagged.ape", "apeflac/id3.flac"}));
  ASSERT_TRUE(WaitForLoad(window));
  Select(window, {0, 1, 3});
  // After the sort the three selected rows stand as v1v2.mp3 (Artist Two), id3.flac (FLAC) and
  // tagged.wma (Test), which is the order handed on.
  window.Model()->HeaderClick(colArtist);  // Ape, Artist Two, FLAC, Test
  window.Action(act_BuildReport)->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (std::vector<std::string>{test::Fixture("foundation/v1v2.mp3"),
                                                 test::Fixture("apeflac/id3.flac"), test::Fixture("wma/tagged.wma")}));
  // The second build adds no message.
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WindowFixture, ColumnMenuTogglesColumns) {
  TFormMain window;
  QMenu menu;
  window.List()->BuildColumnMenu(menu);
  QList<QAction*> entries = menu.actions();
  // One entry per column, in column index order, checked when the column is shown.
  ASSERT_EQ(entries.size(), kColumnCount);
  EXPECT_EQ(entries[colComment]->text(), "Comment");
  EXPECT_FALSE(entries[colComment]->isChecked());
  EXPECT_TRUE(entries[colTitle]->isChecked());
  entries[colComment]->trigger();
  entries[colTitle]->trigger();
  EXPECT_FALSE(window.List()->isColumnHidden(colComment));
  EXPECT_TRUE(window.List()->isColumnHidden(colTitle));
  // A second build on the same menu replaces its entries.
  window.List()->BuildColumnMenu(menu);  // rebuilt, not appended to
  EXPECT_EQ(menu.actions().size(), kColumnCount);
  EXPECT_TRUE(menu.actions()[colComment]->isChecked());
}

TEST_F(WindowFixture, ColumnLayoutSurvivesARestart) {
  {
    TFormMain window;
    // The width can only be set while the column is shown; ColumnWidth still gives 77 once it is
    // hidden.
    window.List()->ToggleColumn(colComment);  // shown, then hidden again below
    window.List()->setColumnWidth(colComment, 77);
    window.List()->ToggleColumn(colComment);
    window.List()->ToggleColumn(colArtist);
    window.List()->setColumnWidth(colTitle, 200);
    window.List()->header()->moveSection(window.List()->header()->visualIndex(colYear), 0);
  }
  ASSERT_TRUE(fs::exists(LayoutFile()));
  {
    TFormMain window;
    TTrackView* list = window.List();
    EXPECT_TRUE(list->isColumnHidden(colComment));
    EXPECT_EQ(list->ColumnWidth(colComment), 77);
    EXPECT_TRUE(list->isColumnHidden(colArtist));
    EXPECT_FALSE(list->isColumnHidden(colTitle));
    EXPECT_EQ(list->columnWidth(colTitle), 200);
    EXPECT_EQ(list->header()->visualIndex(colYear), 0);
    // Moving Year to the front pushes File name, first before, to second.
    EXPECT_EQ(list->header()->visualIndex(colFileName), 1);
  }
  // A header text edited in the file renames the column and its menu entry;
  // widths outside 10 to 10 000 are held to those limits.
  std::string text = test::ReadAll(LayoutFile());
  // The file keeps each header text and width on its own CRLF line; 9 and 7 are the lengths of the
  // searched texts, and the first match is the one edited.
  text.replace(text.find("\r\nTitle\r\n"), 9, "\r\nName of song\r\n");
  text.replace(text.find("\r\n200\r\n"), 7, "\r\n99999\r\n");
  test::WriteAll(LayoutFile(), text);
  TFormMain window;
  EXPECT_EQ(window.Model()->headerData(colTitle, Qt::Horizontal).toString(), "Name of song");
  // The width 99999 is held to the upper limit of 10000.
  EXPECT_EQ(window.List()->columnWidth(colTitle), 10000);
  QMenu menu;
  window.List()->BuildColumnMenu(menu);
  EXPECT_EQ(menu.actions()[colTitle]->text(), "Name of song");
}

TEST(Help, AddressesAndTheShippedHelpPage) {
  // Number 1 gives the local help page in the data folder, 2 the home page, 3 a mail with a
  // prefilled subject, and any other number an empty address.
  QUrl page = HelpAddress(1);
  EXPECT_EQ(page.toLocalFile().toStdString(), DataFolder() + "vlr.htm");
  EXPECT_EQ(HelpAddress(2).toString(), kHomePage);
  QUrl mail = HelpAddress(3);
  EXPECT_EQ(mail.scheme(), "mailto");
  EXPECT_EQ(mail.path(), kSuggestionMail);
  EXPECT_TRUE(mail.query(QUrl::FullyDecoded).startsWith("subject=Suggestion for Velloran 1.2"));
  EXPECT_TRUE(HelpAddress(9).isEmpty());
  // The build puts the help page beside the program.
  std::string shipped = test::ReadAll(std::string(VELLORAN_BIN_DIR) + "/vlr.htm");
  EXPECT_NE(shipped.find("<title>Velloran Help</title>"), std::string::npos);
}

TEST(AboutBox, FilledFromItsFourTexts) {
  TFormAbout about;
  // The four texts are name, date, home page and version; the build label joins version and date.
  about.Fill("Velloran", "2026-12-11", kHomePage, "1.2");
  EXPECT_EQ(about.windowTitle(), "About: Velloran");
  EXPECT_EQ(about.LabelName->text(), "Velloran");
  EXPECT_EQ(about.LabelBuild->text(), "Build: 1.2 Date: 2026-12-11");
  EXPECT_EQ(about.label_homepage->text(), kHomePage);
  EXPECT_EQ(about.size(), QSize(532, 363));
}

}  // namespace
