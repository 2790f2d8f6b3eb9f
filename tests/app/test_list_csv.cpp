// The list as CSV: the shown rows (or the selected ones), the shown columns
// in their order on screen, through the core CSV writer; and the window's
// File > "Export list as CSV..." that writes it.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "app/vt_header.h"
#include "window_support.h"
#include "audiofile/audio_file.h"
#include "support/test_support.h"
#include "toolkit/program_info.h"

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

TEST(ListCsv, ShownOrSelectedRowsWithTheShownColumnsInScreenOrder) {
  TAudioFile audio;
  TTracklistModel model(audio);
  model.AppendRows({TrackOf("Halo", "Beyoncé", "Pop"), TrackOf("Creep", "Radiohead", "Rock"),
                    TrackOf("Déjà Vu, live", "Beyonce", "Pop \"R&B\"")});
  TTrackView view(&model);
  for (int column = 0; column < kColumnCount; ++column)
    view.SetColumnVisible(column, column == colTitle || column == colArtist || column == colGenre);
  // Genre dragged to the front, Artist hidden again.
  view.header()->moveSection(view.header()->visualIndex(colGenre), 0);
  EXPECT_EQ(view.CsvText(), std::string(kBom) +
                                "Genre,Title,Artist\r\n"
                                "Pop,Halo,Beyoncé\r\n"
                                "Rock,Creep,Radiohead\r\n"
                                "\"Pop \"\"R&B\"\"\",\"Déjà Vu, live\",Beyonce\r\n");
  view.SetColumnVisible(colArtist, false);
  view.SetFilterText("pop");
  EXPECT_EQ(view.CsvText(), std::string(kBom) +
                                "Genre,Title\r\n"
                                "Pop,Halo\r\n"
                                "\"Pop \"\"R&B\"\"\",\"Déjà Vu, live\"\r\n");
  // A selection narrows it to the selected rows.
  view.selectionModel()->select(view.ViewIndex(2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(view.CsvText(), std::string(kBom) + "Genre,Title\r\n\"Pop \"\"R&B\"\"\",\"Déjà Vu, live\"\r\n");
}

TEST(ListCsv, WindowExportsTheShownRowsIntoTheFileTheUserNames) {
  std::vector<std::string> messages;
  SetMessageNotifier([&](const std::string& message) { messages.push_back(message); });
  QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).clear();
  std::filesystem::remove(LayoutFileName("LIST_Main"));
  test::TempDir out;
  TFormMain window;
  window.show();

  // Nothing to export: said, and no dialog.
  window.Action(act_ExportCsv)->trigger();
  EXPECT_EQ(messages, (std::vector<std::string>{"No files to export!"}));

  window.AddPaths({QString::fromStdString(test::Fixture("foundation")), QString::fromStdString(test::Fixture("apeflac/tagged.ape"))});
  ASSERT_TRUE(WaitForLoad(window));
  ASSERT_GE(window.Model()->rowCount(), 3);
  window.FilterBox()->setText("ape artist");
  ASSERT_EQ(window.List()->ShownCount(), 1);

  // The name is typed without its extension; the file gets ".csv".
  bool asked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    asked = dialog->objectName() == "CsvSaveDialog";
    if (auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed->setText(QString::fromStdString(out.File("tracks")));
    static_cast<QDialog*>(dialog)->accept();
  });
  window.Action(act_ExportCsv)->trigger();
  EXPECT_TRUE(asked);
  const std::string text = test::ReadAll(out.File("tracks.csv"));
  EXPECT_EQ(text, window.List()->CsvText());
  EXPECT_NE(text.find("Ape Artist"), std::string::npos);
  // The header and the one shown row.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(messages.size(), 1u);
  SetMessageNotifier(nullptr);
}

}  // namespace
