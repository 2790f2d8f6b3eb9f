/*
 * Creates per-process temporary files and folders under the writable folder, removes each file
 * when its owning object goes, and clears old entries left by earlier runs. Open temporary files
 * are entered in a fixed table of slots shared with a signal handler. ListTempPath fills a slot,
 * UnlistTempPath frees it, and the handler removes every filled path before letting the signal end
 * the process. A TTempFile lists itself when created and unlists itself in Keep or in its
 * destructor. The table only acts on a signal once RemoveTempFilesOnSignals has installed the
 * handlers.
 */
#include "toolkit/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "toolkit/program_info.h"

namespace {

constexpr char kOwnPrefix[] = "velloran-";

// The paths a signal removes. A handler may only touch lock-free atomics
// and plain memory, so the list is a fixed array of slots: 0 free, 1 being
// filled, 2 listed.
struct TSignalSlot {
  std::atomic<int> State{0};
  char Path[PATH_MAX];
};
constexpr int kSignalSlots = 32;
TSignalSlot signal_slots[kSignalSlots];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveListedPathsAndEnd(int signal_number) {
  // Files first; a listed folder goes when it is empty by then.
  for (TSignalSlot& slot : signal_slots)
    if (slot.State.load() == 2 && ::unlink(slot.Path) != 0) ::rmdir(slot.Path);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// "folder/velloran-PID-XXXXXX" + suffix, as mkstemps and mkdtemp take it.
std::vector<char> UniquePattern(const std::string& folder, const std::string& suffix) {
  // mkostemps or mkdtemp replaces the six X characters; the suffix after them is kept.
  std::string pattern = folder + kOwnPrefix + std::to_string(::getpid()) + "-XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return name;
}

}  // namespace

std::string ProgramTempFolder() {
  std::string folder = WritableFolder() + "temp/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

TTempFile::TTempFile(const std::string& folder, const std::string& suffix) {
  std::vector<char> name = UniquePattern(folder, suffix);
  // The suffix length tells mkostemps where the X characters end, and O_CLOEXEC keeps the
  // descriptor out of child programs. On failure the object stays unopened with an empty path.
  int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return;
  FFd = fd;
  FPath = name.data();
  FSignalSlot = ListTempPath(FPath);
}

TTempFile::~TTempFile() {
  // Closing and unlisting come before removal; a kept file or a failed creation, whose path is
  // empty, is left alone.
  Close();
  UnlistTempPath(FSignalSlot);
  if (!FKeep && !FPath.empty()) ::unlink(FPath.c_str());
}

bool TTempFile::Write(const char* data, size_t len) {
  if (FFd < 0 || FFailed) return false;
  while (len > 0) {
    ssize_t n = ::write(FFd, data, len);
    if (n < 0) {
      // An interrupted write is retried; any other error marks the file failed, so every later
      // Write returns false at once.
      if (errno == EINTR) continue;
      FFailed = true;
      return false;
    }
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

bool TTempFile::Close() {
  if (FFd >= 0) {
    // The descriptor is dropped even when close fails, so a second Close does not close it again.
    if (::close(FFd) != 0) FFailed = true;
    FFd = -1;
  }
  // Also false for an object whose creation failed, since its path is empty.
  return !FFailed && !FPath.empty();
}

void TTempFile::Keep() {
  FKeep = true;
  UnlistTempPath(FSignalSlot);
  // -1 turns the destructor's UnlistTempPath into a no-op, so the slot is not freed a second time
  // after another path may have taken it.
  FSignalSlot = -1;
}

std::string CreateTempFolder() {
  std::vector<char> name = UniquePattern(ProgramTempFolder(), "");
  if (::mkdtemp(name.data()) == nullptr) return {};
  return std::string(name.data()) + "/";
}

void RemoveStaleTempFiles(std::chrono::seconds max_age, std::string folder) {
  if (folder.empty()) folder = WritableFolder() + "temp/";
  const std::time_t now = std::time(nullptr);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (path.filename().string().rfind(kOwnPrefix, 0) != 0) continue;
    struct stat st {};
    // lstat looks at a symbolic link itself, not its target; an entry exactly max_age old is kept.
    if (::lstat(path.c_str(), &st) != 0 || now - st.st_mtime <= max_age.count()) continue;
    std::error_code ignored;
    // remove_all deletes a symbolic link rather than what it points to; errors are ignored so one
    // stuck entry does not stop the scan.
    std::filesystem::remove_all(path, ignored);
  }
}

int ListTempPath(const std::string& path) {
  // A path that would not fit a slot with its terminating zero is refused.
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSignalSlots; ++i) {
    int expected = 0;
    // Claiming a slot by compare-and-swap from 0 to 1 keeps two threads from taking the same one;
    // 2 is stored only after the whole path has been copied.
    if (!signal_slots[i].State.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(signal_slots[i].Path, path.c_str(), path.size() + 1);
    signal_slots[i].State.store(2);
    return i;
  }
  return -1;
}

void UnlistTempPath(int slot) {
  // Out-of-range slots, -1 included, are ignored.
  if (slot >= 0 && slot < kSignalSlots) signal_slots[slot].State.store(0);
}

void RemoveTempFilesOnSignals() {
  for (int signal_number : kEndingSignals) {
    struct sigaction current {};
    // A signal the caller's parent chose to ignore (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveListedPathsAndEnd;
    sigemptyset(&action.sa_mask);
    // All three signals are blocked while the handler runs, so a second ending signal cannot
    // interrupt the removal.
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
}
