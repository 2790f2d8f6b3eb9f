// The stream loader of MPEG audio files (".mp3", ".mp2", ".mp1").

#include "audiofile/audio_file.h"
#include "toolkit/str_tools.h"
#include "readers/mpeg_audio.h"

bool TAudioFile::LoadMpeg() {
  // A file that could be read but holds no frame is no MPEG audio file.
  if (!FMPEGaudio->ReadHeader(FFile) || !FMPEGaudio->Frame.Found) return false;
  SetStreamBasics(SizeInKB(FMPEGaudio->FileLength), WholeSeconds(FMPEGaudio->Duration()));
  Stream.BitRate = FMPEGaudio->BitRate();
  Stream.SampleRate = FMPEGaudio->SampleRate();
  Stream.Encoder = FMPEGaudio->Encoder();
  Stream.ChannelMode = FMPEGaudio->ChannelMode();
  return true;
}
