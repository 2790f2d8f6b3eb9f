// TTTAfile: the header after an ID3v2 tag and the trailing tags' size.
#include "fuzz/fuzz_input.h"
#include "readers/tta_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TTTAfile tta;
  if (tta.ReadHeader(input.Path())) {
    (void)tta.IsValid();
    CheckReal(tta.Duration(), "TTA duration");
    CheckReal(tta.BitRate(), "TTA bit rate");
  }
  CheckFilesClosed();
  return 0;
}
