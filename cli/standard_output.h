#pragma once

// Standard output that remembers why a write failed, so that the closing
// check can say so: a later flush of the same stream may no longer know.

#include <string_view>

// Writes bytes; false when standard output could not take all of them.
bool WriteStandardOutput(std::string_view bytes);

// Flushes standard output. A write that failed now or before (a full disk,
// a closed or full device) is told on standard error and gives false, so
// a cut listing never passes for a whole one.
bool StandardOutputWritten();
