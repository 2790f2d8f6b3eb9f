#pragma once

// The CSV mode of velloran-report: the files given, as the tracklist shows
// them, as comma-separated values.

#include "cli/command_line.h"

// Gives the process exit code (0 written, 1 failed).
int RunCsvCommand(const TCommandLine& command);
