#pragma once

// The arguments of velloran-report, read by one parser for its three
// modes: the HTML report (the default), the JSON lines (--json) and the
// tracklist as CSV (--csv).
//
// Options come first; "--" ends them, and everything after it is a path,
// also a name that starts with "-". Before "--" an argument that starts
// with "-" and is no option is an error that names it; a lone "-" is a path.

#include <optional>
#include <string>
#include <vector>

enum class TCliMode { Report, Json, Csv, Help, Version, ListExtensions };

struct TCommandLine {
  TCliMode Mode = TCliMode::Report;
  // Report options.
  std::optional<std::string> TemplateName;
  std::optional<std::string> Title;
  std::optional<std::string> CharsetLine;  // --charset NAME already made into its meta line
  std::optional<std::string> Output;  // also the CSV file
  bool Preview = false;
  // JSON and CSV option: show the ID3v1 tag of MP3, AAC and FLAC files.
  bool Id3v1 = false;
  // Files loaded at once by a report and by --json; 0: the loading pool's default.
  unsigned Jobs = 0;
  // Both modes: list on the standard error stream each file that was
  // skipped, not only how many.
  bool Verbose = false;
  std::vector<std::string> Paths;
};

// Reads the arguments after the program name. On wrong use gives false with
// a one-line reason in error (ending with a hint at --help).
bool ParseCommandLine(const std::vector<std::string>& arguments, TCommandLine& command, std::string& error);

// The text --help prints.
const char* CommandLineHelp();
