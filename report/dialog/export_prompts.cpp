/*
 * Asks the user before an export writes somewhere unexpected, reports where the report went, and
 * remembers the last export folder. ConfirmExport looks at the folder of the first file first: if
 * it is missing, it asks only about creating it and returns without checking for files to replace;
 * otherwise it asks once about every file that already exists. LastExportFolder and
 * RememberExportFolder share one settings key, and only the reader adds the trailing slash and
 * drops a folder that is gone.
 */
#include "report/dialog/export_prompts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <filesystem>

#include "toolkit/path_parts.h"

namespace {

namespace fs = std::filesystem;

constexpr char kExportFolderKey[] = "folders/export";

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A question with a named answer that goes on and "Cancel"; the box has an
// object name so that it can be told apart from the others.
bool Ask(QWidget* parent, const char* name, const QString& text, const QString& detail, const QString& go_on,
         QMessageBox::StandardButton preset) {
  QMessageBox box(QMessageBox::Question, QObject::tr("Export"), text, QMessageBox::Yes | QMessageBox::Cancel, parent);
  box.setObjectName(QLatin1String(name));
  box.setInformativeText(detail);
  box.button(QMessageBox::Yes)->setText(go_on);
  box.setDefaultButton(preset);
  return box.exec() == QMessageBox::Yes;
}

// The highest folder of path that does not exist: the first one an export
// to path would create.
fs::path FirstMissingFolder(fs::path path) {
  // With the error code, exists() does not throw; a failed check counts as a missing folder.
  std::error_code ec;
  // The comparison stops at a root, whose parent is itself. Example: with /a present, /a/b/c
  // becomes /a/b, then stops because /a exists.
  while (path.has_parent_path() && path.parent_path() != path && !fs::exists(path.parent_path(), ec))
    path = path.parent_path();
  return path;
}

}  // namespace

bool ConfirmExport(QWidget* parent, const std::vector<std::string>& files) {
  if (files.empty()) return true;
  std::error_code ec;
  const fs::path folder = fs::path(FolderOf(files.front())).parent_path();
  if (!folder.empty() && !fs::exists(folder, ec)) {
    // A mistyped path would otherwise grow folders wherever it points.
    const fs::path first = FirstMissingFolder(folder);
    // When the missing folder is the only one to create, the question already names it and no
    // detail is added.
    const QString detail = first == folder ? QString()
                                           : QObject::tr("New folders start at %1.").arg(FromUtf8(first.string()));
    return Ask(parent, "ConfirmCreateFolder",
               QObject::tr("The folder %1 does not exist. Create it?").arg(FromUtf8(folder.string())), detail,
               QObject::tr("Create"), QMessageBox::Yes);
  }
  QStringList existing;
  for (const std::string& file : files)
    if (fs::exists(file, ec)) existing << FromUtf8(file);
  // No file exists, so nothing is replaced and no question is asked.
  if (existing.isEmpty()) return true;
  const QString text = existing.size() == 1 ? QObject::tr("%1 already exists. Replace it?").arg(existing.front())
                                            : QObject::tr("These files already exist. Replace them?");
  // One file is named in the question; several are listed one per line in the detail. Cancel is
  // preset here so that Enter does not overwrite, while creating a folder presets Create.
  return Ask(parent, "ConfirmReplace", text, existing.size() == 1 ? QString() : existing.join(QLatin1Char('\n')),
             QObject::tr("Replace"), QMessageBox::Cancel);
}

void TellReportSaved(QWidget* parent, const QString& path) {
  QMessageBox box(QMessageBox::Information, QObject::tr("Export"), QObject::tr("Report saved: %1").arg(path),
                  QMessageBox::Close, parent);
  box.setObjectName(QStringLiteral("ReportSaved"));
  QPushButton* open = box.addButton(QObject::tr("Open"), QMessageBox::ActionRole);
  open->setObjectName(QStringLiteral("OpenReport"));
  QPushButton* show_folder = box.addButton(QObject::tr("Show folder"), QMessageBox::ActionRole);
  show_folder->setObjectName(QStringLiteral("ShowFolder"));
  box.setDefaultButton(QMessageBox::Close);
  box.exec();
  // Close or Esc matches neither button, so nothing is opened.
  if (box.clickedButton() == open) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (box.clickedButton() == show_folder) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QString LastExportFolder() {
  const QString folder = QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).value(kExportFolderKey).toString();
  // A stored folder that no longer exists gives empty, so the caller falls back to the first
  // file's folder.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void RememberExportFolder(const QString& folder) {
  // Stored as given, and the reader adds the trailing slash.
  QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).setValue(kExportFolderKey, folder);
}
