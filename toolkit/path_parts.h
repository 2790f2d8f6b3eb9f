#pragma once

// The parts of a path as the file system spells it: the folder, the name
// and the name's extension, split at the last '/' and the last '.' of the
// name. Bytes are kept as they are.

#include <string>
#include <string_view>

// The folder part with its trailing '/', or empty when the path has none.
std::string FolderOf(std::string_view path);
// The part after the last '/'.
std::string NameOf(std::string_view path);
// The extension of the name part, dot included, as written; empty when the
// name has no dot. A name that starts with its only dot is all extension
// (".mp3").
std::string ExtensionOf(std::string_view path);
