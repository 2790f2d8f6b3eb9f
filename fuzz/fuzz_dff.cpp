// TDFFfile: the 64-bit chunk walk, the sound properties, DST frames, and
// the ID3v2 tag of an ID3 chunk read where it was found.
#include "fuzz/fuzz_input.h"
#include "readers/dff_file.h"
#include "readers/id3v2.h"
#include "toolkit/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TFile file;
  TDFFfile dff;
  if (file.Open(input.Path()) && dff.ReadHeader(file)) {
    if (dff.ID3Offset + dff.ID3Size > file.Size()) FuzzFinding("DSDIFF chunk past the end of the file");
    CheckReal(dff.Duration(), "DSDIFF duration");
    CheckReal(dff.BitRate(), "DSDIFF bit rate");
    TDID3v2 id3;
    if (dff.ID3Offset >= 0) id3.LoadTagAt(file, dff.ID3Offset, dff.ID3Size);
  }
  file.Close();
  CheckFilesClosed();
  return 0;
}
