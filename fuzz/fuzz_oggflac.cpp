// TOggFlacFile: Ogg pages through libogg, the wrapped STREAMINFO, metadata
// block packets and the search for the last granule position.
#include "fuzz/fuzz_input.h"
#include "toolkit/file_io.h"
#include "readers/ogg_flac_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  {
    TFile file;
    TOggFlacFile ogg;
    if (file.Open(input.Path()) && ogg.ReadHeader(file)) {
      CheckReal(ogg.Flac.Duration(), "Ogg FLAC duration");
      CheckReal(ogg.Flac.Ratio(), "Ogg FLAC ratio");
      if (ogg.Flac.AudioSize < 0 || ogg.Flac.AudioSize > ogg.Flac.FileSize) FuzzFinding("Ogg FLAC audio beyond the file");
      (void)ogg.Flac.BitRate();
    }
  }
  CheckFilesClosed();
  return 0;
}
