// TAIFFfile: the IFF chunk walk, COMM with its 80-bit rate, the text
// chunks, and the ID3v2 tag of an ID3 chunk read where it was found.
#include "fuzz/fuzz_input.h"
#include "readers/aiff_file.h"
#include "readers/id3v2.h"
#include "toolkit/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TFile file;
  if (file.Open(input.Path())) {
    TAIFFfile aiff;
    if (aiff.ReadHeader(file)) {
      if (aiff.SoundOffset + aiff.SoundSize > file.Size() || aiff.ID3Offset + aiff.ID3Size > file.Size())
        FuzzFinding("AIFF chunk past the end of the file");
      CheckReal(aiff.Duration(), "AIFF duration");
      CheckReal(aiff.BitRate(), "AIFF bit rate");
      TDID3v2 id3;
      if (aiff.ID3Offset >= 0) id3.LoadTagAt(file, aiff.ID3Offset, aiff.ID3Size);
    }
  }
  // The rate decoder alone, on the input's first 10 bytes.
  (void)ExtendedToRate(std::string_view(reinterpret_cast<const char*>(data), size));
  file.Close();
  CheckFilesClosed();
  return 0;
}
