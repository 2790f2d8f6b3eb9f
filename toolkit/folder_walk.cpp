#include "toolkit/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

enum class TEntryKind { File, Folder, Other };

struct TEntry {
  std::string Name;
  TEntryKind Kind;
};

// A folder by its identity on disk: two links to one folder are one folder.
using TFolderId = std::pair<dev_t, ino_t>;

TEntryKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return TEntryKind::File;
  if (S_ISDIR(st.st_mode)) return TEntryKind::Folder;
  return TEntryKind::Other;
}

class TFolderWalk {
 public:
  explicit TFolderWalk(const TWalkCallbacks& callbacks) : callbacks_(callbacks) {}

  // Gives false when the consumer ended the walk.
  bool WalkNamed(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return callbacks_.File(path);
    // Each named folder is walked on its own: naming a folder twice walks
    // it twice, as naming a file twice hands it on twice.
    visited_.clear();
    return WalkFolder(path);
  }

 private:
  bool WalkFolder(const std::string& folder) {
    std::vector<TEntry> entries;
    if (!ListFolder(folder, entries)) return true;
    // Names in byte order; the list is complete before any file is handed
    // on, so the directory is closed while the consumer works.
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    // Paths are joined in one reused buffer: one slash between folder and
    // name unless the folder ends in one.
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    const size_t prefix = path.size();
    for (const TEntry& entry : entries) {
      path.resize(prefix);
      path += entry.Name;
      if (entry.Kind == TEntryKind::Folder) {
        if (!WalkFolder(path)) return false;
      } else if (entry.Kind == TEntryKind::File) {
        if (!callbacks_.File(path)) return false;
      }
    }
    return true;
  }

  // Lists the entries of folder unless it was walked already. False when
  // there is nothing to walk (already walked, or unreadable: then said).
  bool ListFolder(const std::string& folder, std::vector<TEntry>& entries) {
    // O_NONBLOCK: the name may have been swapped for a pipe since it was
    // looked at; O_DIRECTORY then refuses it without waiting.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      Unreadable(folder);
      return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !visited_.insert({st.st_dev, st.st_ino}).second) {
      close(fd);
      return false;
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
      close(fd);
      Unreadable(folder);
      return false;
    }
    while (const dirent* item = readdir(dir)) {
      std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      TEntryKind kind = TEntryKind::Other;
      if (item->d_type == DT_REG) {
        kind = TEntryKind::File;
      } else if (item->d_type == DT_DIR) {
        kind = TEntryKind::Folder;
      } else if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
        // A link counts as what it points to; a dangling one is skipped.
        struct stat target {};
        if (fstatat(dirfd(dir), item->d_name, &target, 0) == 0) kind = KindOf(target);
      }
      if (kind != TEntryKind::Other) entries.push_back({std::move(name), kind});
    }
    closedir(dir);
    return true;
  }

  void Unreadable(const std::string& folder) const {
    if (callbacks_.UnreadableFolder) callbacks_.UnreadableFolder(folder);
  }

  const TWalkCallbacks& callbacks_;
  std::set<TFolderId> visited_;
};

}  // namespace

bool WalkPaths(const std::vector<std::string>& paths, const TWalkCallbacks& callbacks) {
  TFolderWalk walk(callbacks);
  for (const std::string& path : paths)
    if (!walk.WalkNamed(path)) return false;
  return true;
}

std::vector<std::string> ListWalkedFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  WalkPaths(paths, {[&files](const std::string& file) {
                      files.push_back(file);
                      return true;
                    },
                    nullptr});
  return files;
}
