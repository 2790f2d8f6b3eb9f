// TAudioFile.LoadFile on the input under every file extension the program
// knows, and an unknown one, with both ID3 preferences.
#include <string>
#include <vector>

#include "audiofile/audio_file.h"
#include "fuzz/fuzz_input.h"

namespace {

std::vector<std::string> ExtensionsToTry() {
  std::vector<std::string> extensions = KnownExtensions();
  extensions.push_back(".txt");
  return extensions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  static TAudioFile audio;
  static const std::vector<std::string> extensions = ExtensionsToTry();
  input.Set(data, size);
  for (const std::string& extension : extensions) {
    audio.FileName = input.Name(extension);
    for (int preferred : {2, 1}) {
      audio.SetPreferredTag(preferred);
      audio.LoadFile();
      if (audio.Tags.HasPicture != !audio.Tags.PictureData.empty()) FuzzFinding("picture flag and data disagree");
    }
  }
  CheckFilesClosed();
  return 0;
}
