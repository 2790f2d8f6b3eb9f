/*
 * Keeps the program's process-wide facts in function-local statics, built on first use so their
 * start-up order cannot matter: the argument list, an optional path override and the message
 * notifier. The path queries build on one another: ProgramPath feeds ProgramFolder, which feeds
 * IsInstalledCopy, DataFolder and WritableFolder. Each call reads the file system again and
 * nothing is cached. A query sees only what the setters stored before it.
 */
#include "toolkit/program_info.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "toolkit/product_version.h"
#include "toolkit/path_parts.h"

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

std::string& PathOverride() {
  static std::string path;
  return path;
}

TMessageNotifier& Notifier() {
  static TMessageNotifier notifier;
  return notifier;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

void SetProgramArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Index 0, the program name, is skipped; a null entry becomes an empty text.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  SetProgramArguments(std::move(args));
}

void SetProgramArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

const std::vector<std::string>& ProgramArguments() { return Arguments(); }

std::string ProgramPath() {
  // A set override wins over /proc; setting an empty path brings the /proc lookup back.
  if (!PathOverride().empty()) return PathOverride();
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When /proc cannot be read the path is empty, which ProgramFolder turns into "./".
  return ec ? std::string() : path.string();
}

void SetProgramPath(const std::string& path) { PathOverride() = path; }

std::string ProgramFolder() {
  std::string folder = FolderOf(ProgramPath());
  // Example: "/usr/bin/vlr" gives "/usr/bin/"; a bare name without '/' gives "./".
  return folder.empty() ? std::string("./") : folder;
}

bool IsInstalledCopy() {
  std::error_code ec;
  // An error while checking, such as a missing folder, counts as not installed.
  return std::filesystem::is_directory(ProgramFolder() + kInstalledDataFromProgram, ec);
}

std::string DataFolder() {
  if (!IsInstalledCopy()) return ProgramFolder();
  // Named without "..", so messages show a plain path.
  return WithSlash(std::filesystem::path(ProgramFolder() + kInstalledDataFromProgram).lexically_normal().string());
}

std::string UserDataFolder() {
  std::string base;
  // A relative XDG_DATA_HOME is invalid and ignored, as the base
  // directory rules ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  std::string own = WithSlash(base) + "velloran/";
  std::error_code ec;
  // Creation errors are ignored; the path is returned even when the folder could not be made.
  std::filesystem::create_directories(own, ec);
  return own;
}

std::string WritableFolder() {
  if (IsInstalledCopy()) return UserDataFolder();
  std::string folder = ProgramFolder();
  // access checks the real user's write permission on the folder itself.
  if (::access(folder.c_str(), W_OK) == 0) return folder;
  return UserDataFolder();
}

void SetMessageNotifier(TMessageNotifier notifier) { Notifier() = std::move(notifier); }

void NotifyUser(const std::string& message) {
  // An empty std::function counts as no notifier, so passing an empty one to SetMessageNotifier
  // sends messages to standard error again.
  if (Notifier()) {
    Notifier()(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}
