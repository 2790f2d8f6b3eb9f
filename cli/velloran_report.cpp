// velloran-report: the report engine without a window.
//
//   velloran-report [--template NAME|PATH] [--title TEXT] ... PATH...
//   velloran-report --json [--id3v1] PATH...
//
// Without --json it writes an HTML report (cli/report_command.cpp).
//
// With --json it loads every path through one audio file object and prints
// one JSON object per file and line: the file name, its type, the result of
// LoadFile and both records. A folder is walked recursively in name order. A
// file that cannot be read gives its line with LoadFile false; nothing stops
// the run. The files the tracklist would not take (no readable stream) are
// counted on the standard error stream afterwards.

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "audiofile/audio_file.h"
#include "cli/command_line.h"
#include "cli/json_lines.h"
#include "cli/report_command.h"
#include "cli/skipped_files.h"
#include "toolkit/folder_walk.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"

namespace {

// Loads path and prints its line. The buffer is the caller's, so that one
// allocation serves every line.
// Gives whether the file's stream could be read.
bool PrintJsonLine(TAudioFile& audio, const std::string& path, std::string& line) {
  audio.FileName = path;
  bool loaded = false;
  try {
    loaded = audio.LoadFile();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
  }
  line.clear();
  AppendJsonLine(line, path, audio, loaded);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  return audio.Stream.Valid;
}

int RunJsonCommand(const TCommandLine& command) {
  // Lines go out in large writes rather than one per few kilobytes.
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

  TAudioFile audio;
  audio.SetPreferredTag(command.Id3v1 ? 1 : 2);
  // The lines give only the length of a picture.
  audio.ReadPictures = false;
  std::string line;
  std::vector<std::string> skipped;
  WalkPaths(command.Paths, {[&](const std::string& file) {
                              if (!PrintJsonLine(audio, file, line)) skipped.push_back(file);
                              return true;
                            },
                            nullptr});
  std::fflush(stdout);
  TellSkippedFiles(skipped, command.Verbose);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  SetProgramArguments(argc, argv);
  TCommandLine command;
  std::string error;
  if (!ParseCommandLine(ProgramArguments(), command, error)) {
    std::fprintf(stderr, "velloran-report: %s\n", error.c_str());
    return 2;
  }
  switch (command.Mode) {
    case TCliMode::Help:
      std::fputs(CommandLineHelp(), stdout);
      return 0;
    case TCliMode::Version:
      std::printf("velloran-report %s\n", kProductVersion);
      return 0;
    case TCliMode::Json:
      return RunJsonCommand(command);
    case TCliMode::Report:
      break;
  }
  return RunReportCommand(command);
}
