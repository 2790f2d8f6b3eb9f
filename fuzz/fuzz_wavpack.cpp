// TWavPackFile: the walk to the first block with samples, its sub-blocks,
// and the trailing tags' size.
#include "fuzz/fuzz_input.h"
#include "readers/wavpack_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TWavPackFile wv;
  if (wv.ReadHeader(input.Path())) {
    (void)wv.IsValid();
    (void)wv.BitsPerSample();
    (void)wv.NativeRate();
    CheckReal(wv.Duration(), "WavPack duration");
    CheckReal(wv.BitRate(), "WavPack bit rate");
  }
  CheckFilesClosed();
  return 0;
}
