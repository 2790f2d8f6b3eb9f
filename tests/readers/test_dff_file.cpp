#include <gtest/gtest.h>

#include <cmath>

#include "readers/dff_file.h"
#include "support/test_support.h"

namespace {

using test::BE16;
using test::BE32;

std::string BE64(uint64_t v) { return BE32(static_cast<uint32_t>(v >> 32)) + BE32(static_cast<uint32_t>(v)); }

std::string Chunk(const std::string& id, const std::string& body) {
  return id + BE64(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Prop(uint32_t rate, uint16_t channels, const std::string& compression = "DSD ") {
  return Chunk("PROP", "SND " + Chunk("FS  ", BE32(rate)) + Chunk("CHNL", BE16(channels) + "SLFTSRGT") +
                           Chunk("CMPR", compression + "\x0e" + "not compressed"));
}
std::string Form(const std::string& chunks) { return "FRM8" + BE64(chunks.size() + 4) + "DSD " + chunks; }

struct Read {
  test::TempDir dir;
  TDFFfile dff;
  bool result = false;
  explicit Read(const std::string& bytes) { result = dff.ReadHeader(dir.Write("t.dff", bytes)); }
};

TEST(DFFfile, BuiltFileTaggedByMutagen) {
  TDFFfile dff;
  ASSERT_TRUE(dff.ReadHeader(test::Fixture("lossless/dsd64.dff")));
  ASSERT_TRUE(dff.IsValid());
  EXPECT_EQ(dff.Channels, 2u);
  EXPECT_EQ(dff.SampleRate, 2822400u);
  EXPECT_EQ(dff.Compression, "DSD ");
  EXPECT_DOUBLE_EQ(dff.Duration(), 0.05);
  EXPECT_DOUBLE_EQ(dff.BitRate(), 5644800);
  std::string bytes = test::ReadAll(test::Fixture("lossless/dsd64.dff"));
  ASSERT_GT(dff.ID3Offset, 0);
  EXPECT_EQ(bytes.substr(static_cast<size_t>(dff.ID3Offset), 3), "ID3");
}

TEST(DFFfile, ChunkCases) {
  // DST: the duration comes from the frame count and rate.
  Read dst(Form(Chunk("FVER", BE32(0x01050000)) + Prop(2822400, 2, "DST ") +
                Chunk("DST ", Chunk("FRTE", BE32(150) + BE16(75)) + Chunk("DSTF", "xyz"))));
  ASSERT_TRUE(dst.dff.IsValid());
  EXPECT_EQ(dst.dff.Compression, "DST ");
  EXPECT_DOUBLE_EQ(dst.dff.Duration(), 2.0);
  // DST without a frame rate: no duration, no division.
  Read no_rate(Form(Prop(2822400, 2, "DST ") + Chunk("DST ", Chunk("FRTE", BE32(150) + BE16(0)))));
  EXPECT_EQ(no_rate.dff.Duration(), 0);
  // Zero channels or rate: not valid.
  Read mute(Form(Prop(2822400, 0) + Chunk("DSD ", test::Fill(100))));
  EXPECT_FALSE(mute.dff.IsValid());
  EXPECT_EQ(mute.dff.Duration(), 0);
  Read still(Form(Prop(0, 2) + Chunk("DSD ", test::Fill(100))));
  EXPECT_FALSE(still.dff.IsValid());
  // A sound chunk larger than the file is cut to it, and the ID3 chunk after it is lost.
  Read streamed(Form(Prop(2822400, 2) + "DSD " + BE64(~uint64_t{0} >> 1) + test::Fill(7056) + Chunk("ID3 ", "ID3")));
  ASSERT_TRUE(streamed.dff.IsValid());
  EXPECT_EQ(streamed.dff.SoundSize, 7056 + 12 + 4);
  EXPECT_EQ(streamed.dff.ID3Offset, -1);
  // A property claiming more than PROP holds is cut to it and ends the
  // property walk: the rate after it is not read, though the file holds it.
  std::string props = "SND " + ("CHNL" + BE64(1000) + BE16(2)) + Chunk("FS  ", BE32(2822400));
  Read bad_prop(Form(Chunk("PROP", props) + Chunk("FS  ", BE32(2822400))));
  EXPECT_EQ(bad_prop.dff.Channels, 2u);
  EXPECT_EQ(bad_prop.dff.SampleRate, 0u);
  EXPECT_FALSE(bad_prop.dff.IsValid());
  // Not DSDIFF.
  Read other("FORM" + test::Fill(40));
  EXPECT_TRUE(other.result);
  EXPECT_FALSE(other.dff.IsValid());
}

}  // namespace
