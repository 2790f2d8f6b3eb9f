// TDSFfile: the DSD and fmt chunks, the metadata pointer, and the ID3v2 tag
// read where it points.
#include "fuzz/fuzz_input.h"
#include "readers/dsf_file.h"
#include "readers/id3v2.h"
#include "toolkit/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TFile file;
  TDSFfile dsf;
  if (file.Open(input.Path()) && dsf.ReadHeader(file)) {
    if (dsf.MetadataOffset > file.Size()) FuzzFinding("DSF metadata past the end of the file");
    CheckReal(dsf.Duration(), "DSF duration");
    CheckReal(dsf.BitRate(), "DSF bit rate");
    TDID3v2 id3;
    if (dsf.MetadataOffset >= 0) id3.LoadTagAt(file, dsf.MetadataOffset, file.Size() - dsf.MetadataOffset);
  }
  file.Close();
  CheckFilesClosed();
  return 0;
}
