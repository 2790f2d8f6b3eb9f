// TOpusFile: Ogg pages through libogg, OpusHead, OpusTags and the search
// for the last granule position.
#include "fuzz/fuzz_input.h"
#include "readers/opus_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TOpusFile opus;
  if (opus.ReadHeader(input.Path())) {
    CheckReal(opus.Duration(), "Opus duration");
    if (opus.AudioBytes < 0 || opus.AudioBytes > opus.FileSize) FuzzFinding("Opus audio bytes beyond the file");
    (void)opus.BitRate();
  }
  CheckFilesClosed();
  return 0;
}
