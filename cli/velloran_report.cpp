// velloran-report: the report engine without a window.
//
//   velloran-report [--template NAME|PATH] [--title TEXT] ... PATH...
//   velloran-report --json [--id3v1] [-j N] PATH...
//   velloran-report --csv [--id3v1] [-o FILE] PATH...
//   velloran-report --list-extensions
//
// Without --json it writes an HTML report (cli/report_command.cpp); with
// --csv the files as the tracklist shows them (cli/csv_command.cpp).
//
// With --json it loads every path and prints one JSON object per file and
// line: the file name, its type, the result of LoadFile and both records. A
// folder is walked recursively in name order. The files load on several
// threads (-j), and the lines come out in walk order all the same. A file
// that cannot be read gives its line with LoadFile false; nothing stops the
// run. The files the tracklist would not take (no readable stream) are
// counted on the standard error stream afterwards.

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "audiofile/audio_file.h"
#include "audiofile/load_pool.h"
#include "cli/command_line.h"
#include "cli/csv_command.h"
#include "cli/json_lines.h"
#include "cli/report_command.h"
#include "cli/standard_output.h"
#include "cli/skipped_files.h"
#include "toolkit/folder_walk.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"
#include "toolkit/temp_files.h"

namespace {

// Prints the line of one loaded file; false when standard output could not
// take it. The buffer is the caller's, so that one allocation serves every
// line.
bool PrintJsonLine(const TLoadResult& result, std::string& line) {
  if (!result.Error.empty()) std::fprintf(stderr, "%s: %s\n", result.Path.c_str(), result.Error.c_str());
  line.clear();
  AppendJsonLine(line, result.Path, result.FileType, result.Tags, result.Stream, result.Loaded, result.PictureNote);
  line.push_back('\n');
  return WriteStandardOutput(line);
}

int RunJsonCommand(const TCommandLine& command) {
  // Lines go out in large writes rather than one per few kilobytes.
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

  // The lines give only the length of a picture.
  TLoadOptions options{command.Jobs, command.Id3v1 ? 1 : 2, false};
  // The walk feeds the pool as it goes, so the first lines come out before
  // it ends.
  TLoadPool pool(options, [&](const TLoadAdd& add) {
    WalkPaths(command.Paths, {add, ComplainUnreadableFolder});
  });
  std::string line;
  std::vector<std::string> skipped;
  while (std::optional<TLoadResult> result = pool.Next()) {
    if (!result->Stream.Valid) skipped.push_back(result->Path);
    // A write that fails ends the run: the lines after it could not be
    // read by anyone either, and a count of skipped files would be wrong.
    if (!PrintJsonLine(*result, line)) {
      pool.Cancel();
      return 0;
    }
  }
  // The count comes after the lines, also where both streams go to one
  // terminal; not after a write that failed.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) TellSkippedFiles(skipped, command.Verbose);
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
  // Leftovers of earlier runs that could not clean up go; what this run
  // writes goes when a signal ends it.
  RemoveStaleTempFiles();
  RemoveTempFilesOnSignals();
  int code = 0;
  switch (command.Mode) {
    case TCliMode::Help:
      std::fputs(CommandLineHelp(), stdout);
      break;
    case TCliMode::Version:
      std::printf("velloran-report %s\n", kProductVersion);
      break;
    case TCliMode::ListExtensions:
      for (const std::string& extension : KnownExtensions()) std::printf("%s\n", extension.c_str());
      break;
    case TCliMode::Json:
      code = RunJsonCommand(command);
      break;
    case TCliMode::Report:
      code = RunReportCommand(command);
      break;
    case TCliMode::Csv:
      code = RunCsvCommand(command);
      break;
  }
  if (!StandardOutputWritten()) return 1;
  return code;
}
