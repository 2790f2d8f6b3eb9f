// The committed music files below tests/fixtures: every file whose
// extension the program reads (in any letter case), as the core lists them;
// and the load helper of the loading tests. Header only, as it asks the
// core: the suites that link no core do not include it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"

namespace test {

// Loads path into audio under an ID3 preference (2 or 1), the steps of
// every loading test; gives LoadFile's result.
inline bool LoadAs(TAudioFile& audio, const std::string& path, int preferred = 2) {
  audio.SetPreferredTag(preferred);
  audio.FileName = path;
  return audio.LoadFile();
}

// Full paths, in path order.
inline std::vector<std::filesystem::path> MusicFixtures() {
  const std::vector<std::string> known = KnownExtensions();
  const std::set<std::string> extensions(known.begin(), known.end());
  const TCase letter_case;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELLORAN_FIXTURES))
    if (entry.is_regular_file() && extensions.count(letter_case.LowerCaseText(entry.path().extension().string())))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Paths relative to tests/fixtures, '/'-separated, in byte order: the order
// and names of the expected JSON lines.
inline std::vector<std::string> MusicFixtureNames() {
  std::vector<std::string> names;
  for (const auto& path : MusicFixtures())
    names.push_back(path.lexically_relative(VELLORAN_FIXTURES).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test
