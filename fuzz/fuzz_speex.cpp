// TSpeexFile: Ogg pages through libogg, the Speex header, the comment
// packet and the search for the last granule position.
#include "fuzz/fuzz_input.h"
#include "toolkit/file_io.h"
#include "readers/speex_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  {
    TFile file;
    TSpeexFile speex;
    if (file.Open(input.Path()) && speex.ReadHeader(file)) {
      CheckReal(speex.Duration(), "Speex duration");
      if (speex.AudioBytes < 0 || speex.AudioBytes > speex.FileSize) FuzzFinding("Speex audio bytes beyond the file");
      (void)speex.BitRate();
    }
  }
  CheckFilesClosed();
  return 0;
}
