#pragma once

// Tells the user which of the files given were skipped: how many, on the
// standard error stream, and with verbose each path on a line of its own.

#include <string>
#include <vector>

void TellSkippedFiles(const std::vector<std::string>& skipped, bool verbose);
