#include "app/form_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/form_about.h"
#include "app/icon_provider.h"
#include "app/row_colors.h"
#include "app/track_filter.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "app/viewer_panel.h"
#include "app/vt_header.h"
#include "toolkit/file_io.h"
#include "toolkit/folder_walk.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"

#ifndef VELLORAN_BUILD_DATE
#define VELLORAN_BUILD_DATE ""
#endif

namespace {

const QString kCaption = QStringLiteral("VLR Velloran 1.2");
// The smallest window; a first start opens larger where the screen allows.
constexpr int kWidth = 678;
constexpr int kHeight = 438;
constexpr int kStartHeight = 600;
constexpr int kRecentFolderCount = 10;
constexpr int kViewerHeight = 107;
// Runs over more files than this show a progress dialog.
constexpr int kProgressThreshold = 200;
// The progress dialog repaints (and lets the window paint) this often.
constexpr qint64 kProgressIntervalMs = 100;

// The music file candidates under paths the user named: files as they
// are, folders walked (see toolkit/folder_walk.h). Names go to the file
// system in its own encoding.
std::vector<std::string> WalkedFiles(const QStringList& paths) {
  std::vector<std::string> named;
  named.reserve(static_cast<size_t>(paths.size()));
  for (const QString& path : paths) named.push_back(QFile::encodeName(path).toStdString());
  return ListWalkedFiles(named);
}

// A progress callback with a dialog ("done of total", Cancel), or none for
// short runs. The dialog lets pending events run only every so often, so
// that a long add is not slowed by repainting after every file.
TProgressFn MakeProgress(QWidget* parent, const QString& label, int total) {
  if (total <= kProgressThreshold) return nullptr;
  auto dialog = std::make_shared<QProgressDialog>(label, QStringLiteral("Cancel"), 0, total, parent);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(true);
  dialog->setValue(0);
  dialog->show();  // at once: the run is known to be long
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  return [dialog, timer, label](int done, int count) {
    if (done == 1 || done == count || timer->elapsed() >= kProgressIntervalMs) {
      dialog->setLabelText(QStringLiteral("%1 %2 of %3").arg(label).arg(done).arg(count));
      dialog->setValue(done);
      QCoreApplication::processEvents();  // the window paints and Cancel can be pressed
      timer->restart();
    }
    return !dialog->wasCanceled();
  };
}

// The window's state lives in the user's configuration folder
// (~/.config/Velloran/Velloran.conf), never beside the program.
QSettings* OpenSettings(QObject* parent) {
  return new QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran"), parent);
}

}  // namespace

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMain"));
  // Folders the report uses, beside the program (or in the user's data
  // folder for an installed copy).
  for (const char* folder : {"Templates", "setup", "temp"}) {
    std::error_code ec;
    std::filesystem::create_directories(WritableFolder() + folder, ec);
  }
  AudioFile.SetPreferredTag(2);  // ID3v2 at every start; the choice is not kept

  FModel = new TTracklistModel(AudioFile, this);
  FList = new TTrackView(FModel, this);
  FViewer = new TViewerPanel(this);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setObjectName(QStringLiteral("SplitterMain"));
  FSplitter->addWidget(MakeListArea());
  FSplitter->addWidget(FViewer);
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  FSplitter->setCollapsible(0, false);
  FSplitter->setSizes({kHeight - kViewerHeight, kViewerHeight});
  setCentralWidget(FSplitter);

  FStatus = new QLabel(this);
  statusBar()->addWidget(FStatus, 1);

  CreateActions();
  CreateMenusAndBars();
  connect(FList, &TTrackView::FocusChanged, this, &TFormMain::FocusChanged);
  connect(FList, &TTrackView::SelectionChanged, this, &TFormMain::UpdateStatus);
  connect(FViewer, &TViewerPanel::FilesDropped, this, &TFormMain::AddDropped);
  connect(FList, &TTrackView::FilesDropped, this, &TFormMain::AddDropped);

  FViewer->ClearViewer();
  setWindowTitle(kCaption);
  Action(act_ID3_v2)->setChecked(true);
  Action(act_Undo)->setEnabled(false);
  RefreshAll();
  LoadColumnLayout(LayoutFileName(FList->objectName().toStdString()), *FList);

  setMinimumSize(kWidth, kHeight);
  resize(StartSize());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  RestoreSettings();
}

TFormMain::~TFormMain() { SaveColumnLayout(LayoutFileName(FList->objectName().toStdString()), *FList); }

// The filter box above the list: the list shows the rows that contain its
// text as you type; Ctrl+F comes here, Esc empties it.
QWidget* TFormMain::MakeListArea() {
  FFilterBox = new QLineEdit;
  FFilterBox->setObjectName(QStringLiteral("FilterBox"));
  FFilterBox->setPlaceholderText(QStringLiteral("Filter the list (Ctrl+F)"));
  FFilterBox->setClearButtonEnabled(true);
  FFilterBox->setToolTip(QStringLiteral("Shows the rows whose cells contain this text; letter case and accents do not count"));
  connect(FFilterBox, &QLineEdit::textChanged, this, [this](const QString& text) {
    FList->SetFilterText(text);
    UpdateStatus();
  });
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    FFilterBox->setFocus(Qt::ShortcutFocusReason);
    FFilterBox->selectAll();
  });
  FFilterBox->installEventFilter(this);
  ApplyPalette();

  auto* area = new QWidget;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(FFilterBox);
  layout->addWidget(FList, 1);
  return area;
}

void TFormMain::SetFilterText(const QString& text) { FFilterBox->setText(text); }

void TFormMain::ApplyPalette() {
  QPalette box = FFilterBox->palette();
  box.setColor(QPalette::PlaceholderText, PlaceholderColor(palette()));
  FFilterBox->setPalette(box);
}

void TFormMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && FFilterBox) ApplyPalette();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FFilterBox && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !FFilterBox->text().isEmpty()) {
    FFilterBox->clear();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Wide enough for every column shown at its first width, where the screen
// allows; never below the smallest window.
QSize TFormMain::StartSize() const {
  int columns = 0;
  for (int c = 0; c < FList->ColumnCount(); ++c)
    if (FList->ColumnVisible(c)) columns += FList->ColumnWidth(c);
  QSize size(columns + 40, kStartHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 40));
  return size.expandedTo(QSize(kWidth, kHeight));
}

void TFormMain::RestoreSettings() {
  std::unique_ptr<QSettings> settings(OpenSettings(nullptr));
  // The button style first: it sets the bar's height, which the splitter's
  // sizes are measured after.
  int style = settings->value(QStringLiteral("window/buttonStyle"), int(Qt::ToolButtonTextUnderIcon)).toInt();
  if (style >= Qt::ToolButtonIconOnly && style <= Qt::ToolButtonTextUnderIcon)
    FButtonBar->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(style));
  if (settings->contains(QStringLiteral("window/geometry")))
    restoreGeometry(settings->value(QStringLiteral("window/geometry")).toByteArray());
  if (settings->contains(QStringLiteral("window/splitter")))
    FSplitter->restoreState(settings->value(QStringLiteral("window/splitter")).toByteArray());
  FLastFolder = settings->value(QStringLiteral("folders/last")).toString();
  FRecentFolders = settings->value(QStringLiteral("folders/recent")).toStringList().mid(0, kRecentFolderCount);
  int preferred = settings->value(QStringLiteral("tags/preferred"), 2).toInt();
  if (preferred == 1) SetPreference(1);
}

void TFormMain::SaveSettings() const {
  std::unique_ptr<QSettings> settings(OpenSettings(nullptr));
  settings->setValue(QStringLiteral("window/geometry"), saveGeometry());
  settings->setValue(QStringLiteral("window/splitter"), FSplitter->saveState());
  settings->setValue(QStringLiteral("window/buttonStyle"), int(FButtonBar->toolButtonStyle()));
  settings->setValue(QStringLiteral("folders/last"), FLastFolder);
  settings->setValue(QStringLiteral("folders/recent"), FRecentFolders);
  settings->setValue(QStringLiteral("tags/preferred"), int(AudioFile.PreferredTag));
}

void TFormMain::closeEvent(QCloseEvent* event) {
  SaveSettings();
  QMainWindow::closeEvent(event);
}

void TFormMain::RememberFolder(const QString& folder) {
  FRecentFolders.removeAll(folder);
  FRecentFolders.prepend(folder);
  while (FRecentFolders.size() > kRecentFolderCount) FRecentFolders.removeLast();
}

void TFormMain::FillRecentMenu() {
  FRecentMenu->clear();
  for (const QString& folder : FRecentFolders) {
    QAction* entry = FRecentMenu->addAction(folder);
    connect(entry, &QAction::triggered, this, [this, folder] { AddPaths({folder}); });
  }
  if (FRecentFolders.isEmpty()) FRecentMenu->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
}

void TFormMain::ShowButtonBarMenu(const QPoint& pos) {
  QMenu menu(this);
  const std::pair<Qt::ToolButtonStyle, QString> styles[] = {
      {Qt::ToolButtonIconOnly, QStringLiteral("Icons only")},
      {Qt::ToolButtonTextBesideIcon, QStringLiteral("Text beside icons")},
      {Qt::ToolButtonTextUnderIcon, QStringLiteral("Text under icons")},
  };
  for (const auto& [style, caption] : styles) {
    QAction* entry = menu.addAction(caption);
    entry->setCheckable(true);
    entry->setChecked(FButtonBar->toolButtonStyle() == style);
    connect(entry, &QAction::triggered, this, [this, style = style] { FButtonBar->setToolButtonStyle(style); });
  }
  menu.exec(FButtonBar->mapToGlobal(pos));
}

void TFormMain::CreateActions() {
  auto* group = new QActionGroup(this);  // ID3v1 and ID3v2: one radio group
  for (const TActionSpec& spec : ActionTable()) {
    auto* action = new QAction(TIconProvider::Icon(QString::fromLatin1(spec.Icon)), QString::fromLatin1(spec.Caption), this);
    action->setObjectName(QString::fromLatin1(spec.Name));
    action->setShortcut(spec.Shortcut);
    // Hints go to tool tips only: the status line keeps its counts.
    action->setToolTip(*spec.Hint != '\0' ? QString::fromLatin1(spec.Hint) : action->text().remove(u'&'));
    if (spec.ButtonText != nullptr) action->setIconText(QString::fromLatin1(spec.ButtonText));
    action->setData(spec.Tag);
    if (spec.Id == act_ID3_v1 || spec.Id == act_ID3_v2) {
      action->setCheckable(true);
      group->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, id = spec.Id] { RunAction(id); });
    FActions[static_cast<size_t>(spec.Id)] = action;
  }
}

void TFormMain::CreateMenusAndBars() {
  auto fill = [this](auto* target, const std::vector<int>& entries) {
    for (int id : entries) {
      if (id == kSeparator)
        target->addSeparator();
      else
        target->addAction(Action(static_cast<TActionId>(id)));
    }
  };
  // The menu bar rides in a tool bar of its own, so that it and the button
  // bar share the top dock and either can be moved there (not floated).
  auto dockBar = [this](const QString& name, const QString& title) {
    auto* bar = addToolBar(title);
    bar->setObjectName(name);
    bar->setMovable(true);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setIconSize(QSize(16, 16));
    return bar;
  };
  auto* menus = new QMenuBar;
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("TB_FILE"));
  fill(file, FileMenuEntries());
  // Recent folders go just above Exit.
  FRecentMenu = new QMenu(QStringLiteral("Recent folders"), file);
  FRecentMenu->setObjectName(QStringLiteral("MenuRecentFolders"));
  connect(FRecentMenu, &QMenu::aboutToShow, this, &TFormMain::FillRecentMenu);
  file->insertMenu(Action(act_Exit), FRecentMenu);
  file->insertSeparator(Action(act_Exit));
  QMenu* help = menus->addMenu(QStringLiteral("&Help"));
  fill(help, HelpMenuEntries());
  dockBar(QStringLiteral("TBToolbar1"), QStringLiteral("Menu"))->addWidget(menus);

  FButtonBar = dockBar(QStringLiteral("TBToolbar2"), QStringLiteral("Tracklist"));
  FButtonBar->setIconSize(QSize(24, 24));
  FButtonBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FButtonBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FButtonBar, &QToolBar::customContextMenuRequested, this, &TFormMain::ShowButtonBarMenu);
  fill(FButtonBar, ButtonBarEntries());

  // The list's context menu shows the File menu's entries.
  for (int id : FileMenuEntries()) {
    if (id == kSeparator) {
      auto* separator = new QAction(FList);
      separator->setSeparator(true);
      FList->addAction(separator);
    } else {
      FList->addAction(Action(static_cast<TActionId>(id)));
    }
  }
}

void TFormMain::RunAction(TActionId id) {
  switch (id) {
    case act_AddFiles: AddFilesDialog(); break;
    case act_AddFolder: AddFolderDialog(); break;
    case act_DeleteFiles: DeleteSelected(); break;
    case act_Refresh: RefreshAll(); break;
    case act_ClearList: ClearList(); break;
    case act_SelectAll: FList->selectAll(); break;
    case act_Unselect_all: FList->clearSelection(); break;
    case act_ID3_v1: SetPreference(1); break;
    case act_ID3_v2: SetPreference(2); break;
    case act_BuildReport: BuildReport(); break;
    case act_ExportCsv: ExportListAsCsv(); break;
    case act_Undo: UndoRemoval(); break;
    case act_Exit: close(); break;
    default: HelpAction(Action(id)->data().toInt()); break;
  }
}

QUrl HelpAddress(int tag) {
  switch (tag) {
    case 1:
      return QUrl::fromLocalFile(QString::fromStdString(DataFolder() + "vlr.htm"));
    case 2:
      return QUrl(QString::fromLatin1(kHomePage));
    case 3: {
      QString subject = QStringLiteral("Suggestion for %1 %2 (build %3)")
                            .arg(QString::fromLatin1(kProgramTitle), QString::fromLatin1(kProductVersion),
                                 QStringLiteral(VELLORAN_BUILD_DATE));
      return QUrl(QStringLiteral("mailto:%1?subject=%2")
                      .arg(QString::fromLatin1(kSuggestionMail), QString::fromUtf8(QUrl::toPercentEncoding(subject))));
    }
    default:
      return {};
  }
}

void TFormMain::HelpAction(int tag) {
  if (tag == 9) {
    TFormAbout about(this);
    about.Fill(QString::fromLatin1(kProgramTitle), QStringLiteral(VELLORAN_BUILD_DATE),
               QString::fromLatin1(kHomePage), QString::fromLatin1(kProductVersion));
    about.exec();
    return;
  }
  // A missing help page, or nothing on this system to open the address
  // with, is told rather than passed over in silence.
  QUrl address = HelpAddress(tag);
  if (!address.isValid()) return;
  if (address.isLocalFile() && !QFileInfo::exists(address.toLocalFile())) {
    NotifyUser("Cannot open the help page: " + address.toLocalFile().toStdString() + " is missing.");
    return;
  }
  if (!QDesktopServices::openUrl(address))
    NotifyUser("Cannot open " + address.toDisplayString().toStdString() + ": no program on this system opens it.");
}

void TFormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FList->isEnabled()) FList->setFocus();
}

void TFormMain::SetBusy(bool busy) {
  FBusy = busy;
  for (TActionId id : {act_AddFiles, act_AddFolder, act_DeleteFiles, act_Refresh, act_ClearList, act_ID3_v1,
                       act_ID3_v2, act_BuildReport, act_ExportCsv})
    Action(id)->setEnabled(!busy);
  Action(act_Undo)->setEnabled(!busy && FModel->CanUndoRemoval());
}

void TFormMain::LoadFiles(const std::vector<std::string>& files) {
  if (FBusy) return;
  SetBusy(true);
  FModel->AddFiles(files, MakeProgress(this, QStringLiteral("Adding files:"), static_cast<int>(files.size())));
  SetBusy(false);
}

void TFormMain::AddPaths(const QStringList& paths) {
  for (const QString& path : paths)
    if (QFileInfo(path).isDir()) RememberFolder(QFileInfo(path).absoluteFilePath());
  LoadFiles(WalkedFiles(paths));
  UpdateStatus();
}

void TFormMain::AddDropped(const QStringList& paths) { LoadFiles(WalkedFiles(paths)); }

void TFormMain::AddFilesDialog() {
  QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add music files"), FLastFolder,
                                                    QStringLiteral("All music files (*.*)"));
  if (files.isEmpty()) return;
  FLastFolder = QFileInfo(files.first()).absolutePath();
  AddPaths(files);
}

void TFormMain::AddFolderDialog() {
  QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add folder"), FLastFolder);
  if (folder.isEmpty()) return;
  FLastFolder = folder;
  AddPaths({folder});
}

void TFormMain::RefreshAll() {
  if (FBusy) return;
  SetBusy(true);
  // A load error ends the refresh at its row; the rows before it are
  // refilled, the rest keep their values, and the user hears of it.
  try {
    FModel->RefreshAll(MakeProgress(this, QStringLiteral("Refreshing:"), FModel->rowCount()));
  } catch (const std::exception& error) {
    NotifyUser(error.what());
  }
  SetBusy(false);
  FViewer->ClearViewer();
  UpdateStatus();
}

void TFormMain::DeleteSelected() {
  FModel->DeleteRows(FList->SelectedRows());
  UpdateStatus();
}

void TFormMain::ClearList() {
  FModel->ClearList();
  UpdateStatus();
}

void TFormMain::UndoRemoval() {
  if (FBusy) return;
  FModel->UndoRemoval();
  UpdateStatus();
}

void TFormMain::SetPreference(int version) {
  AudioFile.SetPreferredTag(version);
  Action(act_ID3_v1)->setChecked(AudioFile.PreferredTag == 1);
  Action(act_ID3_v2)->setChecked(AudioFile.PreferredTag == 2);
  RefreshAll();
}

void TFormMain::BuildReport() {
  std::vector<int> rows = FList->SelectedRows();
  if (rows.empty()) NotifyUser("No selected files!");
  AudioFile.FileList.clear();
  for (int row : rows) AudioFile.FileList.push_back(FModel->Row(row).FullPath);
  AudioFile.ShowReportWizard();
}

void TFormMain::ExportListAsCsv() {
  if (FList->ShownCount() == 0) {
    NotifyUser("No files to export!");
    return;
  }
  QFileDialog dialog(this, QStringLiteral("Export list as CSV"),
                     QDir(FLastFolder.isEmpty() ? QDir::homePath() : FLastFolder).filePath(QStringLiteral("tracklist.csv")),
                     QStringLiteral("CSV files (*.csv)"));
  dialog.setObjectName(QStringLiteral("CsvSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added before the dialog asks about replacing a file, so it asks about
  // the file that is written.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string path = dialog.selectedFiles().first().toStdString();
  if (!WriteFileReplacing(path, FList->CsvText())) NotifyUser("Cannot create file " + path);
}

void TFormMain::FocusChanged(int row) {
  if (row >= 0 && row < FModel->rowCount())
    FViewer->UpdateViewer(FModel->Row(row), AudioFile);
  else
    FViewer->ClearViewer();
  UpdateStatus();
}

void TFormMain::UpdateStatus() {
  std::vector<int> selected = FList->SelectedRows();
  QString text = StatusText(FModel->rowCount(), static_cast<int>(selected.size()));
  if (FList->Filter()->IsActive()) text += QStringLiteral(" Shown: %1").arg(FList->ShownCount());
  if (!selected.empty())
    text += QStringLiteral("   ") + SelectionTotalsText(FModel->TotalDuration(selected), FModel->TotalSizeKB(selected));
  FStatus->setText(text);
  Action(act_Undo)->setEnabled(!FBusy && FModel->CanUndoRemoval());
}

QString TFormMain::StatusLine() const { return FStatus->text(); }
