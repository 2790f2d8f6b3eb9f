// TMP4file: the atom walk, sample descriptions, fragments and iTunes items.
#include "fuzz/fuzz_input.h"
#include "readers/mp4_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TMP4file mp4;
  if (mp4.ReadHeader(input.Path())) {
    CheckReal(mp4.Duration, "MP4 duration");
    if (mp4.AudioBytes < 0 || mp4.AudioBytes > mp4.FileSize) FuzzFinding("MP4 audio bytes beyond the file");
    (void)mp4.BitRate();
    (void)mp4.IsValid();
  }
  CheckFilesClosed();
  return 0;
}
