#pragma once

// Files the program keeps for a short while in its temp folder
// (WritableFolder() + "temp/"): extracted pictures, preview pages.
//
// Every name is unique to the process and the run, "velloran-" + process id
// + "-" + six random characters, and is created exclusively (O_EXCL), so two
// windows or command-line runs never write, read or remove each other's
// files. What a run leaves behind (a killed process cannot clean up) goes at
// a later start: RemoveStaleTempFiles removes the program's own names that
// are more than a day old, and nothing else.
//
// Files that are being written are also listed for removal on a signal:
// once a front end calls RemoveTempFilesOnSignals, SIGINT, SIGTERM and SIGHUP
// first remove every listed path and then end the process as the signal
// would have.

#include <chrono>
#include <string>

// WritableFolder() + "temp/", created when missing. Ends with "/".
std::string ProgramTempFolder();

// A new empty file in folder (ending with "/") named "velloran-PID-XXXXXX"
// + suffix, created exclusively; removed again when the object goes, unless
// Keep was called.
class TTempFile {
 public:
  TTempFile(const std::string& folder, const std::string& suffix);
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  bool IsOpen() const { return FFd >= 0; }
  const std::string& Path() const { return FPath; }
  // Appends bytes; false (and the file marked failed) when not all of them
  // could be written.
  bool Write(const char* data, size_t len);
  // Closes the file; false when a write failed or the data did not reach
  // the disk. The file stays until the object goes.
  bool Close();
  // The file stays when the object goes.
  void Keep();

 private:
  std::string FPath;
  int FFd = -1;
  int FSignalSlot = -1;
  bool FFailed = false;
  bool FKeep = false;
};

// A new empty folder in the program's temp folder named as TTempFile names
// files, created exclusively; gives its path ending with "/", or empty.
std::string CreateTempFolder();

// Removes from folder (default: the program's temp folder) the entries named
// "velloran-..." that were last changed more than max_age ago, with what
// they hold. Other names are never touched.
void RemoveStaleTempFiles(std::chrono::seconds max_age = std::chrono::hours(24), std::string folder = {});

// Lists path for removal on SIGINT, SIGTERM and SIGHUP; gives a slot for
// UnlistTempPath, or -1 when the list is full (the path is then not removed
// on a signal). Safe to call from any thread.
int ListTempPath(const std::string& path);
void UnlistTempPath(int slot);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP that remove the
// listed paths. For front ends without an event loop of their own.
void RemoveTempFilesOnSignals();
