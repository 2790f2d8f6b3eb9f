// velloran-taglib-peer: a small reader built on a general-purpose tag
// library (Debian's libtag1-dev), the peer the loading benchmark compares
// with. For every file below the folders, in name order, one after the
// other: the tag (title, artist, album, year, track) and the audio
// properties (length, bit rate, sample rate, channels), read as a listing
// would. Never linked into the program.
//
//   velloran-taglib-peer FOLDER...

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <string>

#include "floor.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velloran-taglib-peer FOLDER...\n");
    return 2;
  }
  size_t files = 0;
  size_t read = 0;
  unsigned long long checksum = 0;  // so that no value read can be left out
  for (int i = 1; i < argc; ++i) {
    for (const std::string& path : bench::FilesBelow(argv[i])) {
      ++files;
      TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Average);
      if (ref.isNull()) continue;
      ++read;
      if (const TagLib::Tag* tag = ref.tag())
        checksum += tag->title().size() + tag->artist().size() + tag->album().size() + tag->year() + tag->track();
      if (const TagLib::AudioProperties* audio = ref.audioProperties())
        checksum += static_cast<unsigned long long>(audio->lengthInMilliseconds()) + audio->bitrate() +
                    audio->sampleRate() + audio->channels();
    }
  }
  std::printf("%zu files, %zu read, checksum %llu\n", files, read, checksum);
  return 0;
}
