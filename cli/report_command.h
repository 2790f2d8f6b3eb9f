#pragma once

// The report mode of velloran-report: an HTML report of music files from a
// template, written without a window.

#include <string>
#include <vector>

#include "cli/command_line.h"

// Gives the process exit code (0 written, 1 failed).
int RunReportCommand(const TCommandLine& command);

// Tells a message on standard error, after the program's name.
void Complain(const std::string& message);

// Tells on standard error that a folder named or met in a walk could not be
// read; its files are left out and the run goes on.
void ComplainUnreadableFolder(const std::string& folder);

// The files the paths stand for (folders walked recursively in name order),
// each once, in the order given, as full paths.
std::vector<std::string> NamedFiles(const std::vector<std::string>& paths);
