/*
 * Finds the HTML templates in one folder, or in an ordered list of folders. Listing takes a
 * folder's regular files, keeps the names that end in ".htm" once lowered to ASCII lower case,
 * then sorts them and drops duplicates. Lookup tries the exact name first, then a case-blind match
 * over the sorted names. The folder-list versions merge the listings, and each lookup returns the
 * first folder's hit, so the folder order decides which copy wins.
 */
#include "report/engine/templates.h"

#include <algorithm>
#include <filesystem>

#include "report/engine/page_text.h"
#include "toolkit/file_io.h"

namespace {

std::string WithSlash(std::string folder) {
  // An empty folder stays empty, so the joined path is the bare name, relative to the working
  // directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Names of the regular files in folder (links to regular files included).
std::vector<std::string> RegularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error opening or advancing the iterator ends the walk and keeps the names gathered so far.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::error_code type_ec;
    // A failed type check just counts as not regular.
    if (it->is_regular_file(type_ec)) names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

std::vector<std::string> ListTemplateFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : RegularFileNames(folder)) {
    std::string lower = AsciiLower(name);
    // The size test rejects a file named only ".htm".
    if (lower.size() > 4 && lower.ends_with(".htm")) names.push_back(lower);
  }
  std::sort(names.begin(), names.end());
  // Lowering can turn "A.htm" and "a.htm" into the same name; sorting puts them side by side so
  // unique keeps one.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string FindTemplateFile(const std::string& folder, const std::string& name) {
  if (name.empty()) return {};
  // A name with a slash ignores folder and must itself name a regular file.
  if (name.find('/') != std::string::npos) return IsRegularFile(name) ? name : std::string();
  std::string exact = WithSlash(folder) + name;
  if (IsRegularFile(exact)) return exact;
  std::vector<std::string> names = RegularFileNames(folder);
  // Sorting makes the choice among case variants repeatable: "A.htm" sorts before "a.htm" and
  // wins.
  std::sort(names.begin(), names.end());
  std::string wanted = AsciiLower(name);
  for (const std::string& candidate : names)
    if (AsciiLower(candidate) == wanted) return WithSlash(folder) + candidate;
  return {};
}

std::vector<std::string> ListTemplateFiles(const std::vector<std::string>& folders) {
  std::vector<std::string> names;
  for (const std::string& folder : folders) {
    std::vector<std::string> listed = ListTemplateFiles(folder);
    names.insert(names.end(), listed.begin(), listed.end());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string FindTemplateFile(const std::vector<std::string>& folders, const std::string& name) {
  for (const std::string& folder : folders) {
    std::string found = FindTemplateFile(folder, name);
    if (!found.empty()) return found;
  }
  return {};
}
