// The one table of tag fields: each Vorbis comment name fills its own field
// of the shared reader record and no other, and the names it gives each
// format are distinct.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "readers/tag_fields.h"
#include "readers/vorbis_comments.h"

namespace {

TEST(TagFields, EachVorbisNameFillsItsOwnField) {
  for (size_t i = 0; i < kTagFields.size(); ++i) {
    TVorbisComments comments;
    comments.FileComment(std::string(kTagFields[i].VorbisName) + "=value");
    for (size_t j = 0; j < kTagFields.size(); ++j)
      EXPECT_EQ(comments.*kTagFields[j].Field, i == j ? "value" : "") << kTagFields[i].VorbisName << " / " << j;
    EXPECT_EQ(comments.FFrames.Count(), 0u) << kTagFields[i].VorbisName;
  }
}

TEST(TagFields, NamesAndSlotsAreDistinct) {
  std::set<std::string_view> vorbis, asf;
  std::set<int> slots;
  for (const TTagFieldRow& row : kTagFields) {
    EXPECT_TRUE(vorbis.insert(row.VorbisName).second) << row.VorbisName;
    EXPECT_TRUE(asf.insert(row.AsfName).second) << row.AsfName;
    EXPECT_TRUE(slots.insert(row.ApeSlot).second) << row.AsfName;
    EXPECT_NE(row.ApeSlot, apeLyrics);
    EXPECT_NE(row.ApeSlot, apeAPIC);
  }
}

}  // namespace
