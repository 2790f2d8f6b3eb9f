// TWAVfile: the RIFF chunk walk, fmt, ds64, INFO texts, and the ID3v2 tag
// of an id3 chunk read where it was found.
#include "fuzz/fuzz_input.h"
#include "readers/id3v2.h"
#include "readers/wav_file.h"
#include "toolkit/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryInput input;
  input.Set(data, size);
  TFile file;
  if (file.Open(input.Path())) {
    TWAVfile wav;
    if (wav.ReadHeader(file)) {
      if (wav.DataOffset + wav.DataSize > file.Size() || wav.ID3Offset + wav.ID3Size > file.Size())
        FuzzFinding("WAV chunk past the end of the file");
      CheckReal(wav.Duration(), "WAV duration");
      CheckReal(wav.BitRate(), "WAV bit rate");
      (void)wav.FormatName();
      TDID3v2 id3;
      if (wav.ID3Offset >= 0) id3.LoadTagAt(file, wav.ID3Offset, wav.ID3Size);
    }
  }
  file.Close();
  CheckFilesClosed();
  return 0;
}
