/*
 * Splits a path at its last '/' into folder and name, and takes the extension from the last '.' of
 * the name.
 */
#include "toolkit/path_parts.h"

namespace {
// Where the name part starts.
size_t NameStart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}
}  // namespace

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string NameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtensionOf(std::string_view path) {
  size_t dot = path.rfind('.');
  // A dot left of the name start lies in the folder, so "a.b/c" gives empty.
  if (dot == std::string_view::npos || dot < NameStart(path)) return {};
  return std::string(path.substr(dot));
}
