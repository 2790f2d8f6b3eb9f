/*
 * Builds and runs the main window. A vertical splitter holds the filter box and track list above a
 * viewer panel. The menus, the button bar and the list's context menu are all made from the shared
 * action table, and a status bar shows counts, load progress and an add report. Adds and refreshes
 * are run by the TTrackLoader: SetBusy disables the actions that would disturb the rows while a
 * load runs, and LoadFinished re-enables them and starts the next queued add. Window geometry,
 * splitter sizes, button style, folders and the preferred tag are read at the end of construction
 * and written on close through QSettings.
 */
#include "app/form_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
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
#include "toolkit/product.h"
#include "toolkit/program_info.h"

#ifndef VELLORAN_BUILD_DATE
#define VELLORAN_BUILD_DATE ""
#endif

namespace {

const QString kCaption = QStringLiteral("VLR Velloran 1.2");
// The smallest window; a first start opens larger where the screen allows.
constexpr int kWidth = 678;
// kHeight is the minimum height. It also sets the first splitter sizes together with
// kViewerHeight.
constexpr int kHeight = 438;
// The height a first start asks for, before StartSize bounds it to the screen.
constexpr int kStartHeight = 600;
constexpr int kRecentFolderCount = 10;
// The viewer's first height in the splitter. The list gets the rest of the minimum height, 438 −
// 107 = 331 pixels, until a saved splitter state replaces both.
constexpr int kViewerHeight = 107;
// The hint a list-changing action carries while a load runs.
const QString kBusyHint = QStringLiteral("\n(Not while files load: wait for the end, or press Cancel in the status bar.)");

// Paths as the file system names them, in its own encoding.
std::vector<std::string> EncodedPaths(const QStringList& paths) {
  std::vector<std::string> named;
  // Reserving first means the push_back loop never reallocates.
  named.reserve(static_cast<size_t>(paths.size()));
  // encodeName gives the local 8-bit file-system form, so names with non-ASCII characters reach
  // the loader as the system spells them.
  for (const QString& path : paths) named.push_back(QFile::encodeName(path).toStdString());
  return named;
}

// The window's state lives in the user's configuration folder
// (~/.config/Velloran/Velloran.conf), never beside the program.
QSettings* OpenSettings(QObject* parent) {
  // Each call makes a new object over the same organisation and application store. The caller owns
  // it; both callers here wrap it in a unique_ptr.
  return new QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran"), parent);
}

}  // namespace

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMain"));
  // Folders the report uses, beside the program (or in the user's data
  // folder for an installed copy).
  for (const char* folder : {"Templates", "setup", "temp"}) {
    // Errors land in ec and are dropped, so a folder that cannot be made does not stop the window
    // from opening.
    std::error_code ec;
    std::filesystem::create_directories(WritableFolder() + folder, ec);
  }
  AudioFile.SetPreferredTag(2);  // ID3v2 at every start; the choice is not kept

  FModel = new TTracklistModel(AudioFile, this);
  FList = new TTrackView(FModel, this);
  FViewer = new TViewerPanel(this);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setObjectName(QStringLiteral("SplitterMain"));
  // MakeListArea places FList in the layout, so FList must exist first. The list takes all the
  // extra height and cannot be collapsed, while the viewer can.
  FSplitter->addWidget(MakeListArea());
  FSplitter->addWidget(FViewer);
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  FSplitter->setCollapsible(0, false);
  FSplitter->setSizes({kHeight - kViewerHeight, kViewerHeight});
  setCentralWidget(FSplitter);

  // CreateStatusBar creates FLoader, which RefreshAll and every later load use, so it must run
  // before them.
  CreateStatusBar();

  // Actions must exist before CreateMenusAndBars looks them up by id, and before the Action()
  // calls and the SetBusy calls that follow.
  CreateActions();
  CreateMenusAndBars();
  connect(FList, &TTrackView::FocusChanged, this, &TFormMain::FocusChanged);
  connect(FList, &TTrackView::SelectionChanged, this, &TFormMain::UpdateStatus);
  connect(FViewer, &TViewerPanel::FilesDropped, this, &TFormMain::AddDropped);
  connect(FList, &TTrackView::FilesDropped, this, &TFormMain::AddDropped);

  FViewer->ClearViewer();
  setWindowTitle(kCaption);
  // Matches the ID3v2 preference set above. The exclusive group leaves ID3v1 unchecked.
  Action(act_ID3_v2)->setChecked(true);
  Action(act_Undo)->setEnabled(false);
  // The model is empty here, so this only clears the viewer and sets the status text; no load
  // starts.
  RefreshAll();
  LoadColumnLayout(LayoutFileName(FList->objectName().toStdString()), *FList);

  setMinimumSize(kWidth, kHeight);
  // StartSize sums the column widths loaded just above, so the layout must be loaded first.
  resize(StartSize());
  // Centres on the primary screen. If there is no screen, the window stays where it is.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Runs last, so saved geometry and splitter state, when present, override the size and position
  // just set.
  RestoreSettings();
}

TFormMain::~TFormMain() {
  // A load still running stops first: its workers end before the rows go.
  FLoader.reset();
  // Column widths are saved here on destruction. The other settings are written by closeEvent.
  SaveColumnLayout(LayoutFileName(FList->objectName().toStdString()), *FList);
}

// The status bar: the counts of the list, a load's progress ("Adding 120 /
// 10000", a bar and Cancel, shown from the first batch on, so a short add
// does not flash it), and the report of the last add.
void TFormMain::CreateStatusBar() {
  FStatus = new QLabel(this);
  // A stretch of 1 lets the counts take the bar's free width, leaving the permanent widgets at the
  // right edge.
  statusBar()->addWidget(FStatus, 1);
  // Made here, so every later use of FLoader, including the destructor's reset, depends on
  // CreateStatusBar having run.
  FLoader = std::make_unique<TTrackLoader>(FModel);
  connect(FLoader.get(), &TTrackLoader::Progress, this, &TFormMain::ShowLoadProgress);
  connect(FLoader.get(), &TTrackLoader::Finished, this, &TFormMain::LoadFinished);
  // Refresh failures reach the user as a message.
  connect(FLoader.get(), &TTrackLoader::RefreshFailed, this,
          [](const QString& message) { NotifyUser(message.toStdString()); });

  FLoadBox = new QWidget(this);
  FLoadBox->setObjectName(QStringLiteral("LoadProgress"));
  FLoadBox->setToolTip(QStringLiteral("Delete, Clear, Refresh and the tag choice wait until the files have loaded"));
  auto* layout = new QHBoxLayout(FLoadBox);
  layout->setContentsMargins(0, 0, 0, 0);
  FLoadLabel = new QLabel(FLoadBox);
  FLoadBar = new QProgressBar(FLoadBox);
  FLoadBar->setTextVisible(false);
  FLoadBar->setMaximumWidth(120);
  auto* cancel = new QToolButton(FLoadBox);
  cancel->setObjectName(QStringLiteral("CancelLoad"));
  cancel->setText(QStringLiteral("Cancel"));
  // Cancel only asks the loader to stop; the box is hidden by LoadFinished.
  connect(cancel, &QToolButton::clicked, this, [this] { FLoader->Cancel(); });
  layout->addWidget(FLoadLabel);
  layout->addWidget(FLoadBar);
  layout->addWidget(cancel);
  statusBar()->addPermanentWidget(FLoadBox);

  FAddReport = new QToolButton(this);
  FAddReport->setObjectName(QStringLiteral("AddReport"));
  FAddReport->setAutoRaise(true);
  FAddReport->setToolTip(QStringLiteral("Click to see the files the last add skipped, and why"));
  connect(FAddReport, &QToolButton::clicked, this, &TFormMain::ShowSkippedFiles);
  statusBar()->addPermanentWidget(FAddReport);
  // The bar keeps the height it has with the progress and the report shown,
  // so the list above does not move when they come and go.
  statusBar()->setMinimumHeight(statusBar()->sizeHint().height());
  // Hidden only after the height was measured with both widgets present.
  FLoadBox->hide();
  FAddReport->hide();
}

// The filter box above the list: the list shows the rows that contain its
// text as you type; Ctrl+F comes here, Esc empties it.
QWidget* TFormMain::MakeListArea() {
  FFilterBox = new QLineEdit;
  FFilterBox->setObjectName(QStringLiteral("FilterBox"));
  FFilterBox->setPlaceholderText(QStringLiteral("Filter the list (Ctrl+F)"));
  FFilterBox->setClearButtonEnabled(true);
  FFilterBox->setToolTip(QStringLiteral("Shows the rows whose cells contain this text; letter case and accents do not count"));
  connect(FFilterBox, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Each change refilters the list and redraws the status, which adds a Shown count while the
    // filter is active.
    FList->SetFilterText(text);
    UpdateStatus();
  });
  // The shortcut belongs to the window, so Ctrl+F works while the list has focus too.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    FFilterBox->setFocus(Qt::ShortcutFocusReason);
    FFilterBox->selectAll();
  });
  // The event filter prepares the filter on focus and handles Esc.
  FFilterBox->installEventFilter(this);
  // changeEvent skips ApplyPalette while FFilterBox is still null, since palette changes can
  // arrive before this point.
  ApplyPalette();

  auto* area = new QWidget;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(FFilterBox);
  layout->addWidget(FList, 1);
  return area;
}

// setText fires textChanged, so the list filters and the status updates just as if the text were
// typed.
void TFormMain::SetFilterText(const QString& text) { FFilterBox->setText(text); }

void TFormMain::ApplyPalette() {
  QPalette box = FFilterBox->palette();
  // The placeholder colour comes from the window's palette, and changeEvent reapplies it when the
  // palette changes.
  box.setColor(QPalette::PlaceholderText, PlaceholderColor(palette()));
  FFilterBox->setPalette(box);
}

void TFormMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && FFilterBox) ApplyPalette();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  // The user turns to the filter: its search texts are made while they type
  // the first letter, not after it.
  if (watched == FFilterBox && event->type() == QEvent::FocusIn) FList->PrepareFilter();
  // Esc is consumed only when there is text to clear. With an empty box it passes on to the normal
  // handling.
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
  // For example, visible columns summing to 900 give 940 × 600. On a screen with 800 × 500
  // available, this is bounded to 760 × 460, which is still above the 678 × 438 floor.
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
  // The check accepts only Qt's values from IconOnly through TextUnderIcon. Any other stored
  // number keeps the style set in CreateMenusAndBars.
  if (style >= Qt::ToolButtonIconOnly && style <= Qt::ToolButtonTextUnderIcon)
    FButtonBar->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(style));
  if (settings->contains(QStringLiteral("window/geometry")))
    restoreGeometry(settings->value(QStringLiteral("window/geometry")).toByteArray());
  if (settings->contains(QStringLiteral("window/splitter")))
    FSplitter->restoreState(settings->value(QStringLiteral("window/splitter")).toByteArray());
  FLastFolder = settings->value(QStringLiteral("folders/last")).toString();
  // mid trims a longer stored list to the first ten entries.
  FRecentFolders = settings->value(QStringLiteral("folders/recent")).toStringList().mid(0, kRecentFolderCount);
  int preferred = settings->value(QStringLiteral("tags/preferred"), 2).toInt();
  // Only 1 needs work, because 2 was set in the constructor; any other stored value leaves ID3v2.
  // SetPreference also calls RefreshAll, which on the still-empty list only clears the viewer.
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
  // Queued adds are dropped first, so the end of the cancelled load starts nothing more.
  FQueuedAdds.clear();
  FLoader->Cancel();
  SaveSettings();
  QMainWindow::closeEvent(event);
}

void TFormMain::RememberFolder(const QString& folder) {
  // An existing entry moves to the front instead of being duplicated. With /a, /b, /c, adding /b
  // gives /b, /a, /c. An eleventh entry pushes the oldest one off.
  FRecentFolders.removeAll(folder);
  FRecentFolders.prepend(folder);
  while (FRecentFolders.size() > kRecentFolderCount) FRecentFolders.removeLast();
}

void TFormMain::FillRecentMenu() {
  // The submenu is rebuilt each time it opens, so it matches FRecentFolders. clear() deletes the
  // old entries with their connections.
  FRecentMenu->clear();
  for (const QString& folder : FRecentFolders) {
    QAction* entry = FRecentMenu->addAction(folder);
    // The folder is captured by value. Choosing it goes through AddPaths, which moves it back to
    // the front.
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
    // style = style copies the structured binding into the lambda, because a binding itself cannot
    // be captured before C++20.
    connect(entry, &QAction::triggered, this, [this, style = style] { FButtonBar->setToolButtonStyle(style); });
  }
  // exec blocks until an entry is chosen or the menu closes, so the menu can live on the stack.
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
    // The tag is stored on the action so that RunAction's default branch can read it back for the
    // help entries.
    action->setData(spec.Tag);
    if (spec.Id == act_ID3_v1 || spec.Id == act_ID3_v2) {
      action->setCheckable(true);
      group->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, id = spec.Id] { RunAction(id); });
    // Stored under its id, so lookup does not depend on the table's row order.
    FActions[static_cast<size_t>(spec.Id)] = action;
  }
}

void TFormMain::CreateMenusAndBars() {
  // A generic lambda, because QMenu and QToolBar both offer addSeparator and addAction.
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
  // Both inserts go before Exit, so the File menu ends: CSV export, separator, Recent folders,
  // separator, Exit.
  file->insertMenu(Action(act_Exit), FRecentMenu);
  file->insertSeparator(Action(act_Exit));
  QMenu* help = menus->addMenu(QStringLiteral("&Help"));
  fill(help, HelpMenuEntries());
  // The menu bar is placed inside the first tool bar as an ordinary widget.
  dockBar(QStringLiteral("TBToolbar1"), QStringLiteral("Menu"))->addWidget(menus);

  FButtonBar = dockBar(QStringLiteral("TBToolbar2"), QStringLiteral("Tracklist"));
  // The button bar overrides the 16-pixel icons that dockBar sets.
  FButtonBar->setIconSize(QSize(24, 24));
  // The default style; RestoreSettings may replace it with the saved one.
  FButtonBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FButtonBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FButtonBar, &QToolBar::customContextMenuRequested, this, &TFormMain::ShowButtonBarMenu);
  fill(FButtonBar, ButtonBarEntries());

  // The list's context menu shows the File menu's entries.
  for (int id : FileMenuEntries()) {
    if (id == kSeparator) {
      // The list takes actions rather than a QMenu, so each divider must be a separator action of
      // its own. The other entries are the same QAction objects as the menus, so their enabled and
      // checked states stay in step.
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
    // Only the help ids reach this branch: Content, Homepage, Send a suggestion and About. Their
    // Tag picks what opens.
    default: HelpAction(Action(id)->data().toInt()); break;
  }
}

// Tag 1 gives the local help page, 2 the homepage and 3 a mail link. Any other tag gives an empty,
// invalid QUrl.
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
      // The subject is percent-encoded so that its spaces and parentheses survive inside the
      // mailto query.
      return QUrl(QStringLiteral("mailto:%1?subject=%2")
                      .arg(QString::fromLatin1(kSuggestionMail), QString::fromUtf8(QUrl::toPercentEncoding(subject))));
    }
    default:
      return {};
  }
}

void TFormMain::HelpAction(int tag) {
  // Tag 9 shows the modal About box on the stack; it is destroyed when exec returns.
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
  // An unknown tag's empty address is invalid, so nothing opens and no message is shown.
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
  // Focus goes to the list only when it can take it.
  if (FList->isEnabled()) FList->setFocus();
}

void TFormMain::SetBusy(bool busy) {
  FBusy = busy;
  for (TActionId id : {act_DeleteFiles, act_Refresh, act_ClearList, act_ID3_v1, act_ID3_v2, act_BuildReport,
                       act_ExportCsv}) {
    QAction* action = Action(id);
    QString tip = action->toolTip();
    // Any hint added earlier is stripped first, so calling SetBusy(true) twice leaves one copy,
    // and SetBusy(false) restores the plain tip.
    if (tip.endsWith(kBusyHint)) tip.chop(kBusyHint.size());
    action->setToolTip(busy ? tip + kBusyHint : tip);
    action->setEnabled(!busy);
  }
  // Undo depends on the model as well as on busyness, so it is set apart from the loop.
  Action(act_Undo)->setEnabled(!busy && FModel->CanUndoRemoval());
}

void TFormMain::LoadFiles(const QStringList& paths) {
  // An add that arrives while a load runs is kept whole. LoadFinished starts the queued adds one
  // at a time, in arrival order.
  if (FLoader->IsRunning()) {
    FQueuedAdds.push_back(paths);
    return;
  }
  FLoader->StartAdd(EncodedPaths(paths));
  SetBusy(true);
}

void TFormMain::ShowLoadProgress() {
  const bool adding = FLoader->Kind() == TTrackLoader::TKind::Add;
  QString total = QString::number(FLoader->Total());
  if (!FLoader->TotalKnown()) total += QStringLiteral("\u2026");  // the walk goes on
  FLoadLabel->setText(QStringLiteral("%1 %2 / %3").arg(adding ? QStringLiteral("Adding") : QStringLiteral("Refreshing"),
                                                       QString::number(FLoader->Done()), total));
  // A bar that moves to and fro until the count of files is known.
  FLoadBar->setRange(0, FLoader->TotalKnown() ? static_cast<int>(std::min<qint64>(FLoader->Total(), INT_MAX)) : 0);
  FLoadBar->setValue(static_cast<int>(std::min<qint64>(FLoader->Done(), INT_MAX)));
  // The box shows only while the loader runs; progress comes per batch, so it first appears with
  // the first batch.
  FLoadBox->setVisible(FLoader->IsRunning());
  UpdateStatus();
}

void TFormMain::LoadFinished(TTrackLoader::TKind kind) {
  FLoadBox->hide();
  // Busy is cleared before the queued add below, and LoadFiles sets it again if another add
  // starts.
  SetBusy(false);
  if (kind == TTrackLoader::TKind::Add) {
    const TTrackLoader::TAddReport& report = FLoader->LastAdd();
    FAddReport->setText(AddReportText());
    // The report stays visible after an add with nothing skipped, but its button is disabled then,
    // since ShowSkippedFiles would have nothing to list.
    FAddReport->setEnabled(!report.Skipped.empty());
    FAddReport->show();
  } else {
    // After a refresh the viewer is emptied rather than left showing the old values.
    FViewer->ClearViewer();
  }
  UpdateStatus();
  if (!FQueuedAdds.isEmpty()) LoadFiles(FQueuedAdds.takeFirst());
}

QString TFormMain::AddReportText() const {
  const TTrackLoader::TAddReport& report = FLoader->LastAdd();
  // For example: "120 added, 3 skipped (cancelled)".
  QString text = QStringLiteral("%1 added").arg(report.Added);
  if (!report.Skipped.empty()) text += QStringLiteral(", %1 skipped").arg(report.Skipped.size());
  if (report.Cancelled) text += QStringLiteral(" (cancelled)");
  return text;
}

// The skipped files of the last add, each with its reason, in a window of
// their own that stays open beside the list.
void TFormMain::ShowSkippedFiles() {
  const TTrackLoader::TAddReport& report = FLoader->LastAdd();
  if (report.Skipped.empty()) return;
  // Non-modal and deleted on close, so each click opens a new window over the current report.
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("SkippedFiles"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Skipped files"));
  auto* list = new QTreeWidget(dialog);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Reason")});
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(report.Skipped.size()));
  for (const TTrackLoader::TSkipped& skipped : report.Skipped)
    items.push_back(new QTreeWidgetItem(QStringList{skipped.Path, skipped.Reason}));
  list->addTopLevelItems(items);
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list->header()->setStretchLastSection(false);
  // The path column takes the spare width, and the reason column fits its text.
  list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(new QLabel(AddReportText() + QStringLiteral(":"), dialog));
  layout->addWidget(list, 1);
  layout->addWidget(buttons);
  dialog->resize(720, 360);
  dialog->show();
}

void TFormMain::AddPaths(const QStringList& paths) {
  // Only folders are remembered, as absolute paths; plain files are added but not recorded.
  for (const QString& path : paths)
    if (QFileInfo(path).isDir()) RememberFolder(QFileInfo(path).absoluteFilePath());
  LoadFiles(paths);
}

// Drops skip AddPaths, so a dropped folder does not enter Recent folders.
void TFormMain::AddDropped(const QStringList& paths) { LoadFiles(paths); }

void TFormMain::AddFilesDialog() {
  QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add music files"), FLastFolder,
                                                    QStringLiteral("All music files (*.*)"));
  if (files.isEmpty()) return;
  // The folder of the first chosen file becomes the start folder of the next dialog.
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
  // Returns quietly while a load runs. The action is disabled then, but SetPreference and the
  // constructor also call here.
  if (FLoader->IsRunning()) return;
  // An empty list needs no loader run: the viewer is cleared and the counts are redrawn.
  if (FModel->rowCount() == 0) {
    FViewer->ClearViewer();
    UpdateStatus();
    return;
  }
  FLoader->StartRefresh();
  SetBusy(true);
}

void TFormMain::DeleteSelected() {
  FModel->DeleteRows(FList->SelectedRows());
  // UpdateStatus also enables Undo when the model can bring the removed rows back.
  UpdateStatus();
}

void TFormMain::ClearList() {
  FModel->ClearList();
  UpdateStatus();
}

void TFormMain::UndoRemoval() {
  // Guarded here too, since the shortcut could fire before the action's enabled state is updated.
  if (FBusy) return;
  FModel->UndoRemoval();
  UpdateStatus();
}

void TFormMain::SetPreference(int version) {
  AudioFile.SetPreferredTag(version);
  Action(act_ID3_v1)->setChecked(AudioFile.PreferredTag == 1);
  Action(act_ID3_v2)->setChecked(AudioFile.PreferredTag == 2);
  // A new tag version changes what each row shows, so every row is read again.
  RefreshAll();
}

void TFormMain::BuildReport() {
  std::vector<int> rows = FList->SelectedRows();
  if (rows.empty()) NotifyUser("No selected files!");
  AudioFile.FileList.clear();
  // FileList is rebuilt from the full paths of the selected rows before the report wizard runs.
  for (int row : rows) AudioFile.FileList.push_back(FModel->Row(row).FullPath);
  AudioFile.ShowReportWizard();
}

void TFormMain::ExportListAsCsv() {
  // ShownCount counts the rows left visible by the filter; with none, no dialog opens.
  if (FList->ShownCount() == 0) {
    NotifyUser("No files to export!");
    return;
  }
  // The suggested name sits in the last used folder, or in the home folder when none is known.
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
  // A failed write is reported with the path the user chose.
  if (!WriteFileReplacing(path, FList->CsvText())) NotifyUser("Cannot create file " + path);
}

void TFormMain::FocusChanged(int row) {
  // A row outside the model, such as a negative one for no focus, empties the viewer.
  if (row >= 0 && row < FModel->rowCount())
    FViewer->UpdateViewer(FModel->Row(row), AudioFile);
  else
    FViewer->ClearViewer();
  UpdateStatus();
}

void TFormMain::UpdateStatus() {
  std::vector<int> selected = FList->SelectedRows();
  QString text = StatusText(FModel->rowCount(), static_cast<int>(selected.size()));
  // The Shown count appears only while the filter is active.
  if (FList->Filter()->IsActive()) text += QStringLiteral(" Shown: %1").arg(FList->ShownCount());
  if (!selected.empty())
    text += QStringLiteral("   ") + SelectionTotalsText(FModel->TotalDuration(selected), FModel->TotalSizeKB(selected));
  FStatus->setText(text);
  // Deletes, clears, undos and loads all end here, so Undo is re-evaluated on every status update.
  Action(act_Undo)->setEnabled(!FBusy && FModel->CanUndoRemoval());
}

// Returns the status text exactly as displayed.
QString TFormMain::StatusLine() const { return FStatus->text(); }
