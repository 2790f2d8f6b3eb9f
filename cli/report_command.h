#pragma once

// The report mode of velloran-report: an HTML report of music files from a
// template, written without a window.

#include <string>

#include "cli/command_line.h"

// Gives the process exit code (0 written, 1 failed).
int RunReportCommand(const TCommandLine& command);

// Tells on standard error that a folder named or met in a walk could not be
// read; its files are left out and the run goes on.
void ComplainUnreadableFolder(const std::string& folder);
