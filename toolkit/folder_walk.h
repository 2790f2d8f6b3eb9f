#pragma once

// The one walk from the paths a user names (on a command line, in a folder
// dialog, by dropping them on the window) to the files they stand for.
//
// A named path that is not a folder is handed on as it stands, so a missing
// or odd file still reaches the loader, which says what became of it. A
// folder is walked recursively: its entries in byte order of their names,
// each sub-folder where its name falls. Inside a folder only regular files
// are handed on (a named pipe, socket or device is skipped, so nothing waits
// on one). Links are followed, but under one named path every folder is
// walked at most once, so a link back up the tree ends instead of looping.
// A folder that cannot be read is skipped and told to the caller.
//
// Files are handed on one by one as the walk finds them; the walk holds
// only the names of the folders on the way down, so memory does not grow
// with the number of files and a consumer can start on the first file
// before the last folder is listed.

#include <functional>
#include <string>
#include <vector>

struct TWalkCallbacks {
  // Called for every file, in walk order; giving false ends the walk.
  std::function<bool(const std::string& path)> File;
  // Called for a folder that could not be listed; optional.
  std::function<void(const std::string& folder)> UnreadableFolder;
};

// Walks each path in the order given. Gives false when File ended the walk.
bool WalkPaths(const std::vector<std::string>& paths, const TWalkCallbacks& callbacks);

// The walk's files as a list.
std::vector<std::string> ListWalkedFiles(const std::vector<std::string>& paths);
