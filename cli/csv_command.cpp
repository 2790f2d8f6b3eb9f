#include "cli/csv_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "audiofile/load_pool.h"
#include "cli/report_command.h"
#include "cli/skipped_files.h"
#include "cli/standard_output.h"
#include "report/engine/csv_writer.h"
#include "toolkit/file_io.h"
#include "toolkit/program_info.h"

int RunCsvCommand(const TCommandLine& command) {
  SetMessageNotifier(Complain);
  // The tag the tracklist shows at the program's start, or ID3v1 when asked;
  // the list says only whether a file has a picture.
  TLoadOptions options{command.Jobs, command.Id3v1 ? 1 : 2, false};
  const std::vector<std::string> paths = NamedFiles(command.Paths);
  TLoadPool pool(options, [&](const TLoadAdd& add) {
    for (const std::string& path : paths)
      if (!add(path)) return;
  });
  const std::vector<int> columns = AllColumns();
  std::string text;
  AppendCsvHeader(text, columns);
  size_t rows = 0;
  std::vector<std::string> skipped;
  TMyNodeData row;
  while (std::optional<TLoadResult> result = pool.Next()) {
    // Like the tracklist, a file is taken when its stream values could be
    // read, also when the load failed further on.
    if (!result->Error.empty()) Complain(result->Path + ": " + result->Error);
    if (!result->Stream.Valid) {
      skipped.push_back(result->Path);
      continue;
    }
    FillNode(row, *result);
    AppendCsvRow(text, row, columns);
    ++rows;
  }
  // With no file left the error below says it all; --verbose still names them.
  if (rows > 0 || command.Verbose) TellSkippedFiles(skipped, command.Verbose);
  if (rows == 0) {
    Complain("none of the given paths is a music file whose stream can be read");
    return 1;
  }
  if (!command.Output) {
    // A failed write is told when the program checks standard output at its end.
    WriteStandardOutput(text);
    return 0;
  }
  std::error_code ec;
  std::string target = std::filesystem::absolute(*command.Output, ec).lexically_normal().string();
  if (ec || !WriteFileReplacing(target, text)) {
    Complain("cannot write " + *command.Output);
    return 1;
  }
  std::printf("%s\n", target.c_str());
  return 0;
}
