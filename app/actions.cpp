/*
 * Holds the window's action definitions as one static table, plus the ordered id lists that fill
 * the File menu, the button bar and the Help menu. In these lists kSeparator marks a divider line.
 * Each accessor builds its vector once, on its first call, as a function-local static, so callers
 * get a reference that stays valid for the rest of the program. The button bar's list is copied
 * from the File menu's list, so an entry added to the File menu also appears on the bar unless it
 * is removed there.
 */
#include "app/actions.h"

#include <algorithm>

// Rows are in enum order, but the window stores each action by spec.Id, not by row position. An
// empty {} shortcut means no key. The last field defaults to null, so rows that omit it, such as
// the two tag rows, keep their caption as the bar text. Tag is 0 for ordinary actions; the help
// rows carry 1, 2, 3 and 9, which the window maps to what each one opens.
const std::vector<TActionSpec>& ActionTable() {
  static const std::vector<TActionSpec> table = {
      {act_AddFiles, "act_AddFiles", "Add music files", "Add music files to tracklist", QKeySequence(Qt::CTRL | Qt::Key_O), "add-files", 0, "Add files"},
      {act_AddFolder, "act_AddFolder", "Add folder...", "Add every music file of a folder and its subfolders", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), "add-folder", 0, "Add folder"},
      {act_DeleteFiles, "act_DeleteFiles", "Delete files from Tracklist", "Delete music file from tracklist", QKeySequence(QKeySequence::Delete), "delete", 0, "Delete"},
      {act_Refresh, "act_Refresh", "Refresh Tracklist", "", QKeySequence(Qt::Key_F5), "refresh", 0, "Refresh"},
      {act_ClearList, "act_ClearList", "Clear Tracklist", "Clear tracklist", QKeySequence(Qt::CTRL | Qt::Key_W), "clear", 0, "Clear"},
      {act_SelectAll, "act_SelectAll", "Select all files", "Select all files", QKeySequence(Qt::CTRL | Qt::Key_A), "select-all", 0, "Select all"},
      {act_Unselect_all, "act_Unselect_all", "Unselect all files", "Unselect all files", {}, "select-none", 0, "Select none"},
      {act_ID3_v1, "tbv1", "ID3v1", "Default ID3v1", {}, "tag-v1", 0},
      {act_ID3_v2, "tbv2", "ID3v2", "Default ID3v2", {}, "tag-v2", 0},
      {act_BuildReport, "act_BuildReport", "Build HTML Report", "Build HTML report", {}, "report", 0, "Report"},
      {act_Undo, "act_Undo", "Undo delete", "Bring back the rows of the last Delete or Clear", QKeySequence(QKeySequence::Undo), "undo", 0, "Undo"},
      {act_Exit, "act_Exit", "Exit", "", QKeySequence(Qt::CTRL | Qt::Key_Q), "exit", 0, "Exit"},
      {act_Content, "act_Content", "Contents", "Show content", QKeySequence(Qt::Key_F1), "help", 1},
      {act_Homepage, "act_Homepage", "Open Homepage", "Visit homepage", {}, "homepage", 2},
      {act_SendSugg, "act_SendSugg", "Send a suggestion", "", {}, "mail", 3},
      {act_About, "act_About", "&About...", "", {}, "about", 9},
      {act_ExportCsv, "act_ExportCsv", "Export list as CSV...", "Save the shown rows (or the selected ones) as a CSV file", {}, "export-csv", 0, "CSV"},
  };
  return table;
}

// The order here is the menu order. kSeparator is -1, which lies outside every action id, so the
// fill loops can tell it apart.
const std::vector<int>& FileMenuEntries() {
  static const std::vector<int> entries = {
      act_AddFiles,  act_AddFolder,    act_DeleteFiles, act_Undo,    act_Refresh,     act_ClearList,   kSeparator,
      act_SelectAll, act_Unselect_all, kSeparator,      act_ID3_v1,  act_ID3_v2,      kSeparator,
      act_BuildReport, act_ExportCsv,  kSeparator,      act_Exit,
  };
  return entries;
}

const std::vector<int>& ButtonBarEntries() {
  // An immediately called lambda copies the File menu list and removes the CSV export id. The cast
  // to int matches the vector's element type. The separator after the export stays, so the bar
  // ends with Report, separator, Exit.
  static const std::vector<int> entries = [] {
    std::vector<int> bar = FileMenuEntries();
    bar.erase(std::remove(bar.begin(), bar.end(), int(act_ExportCsv)), bar.end());
    return bar;
  }();
  return entries;
}

const std::vector<int>& HelpMenuEntries() {
  static const std::vector<int> entries = {act_Content, act_SendSugg, act_Homepage, kSeparator, act_About};
  return entries;
}
