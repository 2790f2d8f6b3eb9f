#pragma once

// What the loading benchmarks share: the files below a folder, in name
// order, and the floor reader, the least any reader of tags and stream
// values must do per file: open, read the first 4 KiB and the last 128
// bytes, close.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

inline std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the floor of one file; gives the number of bytes read, so the work
// cannot be left out.
inline size_t ReadFloor(const std::string& file) {
  char head[4096];
  char tail[128];
  size_t total = 0;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n > 0) total += static_cast<size_t>(n);
    if (st.st_size >= static_cast<off_t>(sizeof tail)) {
      n = ::pread(fd, tail, sizeof tail, st.st_size - static_cast<off_t>(sizeof tail));
      if (n > 0) total += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return total;
}

inline size_t ReadFloor(const std::vector<std::string>& files) {
  size_t total = 0;
  for (const auto& file : files) total += ReadFloor(file);
  return total;
}

}  // namespace bench
