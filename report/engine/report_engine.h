#pragma once

// TReportEngine: turns one HTML template and a list of audio files into one
// HTML page.
//
// The template is read line by line. Lines outside repeat blocks are written
// once; the lines between "<!-- {repeat_begin} -->" and
// "<!-- {repeat_end} -->" are written once per audio file. Placeholders such
// as {artist}, {counter} or {total_time} are replaced on the way (see
// ReplaceTags), and a footer naming the product goes before each "</body>"
// outside blocks. The page goes, as it is made, into a temporary file beside
// its target, which replaces the target only once the page is whole: the
// target is FTempFolder + "album_preview.htm" for a preview, or the output
// file for an export, with the first file's cover picture beside it.
//
// How a front end drives it (the report dialog, the command-line tool):
//
//   TReportEngine engine;
//   engine.FAudioFile.FileList = paths;                 // the report's files, in order
//   engine.FTemplateName = "album.htm";                 // empty: no template found
//   TReportRequest request = engine.DefaultRequest(folder);
//   request.Title = ...;                                // whatever the user changed
//   engine.SetRequest(request);
//   engine.OnStepProgress = ...;                        // all callbacks optional
//   if (engine.BuildReport(TReportMode::Export) == TReportResult::Done)
//     use(engine.FWrittenPath);
//
// Errors ("Cannot open file ...", "Cannot create file ...", "Unable to create
// directory", the missing-templates message) go to the user through
// NotifyUser, and BuildReport gives Failed or NoTemplates; nothing is then
// written. The engine throws nothing out of BuildReport.
//
// Text. Everything inside is UTF-8. Tag values and the page title are
// HTML-escaped when they are inserted (control characters dropped), so a
// title holding "<" or "&" shows as written and a tag cannot add markup to
// the page; a line is read once, so a value holding "{year}" stays as
// written. The charset line goes in as typed: it is a meta line by design.
// The finished page is encoded in the charset the
// charset line declares ("charset=NAME"); a character that charset cannot
// hold is written as a numeric character reference "&#NNNN;". A line naming
// no charset this system can convert to gives a UTF-8 page. Templates are
// read as UTF-8 when their bytes are valid UTF-8, else as Windows-1252.
//
// Threads. Everything but the reading of the files runs on the caller's
// thread. The files of the list are read together, on the loading pool's
// workers (FJobs of them), before the page is written. After every
// template line and every row the engine calls OnProcessEvents so a window
// stays responsive; while that runs, the user may press buttons again or
// close the window. BuildReport refuses to start while IsBusy(); Cancel()
// makes a running generation stop at its next step without writing
// anything. A window must not destroy the engine from inside those
// callbacks: cancel, and destroy it once BuildReport has returned.

#include <cstdint>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audiofile/audio_file.h"

enum class TReportMode { Preview, Export };

enum class TReportResult {
  Done,         // the page (and picture) were written; FWrittenPath names the page
  Ignored,      // a generation was already running; nothing happened
  NoTemplates,  // FTemplateName was empty: the user was told where templates come from
  Failed,       // the user was told why (template unreadable, target not writable)
  Cancelled,    // Cancel() stopped it; nothing was written
};

// The charset line a charset name stands for:
// <meta http-equiv="Content-Type" content="text/html; charset=NAME">
std::string CharsetMetaLine(const std::string& charset_name);

// The fields of a generation that the user may change. DefaultRequest
// proposes them for a file list, the same for every front end.
struct TReportRequest {
  std::string Title;           // {page_title}
  std::string OutputFileName;  // export target
  std::string ImageName;       // the cover picture's name beside the report
  std::string CharsetLine;     // replaces <!-- {charset} -->
};

// The name (no folder, no extension) proposed for the report file and its
// picture from a proposed title: the title without the characters a file
// name should not hold, or "Untitled" when nothing is left of it.
std::string ReportFileBaseName(const std::string& title);

class TReportEngine {
 public:
  TReportEngine();
  ~TReportEngine();
  TReportEngine(const TReportEngine&) = delete;
  TReportEngine& operator=(const TReportEngine&) = delete;

  // The folders templates are listed from and looked up in: the user's
  // own first, so that their copy wins on a name clash, then the shipped
  // one; a folder named twice (a build tree's) is given once.
  std::vector<std::string> TemplateFolders() const;

  // ---- What the front end supplies -------------------------------------

  // The engine's own audio file object; FileList holds the report's files
  // (full paths) in report order.
  TAudioFile FAudioFile;
  // The template: a name looked up in TemplateFolders() without regard to
  // letter case, or a path (anything holding "/"). Empty means the template
  // list is empty.
  std::string FTemplateName;
  // Replaces {page_title}.
  std::string FTitle;
  // Replaces "<!-- {charset} -->" and names the charset the page is written in.
  std::string FCharsetLine;
  // Export target; its extension becomes ".htm" whatever it was.
  std::string FOutputFileName;
  // Files read at once when a generation or KeepReadableFiles reads the
  // list: 0 for the loading pool's default, 1 for one after the other. The
  // page is the same whatever the number.
  unsigned FJobs = 0;
  // Name (no folder) of the cover picture written beside the report;
  // when empty at the start of a generation, "image" with the extension of
  // the picture's type (".jpg" when there is no picture).
  std::string FImageName;

  // Callbacks; each may be left empty (the command-line tool sets none).
  // The progress gauge moved to a new position, 0 to 100.
  std::function<void(int position)> OnStepProgress;
  // The gauge went back to 0 and is to be shown (true) or hidden (false).
  std::function<void(bool visible)> OnResetProgress;
  // Let pending user-interface events run.
  std::function<void()> OnProcessEvents;
  // A preview page was written at path; show it.
  std::function<void(const std::string& path)> OnShowPreview;

  // ---- Folders and fixed texts (set by the constructor) ----------------

  std::string FTemplatesFolder;      // the shipped ones: DataFolder() + "Templates/"
  std::string FUserTemplatesFolder;  // the user's own: WritableFolder() + "Templates/"
  // Where previews and the cover picture on its way are written: a folder
  // of this engine's own in the program's temp folder (toolkit/temp_files.h),
  // made when first needed and removed with the engine unless
  // FKeepTempFolder is set. A front end may name another folder.
  std::string FTempFolder;
  bool FKeepTempFolder = false;
  std::string FHomePage;         // kHomePage
  std::string FProductName;      // kProductName

  // ---- State of the current generation (read-only for front ends) ------

  bool FImageUsed = false;        // a line held "{image}" or "{image_name}"
  int32_t FCounter = 1;           // the running {counter}
  int32_t FTotalFiles = 0;        // files in FileList
  uint32_t FTotalSize = 0;        // sum of FileSizeKB
  uint32_t FTotalTime = 0;        // sum of Duration, seconds
  bool FTotalsReady = false;      // the sums are computed once per engine
  std::string FCurrentFileName;   // the current file's name without folder
  std::string FCurrentFilePath;   // the current file's full path
  TAudioType FCurrentFileType = atUnknown;
  std::string FWrittenPath;       // the page the last finished generation wrote

  // ---- Operations -------------------------------------------------------

  // Runs one generation.
  TReportResult BuildReport(TReportMode mode);
  // The line with all placeholders replaced in one pass, per-file ones from
  // tags and stream; inserted values are not searched again. Advances
  // FCounter when the line holds "{counter}" and sets FImageUsed when it
  // holds "{image}" or "{image_name}".
  std::string ReplaceTags(const std::string& line, const TTagFull& tags, const TMpegTotal& stream);
  // Fills FTotalSize and FTotalTime from every file of the list and sets
  // FTotalsReady.
  void ComputeTotals();
  // When the first file has an embedded picture, writes it to FTempFolder +
  // FImageName and gives true (also when the picture could not be written).
  bool CopyCoverImage();

  // Reads every file of FileList (as a generation does) and drops those
  // whose stream values cannot be read, for front ends that take paths as
  // the user names them; gives how many are left. A generation that follows
  // with the same FileList uses the values read here instead of reading the
  // files again. The dropped paths go to skipped when it is given.
  size_t KeepReadableFiles(std::vector<std::string>* skipped = nullptr);

  // "Year Album" of the first file when it has the preferred tag (possibly
  // empty), else "Untitled": the name proposed for the report and its picture.
  // The file is loaded with fallback, so an MP3 with only an ID3v1 tag
  // proposes the year and album of that tag.
  std::string ProposeReportName();
  // The request proposed for FileList: the title from ProposeReportName;
  // the report file ReportFileBaseName(title) + ".htm" in folder (which
  // ends with "/", or is empty for a bare name); the picture
  // ReportFileBaseName(title) with the extension of the first file's
  // picture type (".jpg" without a picture); the meta line of iso-8859-1.
  TReportRequest DefaultRequest(const std::string& folder);
  // Takes the request's fields into FTitle, FOutputFileName, FImageName and
  // FCharsetLine.
  void SetRequest(const TReportRequest& request);

  // The files an export with the current fields would write, for a front
  // end that asks before replacing any: the page (FOutputFileName with
  // ".htm", links followed) and, when the template shows the cover picture
  // and the first file has one, the picture beside it. Empty when the name
  // has no folder (the export then fails and says why).
  std::vector<std::string> ExportFiles();

  bool IsBusy() const { return FBusy; }
  // Asks a running generation to stop; it then gives Cancelled.
  void Cancel() { FCancelRequested = true; }

  // The progress gauge, 0 to 100: lets events run, then advances by one and
  // stays at 100 once there.
  void StepProgress();
  void ResetProgress(bool visible);

 private:
  // One file's values as a load with fallback left them, as ReplaceTags
  // takes them: the texts the template shows, and the numbers.
  struct TLoadedFile {
    TTagFull Tags;  // without PictureData
    TMpegTotal Stream;
    TAudioType Type = atUnknown;
  };
  // What is kept of one file between its load and the lines that show it:
  // the texts the template's placeholders use, packed into one string, and
  // the numbers; so a report of a hundred thousand files holds little more
  // than the values it shows.
  struct TKeptValues {
    std::string Texts;
    int32_t FileSizeKB = 0;
    uint32_t BitRate = 0;
    uint32_t SampleRate = 0;
    uint32_t Duration = 0;
    bool Valid = false;
    TAudioType Type = atUnknown;
    bool HasPicture = false;
  };
  struct TTextField;
  static const TTextField kTextFields[];
  class TPageWriter;
  struct TGenerationAbort {};

  TReportResult Generate(TReportMode mode);
  void WalkTemplate(const std::vector<std::string>& lines, TPageWriter& output);
  void WriteRepeatBlock(const std::vector<std::string>& block, TPageWriter& output);
  // The file a generation writes, its folder made; empty (and the user
  // told) when there is none.
  std::string PreviewTarget();
  std::string ExportTarget();
  // FOutputFileName with ".htm" and links followed; empty when it names no
  // folder.
  std::string ExportPagePath() const;
  // FTempFolder, made when missing.
  std::string TempFolder();
  std::string FooterLine() const;
  // "<img>" of the cover picture: FImageName as a relative URL, the first
  // file's album as its alternative text.
  std::string ImageMarkup();
  // The extension naming the type of the first file's picture by its
  // bytes (".png" for a PNG); ".jpg" when it has none.
  std::string FirstPictureExtension();
  // Loads FileName with the ID3v2 preference, falling back to ID3v1 when
  // the file lacks the preferred tag.
  void LoadWithFallback(const std::string& path);
  // Chooses the texts kept per file from the placeholders of the template
  // lines (or of the FTemplateName file); values kept for another choice
  // are dropped.
  void KeepValuesFor(const std::vector<std::string>& lines);
  void KeepValuesForTemplate();
  // The values of file i, read once per generation (or once since
  // KeepReadableFiles). The reference holds until the next call.
  const TLoadedFile& FileValues(size_t index);
  // Reads every file of FileList whose values are not kept yet, FJobs at
  // a time, with the same fallback as LoadWithFallback.
  void LoadAll();
  // Makes FLoaded one entry per file of FileList, emptied when it was not.
  void MatchLoadedToList();
  TKeptValues Pack(const TTagFull& tags, const TMpegTotal& stream, TAudioType type) const;
  void Unpack(const TKeptValues& kept, TLoadedFile& values) const;
  void ClearLoaded();
  void SetCurrentFile(size_t index);
  void ProcessEvents();

  std::vector<std::optional<TKeptValues>> FLoaded;
  std::vector<std::string> FLoadedList;  // the FileList that FLoaded belongs to
  uint32_t FKeptFields = ~0u;            // bit i: kTextFields[i] is kept
  TLoadedFile FUnpacked;                 // the values of file FUnpackedIndex
  size_t FUnpackedIndex = SIZE_MAX;
  std::string FOwnTempFolder;            // the folder this engine made, to remove
  size_t FCurrentIndex = 0;
  int FProgress = 0;
  bool FBusy = false;
  bool FCancelRequested = false;
};
