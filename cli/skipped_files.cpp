/*
 * Writes nothing when no file was skipped; with verbose, lists each path before the count.
 */
#include "cli/skipped_files.h"

#include <cstdio>

void TellSkippedFiles(const std::vector<std::string>& skipped, bool verbose) {
  if (skipped.empty()) return;
  if (verbose)
    for (const std::string& path : skipped) std::fprintf(stderr, "skipped: %s\n", path.c_str());
  // One file gives "1 file skipped"; any other count adds the plural "s".
  std::fprintf(stderr, "%zu file%s skipped (not music or unreadable)\n", skipped.size(), skipped.size() == 1 ? "" : "s");
}
