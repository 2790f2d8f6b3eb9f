#include "report/engine/report_engine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>

#include "audiofile/load_pool.h"
#include "report/engine/page_text.h"
#include "report/engine/placeholders.h"
#include "report/engine/templates.h"
#include "toolkit/file_io.h"
#include "toolkit/path_parts.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"
#include "toolkit/str_tools.h"
#include "toolkit/temp_files.h"
#include "toolkit/text_codec.h"

namespace {

constexpr std::string_view kRepeatBegin = "<!-- {repeat_begin} -->";
constexpr std::string_view kRepeatEnd = "<!-- {repeat_end} -->";
constexpr char kPreviewName[] = "album_preview.htm";
constexpr char kDefaultImageBase[] = "image";
// The extension of a picture name when the picture's type is not known.
constexpr char kDefaultImageExtension[] = ".jpg";

// The path with the extension of its name part (not of a folder) replaced
// by ".htm", or ".htm" appended when the name has none.
std::string WithHtmExtension(const std::string& path) {
  return path.substr(0, path.size() - ExtensionOf(path).size()) + ".htm";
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

// The extension that names an image file's type by its first bytes;
// otherwise the extension the file has, or ".jpg".
std::string ImageFileExtension(const std::string& path) {
  std::string head;
  TFile file(path);
  if (file.IsOpen()) file.ReadExact(0, static_cast<size_t>(std::min<int64_t>(file.Size(), 12)), head);
  std::string_view h = head;
  if (h.starts_with("\xFF\xD8\xFF")) return ".jpg";
  if (h.starts_with("\x89PNG")) return ".png";
  if (h.starts_with("GIF8")) return ".gif";
  if (h.starts_with("BM")) return ".bmp";
  if (h.starts_with("RIFF") && h.substr(8, 4) == "WEBP") return ".webp";
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos) return path.substr(dot);
  return kDefaultImageExtension;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  TFile file(path);
  if (!file.IsOpen()) return false;
  return file.ReadExact(0, static_cast<size_t>(file.Size()), bytes);
}

// Copies from into to, replacing it, a block at a time.
bool CopyFileReplacing(const std::string& from, const std::string& to) {
  constexpr size_t kBlock = 1024 * 1024;
  TFile in(from);
  TReplacingFile out(to);
  if (!in.IsOpen() || !out.IsOpen()) return false;
  std::string block;
  for (int64_t pos = 0; pos < in.Size(); pos += static_cast<int64_t>(block.size()))
    if (!in.ReadExact(pos, static_cast<size_t>(std::min<int64_t>(in.Size() - pos, kBlock)), block) || !out.Write(block))
      return false;
  return out.Commit();
}

}  // namespace

// The page on its way into its file: each line is encoded in the page's
// charset, given its CR LF, and written in large pieces, so the page is
// never held whole.
class TReportEngine::TPageWriter {
 public:
  TPageWriter(TReplacingFile& file, const std::string& charset) : FFile(file), FEncoder(charset) {}
  void Line(std::string_view line) {
    FEncoder.Add(line, FBuffer);
    FEncoder.Add("\r\n", FBuffer);
    if (FBuffer.size() >= kFlushSize) Flush();
  }
  // Writes what is left; false when any write failed.
  bool Finish() {
    FEncoder.Finish(FBuffer);
    Flush();
    return FWritten;
  }

 private:
  static constexpr size_t kFlushSize = 256 * 1024;
  void Flush() {
    FWritten = FFile.Write(FBuffer) && FWritten;
    FBuffer.clear();
  }
  TReplacingFile& FFile;
  TPageEncoder FEncoder;
  std::string FBuffer;
  bool FWritten = true;
};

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
      FHomePage(kHomePage),
      FProductName(kProductName) {
  FAudioFile.SetPreferredTag(2);
  // Rows show no picture; the one cover the report uses is read when
  // CopyCoverImage asks for it.
  FAudioFile.ReadPictures = false;
}

TReportEngine::~TReportEngine() {
  if (FOwnTempFolder.empty() || FKeepTempFolder) return;
  std::error_code ec;
  std::filesystem::remove_all(FOwnTempFolder, ec);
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
  KeepValuesFor(lines);

  // The page goes into a temporary file beside its target as it is made,
  // and replaces the target only once it is whole.
  const std::string target = mode == TReportMode::Preview ? PreviewTarget() : ExportTarget();
  if (target.empty()) return TReportResult::Failed;
  TReplacingFile file(target);
  if (!file.IsOpen()) {
    NotifyUser("Cannot create file " + target);
    return TReportResult::Failed;
  }

  FImageUsed = false;
  if (FImageName.empty()) FImageName = kDefaultImageBase + FirstPictureExtension();
  FCounter = 1;
  // Values read for another list are of no use.
  if (FLoadedList != FAudioFile.FileList) ClearLoaded();
  LoadAll();
  if (!FTotalsReady) ComputeTotals();
  FTotalFiles = static_cast<int32_t>(std::min<size_t>(FAudioFile.FileList.size(), INT32_MAX));
  SetCurrentFile(0);

  ResetProgress(true);
  TPageWriter page(file, DeclaredCharset(FCharsetLine));
  WalkTemplate(lines, page);
  if (!page.Finish() || !file.Commit()) {
    NotifyUser("Cannot create file " + target);
    return TReportResult::Failed;
  }
  FWrittenPath = target;
  if (mode == TReportMode::Preview) {
    CopyCoverImage();
    if (OnShowPreview) OnShowPreview(target);
  } else if (FImageUsed && CopyCoverImage()) {
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    CopyFileReplacing(TrimControls(TempFolder() + FImageName), TrimControls(folder + FImageName));
  }
  return TReportResult::Done;
}

void TReportEngine::WalkTemplate(const std::vector<std::string>& lines, TPageWriter& output) {
  size_t i = 0;
  while (i < lines.size()) {
    std::string line = TrimControls(lines[i]);
    StepProgress();
    if (line != kRepeatBegin) {
      const TLoadedFile& current = FileValues(FCurrentIndex);
      std::string replaced = ReplaceTags(line, current.Tags, current.Stream);
      if (replaced == "</body>") output.Line(FooterLine());
      output.Line(replaced);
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

void TReportEngine::WriteRepeatBlock(const std::vector<std::string>& block, TPageWriter& output) {
  for (size_t file = 0; file < FAudioFile.FileList.size(); ++file) {
    SetCurrentFile(file);
    const TLoadedFile& values = FileValues(file);
    for (const std::string& line : block)
      if (line != kRepeatBegin && line != kRepeatEnd) output.Line(ReplaceTags(line, values.Tags, values.Stream));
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
    if (key == "{image}" && image) return ImageMarkup();
    if (key == "{image_name}" && image_name) return HtmlEscape(FImageName);
    if (key == "{comment}" && comment) return PageTextWithBreaks(tags.Comment);
    if (key == "{lyrics}" && lyrics) return PageTextWithBreaks(tags.Lyrics);
    // Beyond the classic set, for templates that show more of a file.
    if (key == "{file_type}") return FileTypeName(FCurrentFileType, FCurrentFileName);
    if (key == "{channels}") return PageText(stream.ChannelMode);
    if (key == "{encoder}") return PageText(stream.Encoder);
    if (key == "{has_cover}") return std::string(tags.HasPicture ? "yes" : "no");
    if (key == "{full_path}") return PageText(FCurrentFilePath);
    return std::nullopt;
  };
  std::string replaced = SubstitutePlaceholders(line, value_of);
  // One step per line, however often the line holds the counter.
  if (counter) ++FCounter;
  return replaced;
}

// The picture is the first file's, so its album describes it.
std::string TReportEngine::ImageMarkup() {
  const std::string& album = FileValues(0).Tags.Album;
  return "<img src=\"" + RelativeUrl(FImageName) + "\" alt=\"" + PageText(album) + "\">";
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
  LoadAll();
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
  KeepValuesForTemplate();
  if (FLoadedList != list) ClearLoaded();
  LoadAll();
  std::vector<std::string> readable;
  std::vector<std::optional<TKeptValues>> loaded;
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
  FUnpackedIndex = SIZE_MAX;
  return list.size();
}

void TReportEngine::ClearLoaded() {
  FLoaded.clear();
  FLoadedList.clear();
  FUnpackedIndex = SIZE_MAX;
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

// The texts a generation may keep for each file, by the placeholder that
// shows each; a text whose placeholder the template lacks is not kept.
// Numbers are always kept.
struct TReportEngine::TTextField {
  std::string_view Placeholder;
  std::string TTagFull::*Tag;
  std::string TMpegTotal::*Stream;
};

const TReportEngine::TTextField TReportEngine::kTextFields[] = {
    {"{artist}", &TTagFull::Artist, nullptr},   {"{album}", &TTagFull::Album, nullptr},
    {"{year}", &TTagFull::Year, nullptr},       {"{genre}", &TTagFull::Genre, nullptr},
    {"{track}", &TTagFull::TrackText, nullptr}, {"{title}", &TTagFull::Title, nullptr},
    {"{link}", &TTagFull::Link, nullptr},       {"{comment}", &TTagFull::Comment, nullptr},
    {"{lyrics}", &TTagFull::Lyrics, nullptr},   {"{time}", nullptr, &TMpegTotal::DurationText},
    {"{channels}", nullptr, &TMpegTotal::ChannelMode}, {"{encoder}", nullptr, &TMpegTotal::Encoder},
    // The cover's alternative text is the first file's album.
    {"{image}", &TTagFull::Album, nullptr},
};

void TReportEngine::KeepValuesFor(const std::vector<std::string>& lines) {
  uint32_t kept = 0;
  for (const std::string& line : lines) {
    if (line.find('{') == std::string::npos) continue;
    const std::string lower = AsciiLower(line);
    for (size_t i = 0; i < std::size(kTextFields); ++i)
      if (lower.find(kTextFields[i].Placeholder) != std::string::npos) kept |= 1u << i;
  }
  // Values kept already serve when they hold every text needed now.
  if (!FLoaded.empty() && (kept & ~FKeptFields) == 0) return;
  ClearLoaded();
  FKeptFields = kept;
}

void TReportEngine::KeepValuesForTemplate() {
  std::string path = FTemplateName.empty() ? std::string() : FindTemplateFile(TemplateFolders(), FTemplateName);
  std::string bytes;
  if (!path.empty() && ReadWholeFile(path, bytes)) KeepValuesFor(SplitTemplateLines(bytes));
}

const TReportEngine::TLoadedFile& TReportEngine::FileValues(size_t index) {
  static const TLoadedFile kNoFile;
  const std::vector<std::string>& list = FAudioFile.FileList;
  if (index >= list.size()) return kNoFile;
  MatchLoadedToList();
  if (!FLoaded[index].has_value()) {
    LoadWithFallback(list[index]);
    FLoaded[index] = Pack(FAudioFile.Tags, FAudioFile.Stream, FAudioFile.FileType);
    FAudioFile.ResetValues();
    FUnpackedIndex = SIZE_MAX;
  }
  if (FUnpackedIndex != index) {
    Unpack(*FLoaded[index], FUnpacked);
    FUnpackedIndex = index;
  }
  return FUnpacked;
}

void TReportEngine::MatchLoadedToList() {
  const std::vector<std::string>& list = FAudioFile.FileList;
  if (FLoaded.size() == list.size()) return;
  FLoaded.assign(list.size(), std::nullopt);
  FLoadedList = list;
  FUnpackedIndex = SIZE_MAX;
}

void TReportEngine::LoadAll() {
  MatchLoadedToList();
  const std::vector<std::string>& list = FAudioFile.FileList;
  std::vector<size_t> missing;
  for (size_t i = 0; i < list.size(); ++i)
    if (!FLoaded[i].has_value()) missing.push_back(i);
  if (missing.empty()) return;
  // Storage answers many reads at once, so the files load on several
  // workers; the pool hands them back in list order.
  TLoadOptions options;
  options.Workers = static_cast<unsigned>(
      std::min<size_t>(FJobs != 0 ? FJobs : DefaultWorkerCount(), missing.size()));
  options.PreferredTag = 2;
  options.FallBack = true;
  options.ReadPictures = FAudioFile.ReadPictures;
  TLoadPool pool(options, [&list, &missing](const TLoadAdd& add) {
    for (size_t i : missing)
      if (!add(list[i])) return;
  });
  for (size_t i : missing) {
    std::optional<TLoadResult> result = pool.Next();
    if (!result.has_value()) break;
    FLoaded[i] = Pack(result->Tags, result->Stream, result->FileType);
  }
  FUnpackedIndex = SIZE_MAX;
}

TReportEngine::TKeptValues TReportEngine::Pack(const TTagFull& tags, const TMpegTotal& stream, TAudioType type) const {
  TKeptValues kept;
  kept.Type = type;
  kept.HasPicture = tags.HasPicture;
  kept.FileSizeKB = stream.FileSizeKB;
  kept.BitRate = stream.BitRate;
  kept.SampleRate = stream.SampleRate;
  kept.Duration = stream.Duration;
  kept.Valid = stream.Valid;
  // Each kept text as its length in four bytes, then its bytes.
  for (size_t i = 0; i < std::size(kTextFields); ++i) {
    if ((FKeptFields & (1u << i)) == 0) continue;
    const TTextField& field = kTextFields[i];
    const std::string& text = field.Tag != nullptr ? tags.*field.Tag : stream.*field.Stream;
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX));
    kept.Texts.append(reinterpret_cast<const char*>(&length), sizeof length);
    kept.Texts.append(text, 0, length);
  }
  kept.Texts.shrink_to_fit();
  return kept;
}

void TReportEngine::Unpack(const TKeptValues& kept, TLoadedFile& values) const {
  values = TLoadedFile{};
  values.Type = kept.Type;
  values.Tags.HasPicture = kept.HasPicture;
  values.Stream.FileSizeKB = kept.FileSizeKB;
  values.Stream.BitRate = kept.BitRate;
  values.Stream.SampleRate = kept.SampleRate;
  values.Stream.Duration = kept.Duration;
  values.Stream.Valid = kept.Valid;
  size_t pos = 0;
  for (size_t i = 0; i < std::size(kTextFields); ++i) {
    if ((FKeptFields & (1u << i)) == 0) continue;
    uint32_t length = 0;
    std::memcpy(&length, kept.Texts.data() + pos, sizeof length);
    pos += sizeof length;
    const TTextField& field = kTextFields[i];
    std::string& text = field.Tag != nullptr ? values.Tags.*field.Tag : values.Stream.*field.Stream;
    text.assign(kept.Texts, pos, length);
    pos += length;
  }
}

void TReportEngine::SetCurrentFile(size_t index) {
  FCurrentIndex = index;
  const std::vector<std::string>& list = FAudioFile.FileList;
  FCurrentFilePath = index < list.size() ? list[index] : std::string();
  FCurrentFileName = NameOf(FCurrentFilePath);
  FCurrentFileType = FileValues(index).Type;
}

bool TReportEngine::CopyCoverImage() {
  if (FAudioFile.FileList.empty()) return false;
  LoadWithFallback(FAudioFile.FileList.front());
  if (!FAudioFile.Tags.HasPicture) return false;
  // The picture goes out under FImageName whatever its format; a picture
  // that cannot be written is left out and the report written all the same.
  try {
    std::string extracted = FAudioFile.ExtractPicture();
    if (!extracted.empty()) CopyFileReplacing(extracted, TempFolder() + FImageName);
  } catch (const std::exception&) {
  }
  FAudioFile.DropExtractedPicture();
  return true;
}

std::string TReportEngine::TempFolder() {
  if (FTempFolder.empty()) {
    FTempFolder = CreateTempFolder();
    FOwnTempFolder = FTempFolder;
  }
  std::error_code ec;
  std::filesystem::create_directories(FTempFolder, ec);
  return FTempFolder;
}

std::string TReportEngine::PreviewTarget() {
  const std::string folder = TempFolder();
  if (folder.empty()) {
    NotifyUser("Cannot create file " + ProgramTempFolder() + kPreviewName);
    return {};
  }
  return folder + kPreviewName;
}

std::string TReportEngine::ExportPagePath() const {
  const std::string target = WithHtmExtension(FOutputFileName);
  if (FOutputFileName.empty() || target.rfind('/') == std::string::npos) return {};
  return FollowLinks(target);
}

std::string TReportEngine::ExportTarget() {
  const std::string target = ExportPagePath();
  if (target.empty()) {
    NotifyUser("Unable to create directory");
    return {};
  }
  std::string folder = FolderOf(target);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    NotifyUser("Unable to create directory");
    return {};
  }
  return target;
}

std::vector<std::string> TReportEngine::ExportFiles() {
  const std::string page = ExportPagePath();
  if (page.empty()) return {};
  std::vector<std::string> files{page};
  // The picture goes beside the page only when a template line names it
  // (the same lower-case spellings ReplaceTags looks for) and the first
  // file holds one.
  std::string template_bytes;
  const std::string template_path = FindTemplateFile(TemplateFolders(), FTemplateName);
  if (template_path.empty() || !ReadWholeFile(template_path, template_bytes)) return files;
  const bool shows_picture = template_bytes.find("{image}") != std::string::npos ||
                             template_bytes.find("{image_name}") != std::string::npos;
  if (!shows_picture || FAudioFile.FileList.empty()) return files;
  LoadWithFallback(FAudioFile.FileList.front());
  if (!FAudioFile.Tags.HasPicture) return files;
  std::string image_name = FImageName.empty() ? kDefaultImageBase + FirstPictureExtension() : FImageName;
  files.push_back(TrimControls(FolderOf(page) + image_name));
  return files;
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
  request.ImageName = base + FirstPictureExtension();
  request.CharsetLine = CharsetMetaLine("iso-8859-1");
  return request;
}

std::string TReportEngine::FirstPictureExtension() {
  if (FAudioFile.FileList.empty()) return kDefaultImageExtension;
  LoadWithFallback(FAudioFile.FileList.front());
  if (!FAudioFile.Tags.HasPicture) return kDefaultImageExtension;
  std::string extracted;
  try {
    extracted = FAudioFile.ExtractPicture();
  } catch (const std::exception&) {
  }
  return extracted.empty() ? kDefaultImageExtension : ImageFileExtension(extracted);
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
