#include "report/engine/report_engine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>

#include "report/engine/page_text.h"
#include "report/engine/placeholders.h"
#include "report/engine/templates.h"
#include "toolkit/file_io.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"
#include "toolkit/str_tools.h"
#include "toolkit/text_codec.h"

namespace {

constexpr std::string_view kRepeatBegin = "<!-- {repeat_begin} -->";
constexpr std::string_view kRepeatEnd = "<!-- {repeat_end} -->";
constexpr char kPreviewName[] = "album_preview.htm";
constexpr char kDefaultImageName[] = "image.jpg";

std::string NameWithoutFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with the extension of its name part (not of a folder) replaced
// by ".htm", or ".htm" appended when the name has none.
std::string WithHtmExtension(const std::string& path) {
  size_t name_start = path.rfind('/');
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_start) return path + ".htm";
  return path.substr(0, dot) + ".htm";
}

// The file a path names once links are followed: a report written to a
// link replaces the file the link points to (even one not there yet) and
// the link stays. A chain is followed for as many steps as the system
// itself would follow.
std::string FollowLinks(std::string path) {
  for (int step = 0; step < 40; ++step) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) break;
    std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = (link.is_absolute() ? link : std::filesystem::path(path).parent_path() / link).lexically_normal().string();
  }
  return path;
}

// Today's date in the user's short date format.
std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  size_t n = std::strftime(buffer, sizeof buffer, "%x", &local);
  return std::string(buffer, n);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  TFile file(path);
  if (!file.IsOpen()) return false;
  return file.ReadExact(0, static_cast<size_t>(file.Size()), bytes);
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadWholeFile(from, bytes) && WriteFileReplacing(to, bytes);
}

}  // namespace

std::string CharsetMetaLine(const std::string& charset_name) {
  return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset_name + "\">";
}

std::string ReportFileBaseName(const std::string& title) {
  std::string name = TFileTools().CleanFileName(title);
  // A name of blanks and punctuation alone ("...", "- -") names nothing a
  // user would look for, and "." or ".." names a folder.
  bool has_word = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c));
  });
  if (!has_word) return "Untitled";
  // The name and the longest extension it gets (".htm", ".jpg", ".png")
  // fit the longest file name the file system takes, in bytes.
  constexpr size_t kExtensionRoom = 4;
  return Utf8LeftBytes(name, NAME_MAX - kExtensionRoom);
}

TReportEngine::TReportEngine()
    : FTemplatesFolder(DataFolder() + "Templates/"),
      FUserTemplatesFolder(WritableFolder() + "Templates/"),
      FTempFolder(WritableFolder() + "temp/"),
      FHomePage(kHomePage),
      FProductName(kProductName) {
  FAudioFile.SetPreferredTag(2);
  // Rows show no picture; the one cover the report uses is read when
  // CopyCoverImage asks for it.
  FAudioFile.ReadPictures = false;
}

std::vector<std::string> TReportEngine::TemplateFolders() const {
  if (FUserTemplatesFolder.empty() || FUserTemplatesFolder == FTemplatesFolder) return {FTemplatesFolder};
  return {FUserTemplatesFolder, FTemplatesFolder};
}

TReportResult TReportEngine::BuildReport(TReportMode mode) {
  if (FBusy) return TReportResult::Ignored;
  FBusy = true;
  FCancelRequested = false;
  TReportResult result = TReportResult::Failed;
  try {
    result = Generate(mode);
  } catch (const TGenerationAbort&) {
    result = TReportResult::Cancelled;
  } catch (const std::exception& e) {
    NotifyUser(e.what());
  }
  ClearLoaded();
  ResetProgress(false);
  FBusy = false;
  return result;
}

TReportResult TReportEngine::Generate(TReportMode mode) {
  FWrittenPath.clear();
  if (FTemplateName.empty()) {
    NotifyUser("HTML Templates not found! You may download Templates from our web site: " + FHomePage);
    return TReportResult::NoTemplates;
  }
  // The template first, so that a missing one is told before any music
  // file is read.
  std::string template_path = FindTemplateFile(TemplateFolders(), FTemplateName);
  std::string template_bytes;
  if (template_path.empty() || !ReadWholeFile(template_path, template_bytes)) {
    NotifyUser("Cannot open file " + (template_path.empty() ? FTemplatesFolder + FTemplateName : template_path));
    return TReportResult::Failed;
  }
  std::vector<std::string> lines = SplitTemplateLines(template_bytes);
  template_bytes.clear();

  FImageUsed = false;
  if (FImageName.empty()) FImageName = kDefaultImageName;
  FCounter = 1;
  // Values read for another list are of no use.
  if (FLoadedList != FAudioFile.FileList) ClearLoaded();
  if (!FTotalsReady) ComputeTotals();
  FTotalFiles = static_cast<int32_t>(std::min<size_t>(FAudioFile.FileList.size(), INT32_MAX));
  SetCurrentFile(0);

  ResetProgress(true);
  std::vector<std::string> output;
  WalkTemplate(lines, output);

  std::string page;
  for (const std::string& line : output) {
    page += line;
    page += "\r\n";
  }
  output.clear();
  page = EncodePage(page, DeclaredCharset(FCharsetLine));
  return mode == TReportMode::Preview ? WritePreview(page) : WriteExport(page);
}

void TReportEngine::WalkTemplate(const std::vector<std::string>& lines, std::vector<std::string>& output) {
  size_t i = 0;
  while (i < lines.size()) {
    std::string line = TrimControls(lines[i]);
    StepProgress();
    if (line != kRepeatBegin) {
      const TLoadedFile& current = FileValues(FCurrentIndex);
      std::string replaced = ReplaceTags(line, current.Tags, current.Stream);
      if (replaced == "</body>") output.push_back(FooterLine());
      output.push_back(std::move(replaced));
      ++i;
    } else {
      // The block runs from the begin marker to the end marker, or to the
      // end of the template when the end marker is missing.
      FCounter = 1;
      std::vector<std::string> block;
      do {
        block.push_back(TrimControls(lines[i]));
        ++i;
      } while (block.back() != kRepeatEnd && i < lines.size());
      WriteRepeatBlock(block, output);
    }
    ProcessEvents();
  }
}

void TReportEngine::WriteRepeatBlock(const std::vector<std::string>& block, std::vector<std::string>& output) {
  for (size_t file = 0; file < FAudioFile.FileList.size(); ++file) {
    SetCurrentFile(file);
    const TLoadedFile& values = FileValues(file);
    for (const std::string& line : block)
      if (line != kRepeatBegin && line != kRepeatEnd) output.push_back(ReplaceTags(line, values.Tags, values.Stream));
    StepProgress();
  }
}

std::string TReportEngine::ReplaceTags(const std::string& line, const TTagFull& tags, const TMpegTotal& stream) {
  if (line.find('{') == std::string::npos) return line;
  // These five are replaced only on lines that hold them written in lower
  // case at least once; elsewhere another spelling stays as it is. The
  // template line decides, never a value inserted into it.
  const bool counter = line.find("{counter}") != std::string::npos;
  const bool image = line.find("{image}") != std::string::npos;
  const bool image_name = line.find("{image_name}") != std::string::npos;
  const bool comment = line.find("{comment}") != std::string::npos;
  const bool lyrics = line.find("{lyrics}") != std::string::npos;
  if (image || image_name) FImageUsed = true;

  const TStrTools& tools = FAudioFile.StrTools();
  auto value_of = [&](std::string_view key) -> std::optional<std::string> {
    if (key == "<!-- {charset} -->") return FCharsetLine;  // a meta line, as typed
    if (key == "{page_title}") return PageText(FTitle);
    if (key == "{artist}") return PageText(tags.Artist);
    if (key == "{album}") return PageText(tags.Album);
    if (key == "{year}") return PageText(tags.Year);
    if (key == "{genre}") return PageText(tags.Genre);
    if (key == "{track}") return PageText(tags.TrackText);
    if (key == "{title}") return PageText(tags.Title);
    if (key == "{time}") return PageText(stream.DurationText);
    if (key == "{size}") return std::to_string(stream.FileSizeKB);
    if (key == "{bitrate}") return std::to_string(stream.BitRate);
    if (key == "{sample_rate}") return std::to_string(stream.SampleRate);
    if (key == "{file_name}") return PageText(FCurrentFileName);
    if (key == "{total}") return std::to_string(FTotalFiles);
    if (key == "{link}") return PageLink(tags.Link);
    if (key == "{total_size}")
      return tools.FormatThousands(static_cast<int32_t>(std::min<uint32_t>(FTotalSize, INT32_MAX)), " ");
    if (key == "{total_time}") return tools.FormatDuration(FTotalTime, ":");
    if (key == "{counter}" && counter) return std::to_string(FCounter);
    if (key == "{image}" && image) return "<img src=\"" + HtmlEscape(FImageName) + "\">";
    if (key == "{image_name}" && image_name) return HtmlEscape(FImageName);
    if (key == "{comment}" && comment) return PageTextWithBreaks(tags.Comment);
    if (key == "{lyrics}" && lyrics) return PageTextWithBreaks(tags.Lyrics);
    return std::nullopt;
  };
  std::string replaced = SubstitutePlaceholders(line, value_of);
  // One step per line, however often the line holds the counter.
  if (counter) ++FCounter;
  return replaced;
}

std::string TReportEngine::FooterLine() const {
  return "<p align=\"center\">Generated by <a href=\"" + FHomePage + "\" class=\"link_001\">" + FProductName +
         "</a> / Date: " + TodayText() + "</p>";
}

void TReportEngine::ComputeTotals() {
  if (FLoadedList != FAudioFile.FileList) ClearLoaded();
  FTotalSize = 0;
  FTotalTime = 0;
  // The stream values do not depend on the tag preference, so the loads
  // with fallback that the rows use serve the sums too.
  for (size_t i = 0; i < FAudioFile.FileList.size(); ++i) {
    const TLoadedFile& values = FileValues(i);
    FTotalSize += static_cast<uint32_t>(std::max(values.Stream.FileSizeKB, 0));
    FTotalTime += values.Stream.Duration;
  }
  FTotalsReady = true;
  if (!FBusy) ClearLoaded();
}

size_t TReportEngine::KeepReadableFiles(std::vector<std::string>* skipped) {
  std::vector<std::string>& list = FAudioFile.FileList;
  if (FLoadedList != list) ClearLoaded();
  std::vector<std::string> readable;
  std::vector<std::optional<TLoadedFile>> loaded;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!FileValues(i).Stream.Valid) {
      if (skipped != nullptr) skipped->push_back(list[i]);
      continue;
    }
    readable.push_back(std::move(list[i]));
    loaded.push_back(std::move(FLoaded[i]));
  }
  list = std::move(readable);
  FLoaded = std::move(loaded);
  FLoadedList = list;
  return list.size();
}

void TReportEngine::ClearLoaded() {
  FLoaded.clear();
  FLoadedList.clear();
}

void TReportEngine::LoadWithFallback(const std::string& path) {
  FAudioFile.FileName = path;
  // A reader that gives up with an error leaves what it had read; the row
  // is written with that, as with any file that cannot be read.
  try {
    FAudioFile.SetPreferredTag(2);
    FAudioFile.LoadFile();
    if (FAudioFile.HasPreferredTag()) return;
    FAudioFile.SetPreferredTag(1);
    FAudioFile.LoadFile();
  } catch (const std::exception&) {
  }
}

const TReportEngine::TLoadedFile& TReportEngine::FileValues(size_t index) {
  static const TLoadedFile kNoFile;
  const std::vector<std::string>& list = FAudioFile.FileList;
  if (index >= list.size()) return kNoFile;
  if (FLoaded.size() != list.size()) {
    FLoaded.assign(list.size(), std::nullopt);
    FLoadedList = list;
  }
  if (!FLoaded[index].has_value()) {
    LoadWithFallback(list[index]);
    TLoadedFile& values = FLoaded[index].emplace();
    values.Tags = std::move(FAudioFile.Tags);
    values.Tags.PictureData.clear();
    values.Stream = std::move(FAudioFile.Stream);
    FAudioFile.ResetValues();
  }
  return *FLoaded[index];
}

void TReportEngine::SetCurrentFile(size_t index) {
  FCurrentIndex = index;
  const std::vector<std::string>& list = FAudioFile.FileList;
  FCurrentFileName = index < list.size() ? NameWithoutFolder(list[index]) : std::string();
  FileValues(index);
}

bool TReportEngine::CopyCoverImage() {
  if (FAudioFile.FileList.empty()) return false;
  LoadWithFallback(FAudioFile.FileList.front());
  if (!FAudioFile.Tags.HasPicture) return false;
  // The picture goes out under FImageName whatever its format; a picture
  // that cannot be written is left out and the report written all the same.
  try {
    std::string extracted = FAudioFile.ExtractPicture();
    if (!extracted.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(FTempFolder, ec);
      CopyFileReplacing(extracted, FTempFolder + FImageName);
    }
  } catch (const std::exception&) {
  }
  return true;
}

TReportResult TReportEngine::WritePreview(const std::string& page) {
  std::error_code ec;
  std::filesystem::create_directories(FTempFolder, ec);
  CopyCoverImage();
  std::string path = FTempFolder + kPreviewName;
  if (!WriteFileReplacing(path, page)) {
    NotifyUser("Cannot create file " + path);
    return TReportResult::Failed;
  }
  FWrittenPath = path;
  if (OnShowPreview) OnShowPreview(path);
  return TReportResult::Done;
}

TReportResult TReportEngine::WriteExport(const std::string& page) {
  std::string target = WithHtmExtension(FOutputFileName);
  if (FOutputFileName.empty() || target.rfind('/') == std::string::npos) {
    NotifyUser("Unable to create directory");
    return TReportResult::Failed;
  }
  target = FollowLinks(target);
  size_t slash = target.rfind('/');
  std::string folder = target.substr(0, slash + 1);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    NotifyUser("Unable to create directory");
    return TReportResult::Failed;
  }
  // The page first: when it cannot be written, no picture is left behind
  // for a report that does not exist.
  if (!WriteFileReplacing(target, page)) {
    NotifyUser("Cannot create file " + target);
    return TReportResult::Failed;
  }
  if (FImageUsed && CopyCoverImage())
    CopyFileReplacing(TrimControls(FTempFolder + FImageName), TrimControls(folder + FImageName));
  FWrittenPath = target;
  return TReportResult::Done;
}

std::string TReportEngine::ProposeReportName() {
  if (FAudioFile.FileList.empty()) return "Untitled";
  LoadWithFallback(FAudioFile.FileList.front());
  if (!FAudioFile.HasPreferredTag()) return "Untitled";
  return TrimControls(FAudioFile.Tags.Year + " " + FAudioFile.Tags.Album);
}

TReportRequest TReportEngine::DefaultRequest(const std::string& folder) {
  TReportRequest request;
  request.Title = ProposeReportName();
  const std::string base = ReportFileBaseName(request.Title);
  request.OutputFileName = folder + base + ".htm";
  request.ImageName = base + ".jpg";
  request.CharsetLine = CharsetMetaLine("iso-8859-1");
  return request;
}

void TReportEngine::SetRequest(const TReportRequest& request) {
  FTitle = request.Title;
  FOutputFileName = request.OutputFileName;
  FImageName = request.ImageName;
  FCharsetLine = request.CharsetLine;
}

void TReportEngine::ProcessEvents() {
  if (OnProcessEvents) OnProcessEvents();
  if (FCancelRequested && FBusy) throw TGenerationAbort{};
}

void TReportEngine::StepProgress() {
  ProcessEvents();
  if (FProgress < 100) ++FProgress;
  if (OnStepProgress) OnStepProgress(FProgress);
}

void TReportEngine::ResetProgress(bool visible) {
  FProgress = 0;
  if (OnResetProgress) OnResetProgress(visible);
}
