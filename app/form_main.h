#pragma once

// TFormMain: the main window. It owns the one TAudioFile of the program,
// hosts the tracklist, the viewer panel and the status line, and wires the
// actions of the action table to them.

#include <QMainWindow>
#include <array>
#include <memory>

#include "app/actions.h"
#include "app/track_loader.h"
#include "audiofile/audio_file.h"

class QLabel;
class QProgressBar;
class QToolButton;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QUrl;
class QAction;
class TTracklistModel;
class TTrackView;
class TViewerPanel;

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormMain(QWidget* parent = nullptr);
  ~TFormMain() override;

  // Adds files, and every file under folders, in order, in the background
  // (see TTrackLoader); progress and Cancel show in the status bar. An add
  // asked for while a load runs starts when that load ends.
  void AddPaths(const QStringList& paths);
  // AddPaths for files dropped on the viewer panel or the list.
  void AddDropped(const QStringList& paths);
  // Loads every row's file again, in the background.
  void RefreshAll();
  void DeleteSelected();
  void ClearList();
  void SetPreference(int version);
  void BuildReport();
  // Asks for a file and writes the list into it as CSV (TTrackView::CsvText).
  void ExportListAsCsv();
  void UpdateStatus();

  TAudioFile AudioFile;
  TTracklistModel* Model() const { return FModel; }
  TTrackView* List() const { return FList; }
  TViewerPanel* Viewer() const { return FViewer; }
  QAction* Action(TActionId id) const { return FActions[static_cast<size_t>(id)]; }
  QString StatusLine() const;
  TTrackLoader* Loader() const { return FLoader.get(); }
  // A load (add or refresh) runs.
  bool IsLoading() const { return FLoader->IsRunning(); }
  // "N added, M skipped" after an add; a click on it lists the skipped
  // files with the reasons.
  QString AddReportText() const;
  void ShowSkippedFiles();
  // Folders the user added, most recent first (at most 10), as the File
  // menu's "Recent folders" lists them.
  QStringList RecentFolders() const { return FRecentFolders; }
  QSplitter* Splitter() const { return FSplitter; }
  QLineEdit* FilterBox() const { return FFilterBox; }
  void SetFilterText(const QString& text);
  QToolBar* ButtonBar() const { return FButtonBar; }
  // Writes the window's state to the user's settings (also done on close).
  void SaveSettings() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A new palette (a theme switched) gives the filter box a readable
  // placeholder again.
  void changeEvent(QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenusAndBars();
  void RunAction(TActionId id);
  void HelpAction(int tag);
  void AddFilesDialog();
  void AddFolderDialog();
  void FocusChanged(int row);
  // Starts an add of the named paths, or queues it behind the load that runs.
  void LoadFiles(const QStringList& paths);
  // The actions that change the list are disabled while a load runs, their
  // tool tips saying why.
  void SetBusy(bool busy);
  void ShowLoadProgress();
  void LoadFinished(TTrackLoader::TKind kind);
  void CreateStatusBar();
  void UndoRemoval();
  void RestoreSettings();
  // The colours the window derives from the palette beyond the list's rows.
  void ApplyPalette();
  void RememberFolder(const QString& folder);
  void FillRecentMenu();
  void ShowButtonBarMenu(const QPoint& pos);
  QSize StartSize() const;
  QWidget* MakeListArea();

  TTracklistModel* FModel = nullptr;
  TTrackView* FList = nullptr;
  TViewerPanel* FViewer = nullptr;
  QLabel* FStatus = nullptr;
  std::unique_ptr<TTrackLoader> FLoader;
  QWidget* FLoadBox = nullptr;
  QLabel* FLoadLabel = nullptr;
  QProgressBar* FLoadBar = nullptr;
  QToolButton* FAddReport = nullptr;
  QList<QStringList> FQueuedAdds;
  std::array<QAction*, kActionCount> FActions{};
  bool FBusy = false;
  QString FLastFolder;
  QStringList FRecentFolders;
  QSplitter* FSplitter = nullptr;
  QToolBar* FButtonBar = nullptr;
  QMenu* FRecentMenu = nullptr;
  QLineEdit* FFilterBox = nullptr;
};

// What the help actions open, by their tag: 1 the help page beside the
// program, 2 the home page, 3 a new suggestion mail; empty for others.
QUrl HelpAddress(int tag);
