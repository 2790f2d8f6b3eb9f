/*
 * ReadHeader clears the fields and has the bridge read the file, with each comment entry coming
 * back through the callback; stream values are copied only when the bridge succeeds.
 */
#include "readers/ogg_file.h"

#include "toolkit/str_tools.h"

void TOGGFile::ClearFields() {
  ClearComments();
  FValid = false;
}

bool TOGGFile::ReadHeader(const std::string& path) {
  ClearFields();
  TOggStreamValues values;
  auto on_comment = [this](std::string_view entry) {
    FHasTags = true;
    FileComment(std::string(entry));
  };
  if (!FBridge.ReadOgg(path, values, on_comment)) return false;

  FValid = true;
  FSampleRate = values.SampleRate;
  // The division by 1000 turns 128000 bit/s into 128.
  FBitRate = ClampI32(RoundEven(values.NominalBitrate / 1000.0));
  FFileSize = SizeInKB(values.FileSize);
  FDuration = values.Duration;
  FChannelMode = ChannelCountText(values.Channels);
  FVendor = values.Vendor;
  return true;
}
