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

// The template to use: the one asked for, else the first one listed. The
// user's own templates are listed beside the shipped ones and win on a
// name clash. A name may leave out ".htm": "album" stands for album.htm.
std::string ChooseTemplate(const std::optional<std::string>& asked, const std::vector<std::string>& folders) {
  if (asked.has_value()) {
    std::string found = FindTemplateFile(folders, *asked);
    return found.empty() ? FindTemplateFile(folders, *asked + ".htm") : found;
  }
  std::vector<std::string> names = ListTemplateFiles(folders);
  return names.empty() ? std::string() : FindTemplateFile(folders, names.front());
}

// The folders named in a message, joined by " and ".
std::string FolderList(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : " and ") + folder;
  return text;
}

// The templates there are to choose from, for the message about one that
// is not there.
std::string AvailableTemplates(const std::vector<std::string>& folders) {
  std::string list;
  for (const std::string& name : ListTemplateFiles(folders)) list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "there are no templates" : "available: " + list;
}

}  // namespace

void Complain(const std::string& message) { std::fprintf(stderr, "velloran-report: %s\n", message.c_str()); }

void ComplainUnreadableFolder(const std::string& folder) { Complain("cannot read folder " + folder); }

std::vector<std::string> NamedFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  WalkPaths(paths, {[&](const std::string& candidate) {
                      std::error_code ec;
                      std::string full = std::filesystem::absolute(candidate, ec).lexically_normal().string();
                      if (!ec && seen.insert(full).second) files.push_back(std::move(full));
                      return true;
                    },
                    ComplainUnreadableFolder});
  return files;
}

int RunReportCommand(const TCommandLine& command) {
  SetMessageNotifier(Complain);

  TReportEngine engine;
  // The preview page is what this run gives: it stays for the user to open.
  engine.FKeepTempFolder = command.Preview;
  engine.FJobs = command.Jobs;
  engine.FTemplateName = ChooseTemplate(command.TemplateName, engine.TemplateFolders());
  if (command.TemplateName.has_value() && engine.FTemplateName.empty()) {
    Complain("no template " + *command.TemplateName + " (looked in " + FolderList(engine.TemplateFolders()) + "); " +
             AvailableTemplates(engine.TemplateFolders()));
    return 1;
  }
  // Like the tracklist, the report takes only files whose stream values
  // can be read.
  engine.FAudioFile.FileList = NamedFiles(command.Paths);
  std::vector<std::string> skipped;
  size_t kept = engine.KeepReadableFiles(&skipped);
  // With no file left the error below says it all; --verbose still names them.
  if (kept > 0 || command.Verbose) TellSkippedFiles(skipped, command.Verbose);
  if (kept == 0) {
    Complain("none of the given paths is a music file whose stream can be read");
    return 1;
  }

  // The report is proposed in the current folder, or in the folder that -o
  // names: one written with a trailing "/", or one that exists.
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  std::optional<std::string> output_file;
  if (command.Output) {
    std::string full = std::filesystem::absolute(*command.Output, ec).lexically_normal().string();
    if (!full.empty() && (full.back() == '/' || std::filesystem::is_directory(full, ec)))
      folder = full;
    else
      output_file = full;
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  TReportRequest request = engine.DefaultRequest(folder);
  if (command.Title) request.Title = *command.Title;
  if (command.CharsetLine) request.CharsetLine = *command.CharsetLine;
  if (output_file) request.OutputFileName = *output_file;
  engine.SetRequest(request);

  TReportResult result = engine.BuildReport(command.Preview ? TReportMode::Preview : TReportMode::Export);
  if (result != TReportResult::Done) return 1;
  std::printf("%s\n", engine.FWrittenPath.c_str());
  return 0;
}
