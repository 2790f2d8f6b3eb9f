/*
 * Reads velloran-report's arguments in one pass, then checks them as a whole. Each argument is a
 * path, an option with a value stored in one optional slot of TCommandLine, a flag, or a mode
 * switch. Options tied to a mode are noted in order in TSeenOptions. Only after the last argument
 * are help, version and the extension list answered, then the mode combination checked, then the
 * mode set and paths required. The first wrong argument stops parsing with a one-line reason in
 * error.
 */
#include "cli/command_line.h"

#include "report/engine/page_text.h"
#include "report/engine/report_engine.h"

namespace {

// Returned as it stands by CommandLineHelp; its job limit of 1 to 256 must match kMaxJobs and the
// -j error message.
constexpr char kHelp[] = R"(usage: velloran-report [OPTION]... [--] PATH...
       velloran-report --json [--id3v1] [-j N] [--] PATH...
       velloran-report --csv [--id3v1] [-j N] [-o FILE] [--] PATH...

Writes an HTML report of the music files given as PATH: files, or folders
that are walked recursively in name order. Files whose stream cannot be read
are left out; a file named twice is reported once. The written page's path
is printed. How many files were skipped (not music, or unreadable) is told
on the standard error stream, in every mode.

  --template NAME|PATH  the template: a name (any letter case, ".htm" may be
                        left out) from the shipped templates or the user's
                        own, which an installed copy keeps in
                        ~/.local/share/velloran/Templates and prefers on a
                        name clash; or the path of an .htm file. Default:
                        the first template listed.
  --title TEXT          the page title ({page_title}). Default: the year and
                        album of the first file, or "Untitled".
  --charset NAME        the charset the page declares and is written in,
                        e.g. utf-8 or windows-1251 (a name iconv knows).
                        Default: iso-8859-1; characters it lacks become
                        &#NNNN; references.
  --charset-line LINE   the whole line that replaces <!-- {charset} -->, as
                        it stands; the page is written in the charset it names.
  -o, --output FILE     the report file; its extension becomes .htm, missing
                        folders are made, and the cover picture goes beside
                        it when the template shows one. Default: "YEAR
                        ALBUM.htm" of the first file, or "Untitled.htm", in
                        the current folder. With --csv: the CSV file, as
                        named (default: standard output).
  --preview             write the preview page into the program's temp folder
                        instead of a report file.
  --json                print one JSON line of tag and stream values per file
                        instead of a report.
  --csv                 write the files as the program's tracklist shows
                        them, as comma-separated values: a header row of
                        the 19 column names, then one row per file whose
                        stream can be read (RFC 4180 quoting, CR LF row
                        ends, UTF-8 with a byte-order mark). Lyrics and
                        Image say "Yes" where the file has them.
  --id3v1               with --json or --csv: show the ID3v1 tag of MP3, AAC
                        and FLAC files instead of ID3v2.
  -j, --jobs N          load N files at once (1 to 256). Default: a few
                        dozen, which keeps a disk or a network share busy;
                        1 loads one file after the other. The report, the
                        lines and the CSV rows are the same whatever N is.
  -v, --verbose         name every skipped file on the standard error stream.
  --list-extensions     print the file name extensions of the music files
                        the program reads, one a line, and stop.
  -h, --help            show this help.
  --version             show the program's version.
  --                    end of options: every later argument is a path.

Examples:
  velloran-report ~/Music/Album
  velloran-report --template catalogue.htm --title "All my music" -o ~/catalogue.htm ~/Music
  velloran-report --charset utf-8 --preview song1.mp3 song2.ogg
  velloran-report --json -- -strange-name.mp3
  velloran-report --csv -o ~/music.csv ~/Music
)";

// Ends most error messages, so the user is pointed to the full help.
const std::string kSeeHelp = " (see --help)";

// The options that take a value, and where each puts it.
std::optional<std::string>* ValueSlot(const std::string& option, TCommandLine& command) {
  if (option == "--template") return &command.TemplateName;
  if (option == "--title") return &command.Title;
  // Both charset options share one slot, so giving both is caught by the "given twice" check in
  // ParseCommandLine.
  if (option == "--charset" || option == "--charset-line") return &command.CharsetLine;
  if (option == "-o" || option == "--output") return &command.Output;
  return nullptr;
}

// The modes an option goes with.
enum TModes : unsigned { kReportMode = 1, kJsonMode = 2, kCsvMode = 4 };

// Options not named here go with the report only, e.g. --template, --title, --charset and
// --preview.
unsigned ModesOf(const std::string& option) {
  if (option == "-o" || option == "--output") return kReportMode | kCsvMode;
  if (option == "--id3v1") return kJsonMode | kCsvMode;
  if (option == "-j" || option == "--jobs") return kReportMode | kJsonMode | kCsvMode;
  return kReportMode;
}

// The switches that choose the given modes other than the report: "--json",
// "--csv" or "--json or --csv".
std::string SwitchesOf(unsigned modes) {
  // For example, kJsonMode | kCsvMode (6) gives "--json or --csv", and kReportMode alone gives an
  // empty text.
  std::string text;
  if (modes & kJsonMode) text = "--json";
  if (modes & kCsvMode) text += (text.empty() ? "" : " or ") + std::string("--csv");
  return text;
}

// What was met among the arguments besides paths and values.
struct TSeenOptions {
  // Mode switches, -v and the answering options are never pushed here; only options that ModesOf
  // must judge are.
  std::vector<std::string> Options;  // options of one of the three modes, in order
  bool Json = false;
  bool Csv = false;
  bool Help = false;
  bool Version = false;
  bool ListExtensions = false;
};

bool CheckCombination(const TSeenOptions& seen, const TCommandLine& command, std::string& error) {
  if (seen.Json && seen.Csv) {
    error = "--json and --csv exclude each other";
    return false;
  }
  // --json wins over --csv here, but both together were already refused above.
  const unsigned mode = seen.Json ? kJsonMode : seen.Csv ? kCsvMode : kReportMode;
  for (const std::string& option : seen.Options) {
    const unsigned modes = ModesOf(option);
    if (modes & mode) continue;
    // The message depends on the mode: report-mode use of --id3v1 says it "needs --json or --csv",
    // while "--csv --preview" says --preview "does not go with --csv".
    if (mode == kReportMode)
      error = "option " + option + " needs " + SwitchesOf(modes) + kSeeHelp;
    else
      error = "option " + option + " does not go with " + SwitchesOf(mode) + kSeeHelp;
    return false;
  }
  // -o and --preview both belong to the report mode, so the loop above lets them pass together and
  // they are refused here.
  if (command.Preview && command.Output.has_value()) {
    error = "-o and --preview exclude each other";
    return false;
  }
  return true;
}

constexpr unsigned kMaxJobs = 256;

// "N" of -j N: a whole number from 1 to kMaxJobs, digits only.
bool ParseJobs(const std::string& text, unsigned& jobs) {
  // At most three digits keeps stoul from overflowing or throwing, and digits only refuses signs
  // and spaces: "007" gives 7, "0" fails the range, "0256" fails the length.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned value = static_cast<unsigned>(std::stoul(text));
  if (value < 1 || value > kMaxJobs) return false;
  jobs = value;
  return true;
}

}  // namespace

const char* CommandLineHelp() { return kHelp; }

bool ParseCommandLine(const std::vector<std::string>& arguments, TCommandLine& command, std::string& error) {
  // Starts from defaults, so nothing from an earlier call on the same object survives.
  command = TCommandLine{};
  TSeenOptions seen;
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // After "--", and for "-", an empty argument or anything not starting with '-', the argument
    // is a path.
    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      command.Paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
    } else if (std::optional<std::string>* slot = ValueSlot(arg, command)) {
      if (i + 1 >= arguments.size()) {
        error = "option " + arg + " needs a value" + kSeeHelp;
        return false;
      }
      // Set already means the same option twice, or --charset together with --charset-line, which
      // share the slot.
      if (slot->has_value()) {
        error = "option " + arg + " given twice, or together with the option it replaces";
        return false;
      }
      const std::string& value = arguments[++i];
      // A page must not declare a charset it is not written in.
      if (arg == "--charset" || arg == "--charset-line") {
        // --charset names the charset itself; for --charset-line the name is taken out of the
        // line, and a line that declares none is kept unchecked. --charset is stored as its meta
        // line, --charset-line as given.
        std::string name = arg == "--charset" ? value : DeclaredCharset(value);
        if ((arg == "--charset" || !name.empty()) && !IsKnownCharset(name)) {
          error = "unknown charset \"" + name + "\": iconv does not know it (iconv --list shows the known names)";
          return false;
        }
      }
      *slot = arg == "--charset" ? CharsetMetaLine(value) : value;
      // Noted for CheckCombination, which needs to know each option given.
      seen.Options.push_back(arg);
    } else if (arg == "--preview") {
      command.Preview = true;
      seen.Options.push_back(arg);
    } else if (arg == "-j" || arg == "--jobs") {
      // ParseJobs writes Jobs only on success, so a refused number leaves the default 0.
      if (i + 1 >= arguments.size() || !ParseJobs(arguments[i + 1], command.Jobs)) {
        error = "option " + arg + " needs a number of files from 1 to 256" + kSeeHelp;
        return false;
      }
      // Skips the number just read.
      ++i;
      seen.Options.push_back(arg);
    } else if (arg == "--json") {
      // Not put in Options; their clash with each other and with mode-bound options is judged in
      // CheckCombination.
      seen.Json = true;
    } else if (arg == "--csv") {
      seen.Csv = true;
    } else if (arg == "--id3v1") {
      command.Id3v1 = true;
      seen.Options.push_back(arg);
    } else if (arg == "-v" || arg == "--verbose") {
      // Verbose is allowed in every mode, so it needs no check.
      command.Verbose = true;
    } else if (arg == "-h" || arg == "--help") {
      seen.Help = true;
    } else if (arg == "--version") {
      seen.Version = true;
    } else if (arg == "--list-extensions") {
      seen.ListExtensions = true;
    } else {
      // Forms such as "--jobs=4" or "-j4" match no option and end here.
      error = "unknown option " + arg + kSeeHelp;
      return false;
    }
  }
  // These answer at once, whatever else is given.
  if (seen.Help || seen.Version || seen.ListExtensions) {
    // Help wins over Version, which wins over ListExtensions; combination and paths are not
    // checked, so "--json --csv --help" still gives Help.
    command.Mode = seen.Help ? TCliMode::Help : seen.Version ? TCliMode::Version : TCliMode::ListExtensions;
    return true;
  }
  // Runs before the path check, so a bad combination is told even when no path is given.
  if (!CheckCombination(seen, command, error)) return false;
  command.Mode = seen.Json ? TCliMode::Json : seen.Csv ? TCliMode::Csv : TCliMode::Report;
  // Paths are required only for the three working modes.
  if (command.Paths.empty()) {
    error = "no music file or folder given" + kSeeHelp;
    return false;
  }
  return true;
}
