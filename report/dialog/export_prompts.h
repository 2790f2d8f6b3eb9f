#pragma once

// What the report dialog says around an export: the questions before it
// writes where the user may not expect it, the note of where the report
// went, and the folder the user last exported to, kept between runs in the
// user's settings.

#include <QString>
#include <string>
#include <vector>

class QWidget;

// Asks before an export that would create folders or replace files; files
// are the ones the export writes, the page first. Gives whether to go on.
bool ConfirmExport(QWidget* parent, const std::vector<std::string>& files);

// "Report saved: PATH", with buttons that open the report or its folder in
// the user's own programs.
void TellReportSaved(QWidget* parent, const QString& path);

// The folder (with its trailing '/') of the last export, or empty when
// there was none or it is gone.
QString LastExportFolder();
void RememberExportFolder(const QString& folder);
