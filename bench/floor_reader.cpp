// velloran-floor: the floor of loading a collection, as a program of its own
// so that it is timed like the readers it is compared with (start, walk,
// reads, exit). For every file below the folders, in name order: open, read
// the first 4 KiB and the last 128 bytes, close; on N threads that take the
// next file in turn.
//
//   velloran-floor [-j N] FOLDER...     (N: 1 to 256; default: the number
//                                        of workers the loading pool takes)
//   velloran-floor --default-jobs       prints that number

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audiofile/load_pool.h"
#include "floor.h"

int main(int argc, char** argv) {
  unsigned jobs = DefaultWorkerCount();
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--default-jobs") {
      std::printf("%u\n", jobs);
      return 0;
    }
    if (arg == "-j" && i + 1 < argc) {
      const int n = std::atoi(argv[++i]);
      if (n < 1 || n > 256) {
        std::fprintf(stderr, "velloran-floor: -j takes 1 to 256\n");
        return 2;
      }
      jobs = static_cast<unsigned>(n);
      continue;
    }
    for (std::string& file : bench::FilesBelow(arg)) files.push_back(std::move(file));
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: velloran-floor [-j N] FOLDER...\n");
    return 2;
  }

  std::atomic<size_t> next{0};
  std::atomic<size_t> bytes{0};
  {
    std::vector<std::jthread> workers;
    for (unsigned w = 0; w < jobs; ++w)
      workers.emplace_back([&] {
        size_t read = 0;
        for (size_t i = next++; i < files.size(); i = next++) read += bench::ReadFloor(files[i]);
        bytes += read;
      });
  }
  std::printf("%zu files, %zu bytes, %u threads\n", files.size(), bytes.load(), jobs);
  return 0;
}
