#pragma once

// The report mode of velloran-report: an HTML report of music files from a
// template, written without a window.

#include "cli/command_line.h"

// Gives the process exit code (0 written, 1 failed).
int RunReportCommand(const TCommandLine& command);
