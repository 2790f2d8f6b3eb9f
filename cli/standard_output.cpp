/*
 * Keeps the errno of the first failed write, so the final flush check can name that cause on
 * standard error.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Why a write to standard output first failed.
int first_output_error = 0;

}  // namespace

bool WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return true;
  // Later failures leave the first cause in place.
  if (first_output_error == 0) first_output_error = errno;
  return false;
}

bool StandardOutputWritten() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  // A remembered write error takes precedence over the flush's own.
  const int error = first_output_error != 0 ? first_output_error : errno;
  std::fprintf(stderr, "velloran-report: cannot write to standard output%s%s\n", error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  return false;
}
