#pragma once

// The members of TTagFull in the order the JSON lines write them, each with
// its name and, for the tag fields, the field of a tag that fills it. The
// one place that lists the fields on this side of the readers: the JSON
// writer and the copying of a format's own tag both go by it.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "audiofile/audio_file.h"
#include "readers/tag_fields.h"

struct TTagMember {
  const char* Name;
  std::variant<std::string TTagFull::*, int32_t TTagFull::*, int64_t TTagFull::*, bool TTagFull::*> Member;
  // The tag field it takes, or kTagFieldCount for a member with a rule of
  // its own (flags, picture, lyrics, track, tag version).
  TTagField Field = kTagFieldCount;
};

extern const std::array<TTagMember, 30> kTagMembers;
