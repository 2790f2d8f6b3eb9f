#include "cli/report_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "cli/skipped_files.h"
#include "report/engine/report_engine.h"
#include "report/engine/templates.h"
#include "toolkit/folder_walk.h"
#include "toolkit/program_info.h"

namespace {

void Complain(const std::string& message) { std::fprintf(stderr, "velloran-report: %s\n", message.c_str()); }

// The files the paths stand for, each once, in the order given, as full
// paths.
std::vector<std::string> NamedFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  WalkPaths(paths, {[&](const std::string& candidate) {
                      std::error_code ec;
                      std::string full = std::filesystem::absolute(candidate, ec).lexically_normal().string();
                      if (!ec && seen.insert(full).second) files.push_back(std::move(full));
                      return true;
                    },
                    nullptr});
  return files;
}

// The template to use: the one asked for, else the first one listed.
// Templates are looked for beside the program, then among the user's own.
std::string ChooseTemplate(const std::optional<std::string>& asked, const std::string& shipped_folder) {
  const std::string own_folder = WritableFolder() + "Templates/";
  if (!asked.has_value()) {
    for (const std::string& folder : {shipped_folder, own_folder}) {
      std::vector<std::string> names = ListTemplateFiles(folder);
      if (!names.empty()) return FindTemplateFile(folder, names.front());
    }
    return {};
  }
  std::string found = FindTemplateFile(shipped_folder, *asked);
  if (found.empty() && own_folder != shipped_folder) found = FindTemplateFile(own_folder, *asked);
  return found;
}

}  // namespace

int RunReportCommand(const TCommandLine& command) {
  SetMessageNotifier(Complain);

  TReportEngine engine;
  engine.FTemplateName = ChooseTemplate(command.TemplateName, engine.FTemplatesFolder);
  if (command.TemplateName.has_value() && engine.FTemplateName.empty()) {
    Complain("no template " + *command.TemplateName + " (looked in " + engine.FTemplatesFolder + ")");
    return 1;
  }
  // Like the tracklist, the report takes only files whose stream values
  // can be read.
  engine.FAudioFile.FileList = NamedFiles(command.Paths);
  std::vector<std::string> skipped;
  size_t kept = engine.KeepReadableFiles(&skipped);
  TellSkippedFiles(skipped, command.Verbose);
  if (kept == 0) {
    Complain("none of the given paths is a music file whose stream can be read");
    return 1;
  }

  // The report is proposed in the current folder.
  std::error_code ec;
  std::string here = std::filesystem::current_path(ec).string();
  if (!here.empty() && here.back() != '/') here += '/';
  TReportRequest request = engine.DefaultRequest(here);
  if (command.Title) request.Title = *command.Title;
  if (command.CharsetLine) request.CharsetLine = *command.CharsetLine;
  if (command.Output)
    request.OutputFileName = std::filesystem::absolute(*command.Output, ec).lexically_normal().string();
  engine.SetRequest(request);

  TReportResult result = engine.BuildReport(command.Preview ? TReportMode::Preview : TReportMode::Export);
  if (result != TReportResult::Done) return 1;
  std::printf("%s\n", engine.FWrittenPath.c_str());
  return 0;
}
