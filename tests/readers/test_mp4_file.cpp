/*
 * Tests TMP4file by building MP4 atoms byte by byte, writing them to a temporary file through
 * ReadBytes, and checking the codec, rate, channels, duration, bit rate, audio byte count and
 * iTunes-style tags that ReadHeader reports. Fixture files and every early cut of them are read
 * the same way. ReadAudioSpecificConfig is also called directly on bit strings written as text.
 * The helpers nest: Atom and Full wrap bodies, Track, Ilst and Item build the pieces, and Movie
 * joins them into a two-second AAC movie that most tests extend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit/byte_view.h"
#include "readers/mp4_codec.h"
#include "readers/mp4_file.h"
#include "support/test_support.h"

namespace {

// Atoms built from bytes.
std::string Atom(const std::string& type, const std::string& body) {
  // The 32-bit size counts the 8 header bytes, so a 4-byte body gives a size of 12.
  return test::BE32(static_cast<uint32_t>(8 + body.size())) + type + body;
}
std::string Atom64(const std::string& type, const std::string& body) {
  // A size field of 1 means a 64-bit size follows the type; that size counts the whole 16-byte
  // header, so a 4-byte body gives 20.
  return test::BE32(1) + type + test::BE64(16 + body.size()) + body;
}
// An atom with version 0 and flags 0 in front of its body.
std::string Full(const std::string& type, const std::string& body) { return Atom(type, test::Fill(4) + body); }
// mvhd or mdhd, version 0: times, scale, duration.
std::string Times(const std::string& type, uint32_t scale, uint32_t duration) {
  // Eight bytes of creation and modification times come first, then the scale and duration, then
  // 80 bytes of fill. The whole atom is 8 + 4 + 8 + 4 + 4 + 80 = 108 bytes, which
  // SizesThatDoNotFit uses to find the trak that follows mvhd.
  return Full(type, test::Fill(8) + test::BE32(scale) + test::BE32(duration) + test::Fill(80));
}
// An MPEG-4 descriptor with a one-byte length.
std::string Descriptor(int tag, const std::string& content) {
  // The length is a single byte, so content must stay under 256 bytes.
  return std::string(1, static_cast<char>(tag)) + static_cast<char>(content.size()) + content;
}
std::string Esds(uint32_t avg_bit_rate, const std::string& audio_config) {
  // The first byte is the object type indication (the MP3 case in TracksAndSampleEntries uses
  // another) and the second is the stream type. Three fill bytes stand for the buffer size, then
  // the maximum and average bit rates (both set to avg_bit_rate), then a tag-5 descriptor holding
  // the audio config.
  std::string config = std::string("\x40\x15", 2) + test::Fill(3) + test::BE32(avg_bit_rate) +
                       test::BE32(avg_bit_rate) + Descriptor(5, audio_config);
  // The tag-3 descriptor holds an ES id of 1 and a zero flags byte before the tag-4 decoder
  // configuration.
  return Full("esds", Descriptor(3, test::BE16(1) + std::string(1, '\0') + Descriptor(4, config)));
}
std::string AudioEntry(const std::string& type, uint16_t channels, uint32_t rate, const std::string& children) {
  // The layout is 6 reserved bytes, data reference index 1, 8 reserved bytes, channel count,
  // sample size 16, 4 more bytes, then the rate in 16.16 fixed point: 44100 << 16 puts 44100 in
  // the upper half.
  return Atom(type, test::Fill(6) + test::BE16(1) + test::Fill(8) + test::BE16(channels) + test::BE16(16) +
                        test::Fill(4) + test::BE32(rate << 16) + children);
}
// Bits written as text ("00010 0100"), blanks ignored, padded with zeros.
std::string Bits(const std::string& text) {
  std::string out;
  int count = 0;
  unsigned byte = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    byte = (byte << 1) | static_cast<unsigned>(c - '0');
    // Bits are packed most significant first, and every eighth bit flushes a byte. For example
    // "00010 0100 0010 000" is 16 bits and gives 0x12 0x10.
    if (++count % 8 == 0) out += static_cast<char>(byte), byte = 0;
  }
  // Leftover bits move to the top of a last byte: "00010 010" is exactly 8 bits and gives no extra
  // byte, while 9 bits would add a byte holding the ninth bit at its top.
  if (count % 8 != 0) out += static_cast<char>(byte << (8 - count % 8));
  return out;
}
// AAC LC, 44.1 kHz, stereo.
const std::string kLcStereo = Bits("00010 0100 0010 000");

// The default average of 128000 is what BitRate() returns in AtomLayouts. Passing 0 states no
// average, so the reader must work from sample sizes or mdat bytes instead.
std::string AacEntry(uint32_t avg_bit_rate = 128000) {
  return AudioEntry("mp4a", 2, 44100, Esds(avg_bit_rate, kLcStereo));
}
// Four pre-defined bytes come before the handler type, then 13 bytes: 12 reserved and an empty
// name.
std::string Handler(const std::string& type) { return Full("hdlr", test::Fill(4) + type + test::Fill(13)); }
// The default stsz has sample size 0 and count 0, so the track lists no samples.
std::string Track(const std::string& handler, const std::string& entry, uint32_t scale, uint32_t duration,
                  const std::string& stsz = Full("stsz", test::BE32(0) + test::BE32(0)), uint32_t id = 1) {
  // tkhd holds the track id after 8 bytes of times; the trex and tfhd in Fragments match on this
  // id. The stsd entry count is 1.
  return Atom("trak", Full("tkhd", test::Fill(8) + test::BE32(id) + test::Fill(72)) +
                          Atom("mdia", Times("mdhd", scale, duration) + Handler(handler) +
                                           Atom("minf", Atom("stbl", Full("stsd", test::BE32(1) + entry) + stsz))));
}
std::string Ilst(const std::string& items) {
  // meta is written here as a full atom with version and flags; ItemValues also reads the
  // QuickTime form without them.
  return Atom("udta", Full("meta", Handler("mdir") + Atom("ilst", items)));
}
std::string Item(const std::string& type, uint32_t data_type, const std::string& value) {
  // The data atom holds a 4-byte type indicator, 4 zero locale bytes, then the value.
  return Atom(type, Atom("data", test::BE32(data_type) + test::Fill(4) + value));
}
// Type 1 is read as UTF-8 text; ItemValues shows that type 2 is converted from UTF-16.
std::string Text(const std::string& type, const std::string& value) { return Item(type, 1, value); }
// The ftyp holds a major brand, minor version 0, then the compatible brands.
const std::string kFtyp = Atom("ftyp", "M4A " + test::BE32(0) + "M4A isom");
// Two seconds at 44.1 kHz.
std::string Movie(const std::string& rest) {
  // Both clocks give 2 s: mvhd is 2000 in a scale of 1000, and the track is 88200 in a scale of
  // 44100.
  return Atom("moov", Times("mvhd", 1000, 2000) + Track("soun", AacEntry(), 44100, 88200) + rest);
}

struct TRead {
  TMP4file mp4;
  bool ok = false;
};

TRead ReadBytes(const std::string& bytes) {
  test::TempDir dir;
  TRead r;
  // ok keeps ReadHeader's result apart from IsValid(): a file that opens and holds a full atom
  // header reads true even when no usable audio track is found.
  r.ok = r.mp4.ReadHeader(dir.Write("built.m4a", bytes));
  return r;
}

// As ffprobe and mutagen reported the files they made (reported.txt):
// duration within 0.1 s of both tools, rate and channels exact (ffprobe's,
// which reads the channel count of the decoder configuration; mutagen
// gives the sample entry's 2 for the mono AAC files), bit rate within 3 %
// of ffprobe's stream bit rate.
TEST(MP4file, ReadsTheFilesFfmpegMade) {
  // bits is the expected BitsPerSample, 0 for AAC. bit_rate is the stream bit rate in bits per
  // second.
  struct Case {
    const char* name;
    const char* codec;
    uint32_t rate, channels, bits;
    double ffprobe_duration, mutagen_duration;
    double bit_rate;
    bool fragmented;
  } cases[] = {
      {"tagged.m4a", "AAC LC", 44100, 2, 0, 1.5, 1.523220, 96831, false},
      {"faststart.m4a", "AAC LC", 22050, 1, 0, 1.2, 1.246440, 33240, false},
      {"fragmented.m4a", "AAC LC", 48000, 2, 0, 1.821333, 1.821333, 63189, true},
      {"alac16.m4a", "ALAC 16 bit", 44100, 2, 16, 1.0, 1.0, 136496, false},
      {"alac24.m4b", "ALAC 24 bit", 32000, 1, 24, 1.3, 1.3, 357673, false},
      {"video.mp4", "AAC LC", 24000, 1, 0, 1.4, 1.442667, 23927, false},
  };
  // One reader serves every case, so these checks hold only if each ReadHeader replaces the values
  // left by the file before; the tagged file's true flags are followed by files expecting false.
  TMP4file mp4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = test::Fixture(std::string("mp4/") + c.name);
    ASSERT_TRUE(mp4.ReadHeader(path));
    EXPECT_TRUE(mp4.IsValid());
    EXPECT_EQ(mp4.Format.Codec, c.codec);
    EXPECT_EQ(mp4.Format.SampleRate, c.rate);
    EXPECT_EQ(mp4.Format.Channels, c.channels);
    EXPECT_EQ(mp4.Format.BitsPerSample, c.bits);
    EXPECT_NEAR(mp4.Duration, c.ffprobe_duration, 0.1);
    EXPECT_NEAR(mp4.Duration, c.mutagen_duration, 0.1);
    // A 3 % tolerance: for tagged.m4a, 96831 × 0.03 is about 2905 bits per second either way.
    EXPECT_NEAR(mp4.BitRate(), c.bit_rate, c.bit_rate * 0.03);
    EXPECT_EQ(mp4.Fragmented, c.fragmented);
    // FileSize must be the full byte count on disk, whether moov comes before or after mdat.
    EXPECT_EQ(mp4.FileSize, static_cast<int64_t>(test::ReadAll(path).size()));
  }
}

// The lossless files state no average, so their bit rate is the audio bytes
// over the duration: ffprobe counted 17062 and 58122 bytes of packets.
TEST(MP4file, LosslessAudioBytesAreTheSampleSizes) {
  TMP4file mp4;
  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/alac16.m4a")));
  EXPECT_EQ(mp4.AudioBytes, 17062);
  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/alac24.m4b")));
  EXPECT_EQ(mp4.AudioBytes, 58122);
  // The fragmented AAC file has no sample table of its own, so its 14386 bytes can only come from
  // the sizes in its fragments.
  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/fragmented.m4a")));
  EXPECT_EQ(mp4.AudioBytes, 14386);
}

std::string Picture(const std::string& mime, const std::string& image) {
  // This is the form TMP4Tags stores a cover in: a byte 3, the MIME type ended by NUL, a byte 3
  // and a NUL, then the image bytes unchanged.
  return std::string(1, '\x03') + mime + '\0' + '\x03' + '\0' + image;
}

// Every item mutagen wrote comes back as written; of two covers the first.
TEST(MP4file, ItemsMutagenWrote) {
  TMP4file mp4;
  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/tagged.m4a")));
  const TMP4Tags& t = mp4.Tags;
  EXPECT_TRUE(t.FHasTags);
  // Non-ASCII UTF-8 in a title comes back byte for byte.
  EXPECT_EQ(t.FTitle, "MP4 T\xC3\xAFtle");
  EXPECT_EQ(t.FArtist, "MP4 Artist");
  EXPECT_EQ(t.FBand, "MP4 Album Artist");
  EXPECT_EQ(t.FAlbum, "MP4 Album");
  EXPECT_EQ(t.FYear, "2022");
  EXPECT_EQ(t.FGenre, "Synthpop");
  EXPECT_EQ(t.FTrack, "3/12");
  EXPECT_EQ(t.FComment, "From mutagen");
  EXPECT_TRUE(t.FHasLyrics);
  // Line breaks inside lyrics stay as stored.
  EXPECT_EQ(t.FLyrics, "First line\rSecond line");
  EXPECT_EQ(t.FComposer, "MP4 Composer");
  EXPECT_EQ(t.FCopyright, "2022 Someone");
  EXPECT_EQ(t.FContentGroup, "MP4 Group");
  EXPECT_EQ(t.FBPM, "128");
  EXPECT_EQ(t.FLyricist, "MP4 Lyricist");
  EXPECT_EQ(t.FConductor, "MP4 Conductor");
  EXPECT_EQ(t.FSubtitle, "MP4 Subtitle");
  EXPECT_EQ(t.FRemixed, "MP4 Remixer");
  EXPECT_EQ(t.FLanguage, "deu");
  EXPECT_EQ(t.FOrigArtist, "MP4 Original Artist");
  EXPECT_EQ(t.FOrigAlbum, "MP4 Original Album");
  EXPECT_EQ(t.FTool, "Lavf59.27.100");
  ASSERT_TRUE(t.FHasPicture);
  EXPECT_EQ(t.FPicture, Picture("image/jpeg", test::ReadAll(test::Fixture("mpeg/cover.jpg"))));

  // Reading the same object again must clear the picture of the file before, so FHasPicture is
  // false here.
  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/faststart.m4a")));
  EXPECT_EQ(mp4.Tags.FTitle, "Fast Start");
  EXPECT_EQ(mp4.Tags.FTrack, "5");
  EXPECT_EQ(mp4.Tags.FGenre, "Rock");
  EXPECT_FALSE(mp4.Tags.FHasPicture);

  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/alac16.m4a")));
  EXPECT_EQ(mp4.Tags.FArtist, "ALAC Artist");
  EXPECT_EQ(mp4.Tags.FPicture, Picture("image/png", test::ReadAll(test::Fixture("mpeg/cover.png"))));

  // ffmpeg's own tag holds only the tool.
  ASSERT_TRUE(mp4.ReadHeader(test::Fixture("mp4/fragmented.m4a")));
  EXPECT_TRUE(mp4.Tags.FHasTags);
  // FHasTags is set by the presence of an ilst, even when it holds only the tool and no title.
  EXPECT_EQ(mp4.Tags.FTitle, "");
}

// The index before or after the media data, 32- or 64-bit sizes, size 0
// for the last atom: the same values every way.
TEST(MP4file, AtomLayouts) {
  const std::string title = Ilst(Text("\xA9nam", "Layout"));
  const std::string mdat_body = test::Fill(3000, 0xAA);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"moov first", kFtyp + Movie(title) + Atom("mdat", mdat_body)},
      {"moov after mdat", kFtyp + Atom("mdat", mdat_body) + Movie(title)},
      {"64-bit sizes", kFtyp + Atom64("mdat", mdat_body) +
                           Atom64("moov", Times("mvhd", 1000, 2000) + Atom64("trak", Track("soun", AacEntry(), 44100, 88200).substr(8)) + title)},
      {"mdat of size 0 last", kFtyp + Movie(title) + test::BE32(0) + "mdat" + mdat_body},
      {"moov of size 0 last", kFtyp + Atom("mdat", mdat_body) + test::BE32(0) + "moov" + Movie(title).substr(8)},
      {"free atoms between", Atom("free", "") + kFtyp + Atom("wide", "") + Atom("mdat", mdat_body) + Atom("skip", "x") + Movie(title)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRead r = ReadBytes(c.bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.mp4.IsValid());
    EXPECT_DOUBLE_EQ(r.mp4.Duration, 2.0);
    EXPECT_EQ(r.mp4.Format.Codec, "AAC LC");
    // The esds average is used exactly, with no rounding from the duration.
    EXPECT_EQ(r.mp4.BitRate(), 128000u);
    EXPECT_EQ(r.mp4.Tags.FTitle, "Layout");
  }
}

// Sizes that do not fit end the walk of their parent with what came
// before; none of them runs away, reads past the file or loops.
TEST(MP4file, SizesThatDoNotFit) {
  const std::string title = Ilst(Text("\xA9nam", "Kept"));
  std::string trak_too_big = Movie("");
  // The trak's size, 8 bytes into the movie after the 108-byte mvhd.
  std::string trak_size = test::BE32(static_cast<uint32_t>(trak_too_big.size()));
  // The trak begins 8 bytes into the movie, after the moov header and mvhd. Its new size equals
  // the whole movie, so it overruns the space moov has left, the trak is dropped and no sound
  // track remains.
  trak_too_big.replace(8 + 108, 4, trak_size);
  std::string zero_sizes;
  // The first size-0 free atom reaches to the end of the file and swallows the movie that follows,
  // so no moov is read.
  for (int i = 0; i < 1000; ++i) zero_sizes += test::BE32(0) + "free";
  std::string nested_zero;
  // Each size-0 atom nests the next, 200 deep, with no body to read.
  for (int i = 0; i < 200; ++i) nested_zero += test::BE32(0) + (i % 2 ? "udta" : "moov");
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
    const char* title;
  } cases[] = {
      {"trak larger than moov", kFtyp + trak_too_big, false, ""},
      {"moov larger than the file", kFtyp + test::BE32(1 << 30) + "moov" + Movie(title).substr(8), false, ""},
      {"64-bit size beyond any file", kFtyp + test::BE32(1) + "moov" + test::BE64(~0ULL) + Movie(title).substr(8), false, ""},
      {"64-bit size smaller than its header", kFtyp + test::BE32(1) + "moov" + test::BE64(8) + Movie(title).substr(8), false, ""},
      {"size smaller than a header", kFtyp + test::BE32(4) + "free" + Movie(title), false, ""},
      {"a run of atoms of size 0", kFtyp + zero_sizes + Movie(title), false, ""},
      {"size 0 atoms nested", kFtyp + nested_zero, false, ""},
      {"covr larger than the file", kFtyp + Movie(Ilst(Text("\xA9nam", "Kept") + test::BE32(1 << 30) + "covr" +
                                                       Item("covr", 13, "\xFF\xD8").substr(8))),
       true, "Kept"},
      {"data larger than its item", kFtyp + Movie(Ilst(Text("\xA9nam", "Kept") + Atom("\xA9" "ART",
                                                       test::BE32(999) + "data" + test::BE32(1) + test::Fill(4) + "x"))),
       true, "Kept"},
      {"ilst after a cut", (kFtyp + Movie(title)).substr(0, kFtyp.size() + Movie(title).size() - 3), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRead r = ReadBytes(c.bytes);
    // Every case opens and holds a full header, so ReadHeader is true even where the result is
    // invalid.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mp4.IsValid(), c.valid);
    EXPECT_EQ(r.mp4.Tags.FTitle, c.title);
    EXPECT_EQ(r.mp4.Tags.FArtist, "");
    EXPECT_FALSE(r.mp4.Tags.FHasPicture);
  }
  // Shorter than one atom header: nothing to read.
  EXPECT_FALSE(ReadBytes(std::string("\0\0\0\x08moo", 7)).ok);
  // A lone empty atom is enough for true, with nothing else found.
  EXPECT_TRUE(ReadBytes(Atom("free", "")).ok);
}

TEST(MP4file, ItemValues) {
  std::string png = "\x89PNG\r\n\x1A\n-png-";
  struct Case {
    const char* what;
    std::string items;
    // A pointer to member picks which tag field each case compares.
    std::string TMP4Tags::*field;
    const char* expected;
  } cases[] = {
      {"trkn of 8 bytes", Item("trkn", 0, test::Fill(2) + test::BE16(4) + test::BE16(9) + test::Fill(2)), &TMP4Tags::FTrack, "4/9"},
      {"trkn of 6 bytes", Item("trkn", 0, test::Fill(2) + test::BE16(4) + test::BE16(9)), &TMP4Tags::FTrack, "4/9"},
      {"trkn of 4 bytes", Item("trkn", 0, test::Fill(2) + test::BE16(4)), &TMP4Tags::FTrack, "4"},
      {"trkn of 3 bytes", Item("trkn", 0, test::Fill(2) + "\x04"), &TMP4Tags::FTrack, ""},
      {"trkn of zeros", Item("trkn", 0, test::Fill(8)), &TMP4Tags::FTrack, ""},
      {"total without track", Item("trkn", 0, test::Fill(4) + test::BE16(9) + test::Fill(2)), &TMP4Tags::FTrack, "0/9"},
      {"gnre 1 is Blues", Item("gnre", 0, test::BE16(1)), &TMP4Tags::FGenre, "Blues"},
      {"gnre 0 is none", Item("gnre", 0, test::BE16(0)), &TMP4Tags::FGenre, ""},
      {"gnre beyond the table", Item("gnre", 0, test::BE16(200)), &TMP4Tags::FGenre, ""},
      {"gnre of one byte", Item("gnre", 0, "\x01"), &TMP4Tags::FGenre, ""},
      {"genre text wins over gnre", Text("\xA9gen", "Text") + Item("gnre", 0, test::BE16(1)), &TMP4Tags::FGenre, "Text"},
      {"genre text after gnre", Item("gnre", 0, test::BE16(1)) + Text("\xA9gen", "Text"), &TMP4Tags::FGenre, "Text"},
      {"tmpo of 2 bytes", Item("tmpo", 21, test::BE16(140)), &TMP4Tags::FBPM, "140"},
      {"tmpo of 1 byte", Item("tmpo", 21, "\x5A"), &TMP4Tags::FBPM, "90"},
      {"tmpo of 4 bytes", Item("tmpo", 21, test::BE32(100)), &TMP4Tags::FBPM, "100"},
      {"tmpo of 3 bytes", Item("tmpo", 21, std::string("\0\0\x5A", 3)), &TMP4Tags::FBPM, ""},
      {"UTF-16 text", Item("\xA9" "ART", 2, std::string("\0A\0\xE9", 4)), &TMP4Tags::FArtist, "A\xC3\xA9"},
      {"bad UTF-8 repaired", Text("\xA9" "ART", "A\xFF"), &TMP4Tags::FArtist, "A\xEF\xBF\xBD"},
      {"first data atom wins", Atom("\xA9" "alb", Atom("data", test::BE32(1) + test::Fill(4) + "One") +
                                                      Atom("data", test::BE32(1) + test::Fill(4) + "Two")),
       &TMP4Tags::FAlbum, "One"},
      {"lyrics trimmed", Text("\xA9lyr", "\n la la \n"), &TMP4Tags::FLyrics, "la la"},
      {"freeform of another owner", Atom("----", Full("mean", "org.example") + Full("name", "CONDUCTOR") +
                                                     Item("data", 1, "x").substr(8)),
       &TMP4Tags::FConductor, ""},
      {"freeform name in any case", Atom("----", Full("mean", "com.apple.iTunes") + Full("name", "Conductor") +
                                                     Atom("data", test::BE32(1) + test::Fill(4) + "Cond")),
       &TMP4Tags::FConductor, "Cond"},
      {"cover of an unknown type passed over", Item("covr", 12, "GIF89a") + Item("covr", 14, png), &TMP4Tags::FPicture,
       nullptr},
      {"cover of implicit type by its bytes", Item("covr", 0, png), &TMP4Tags::FPicture, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRead r = ReadBytes(kFtyp + Movie(Ilst(c.items)));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.mp4.Tags.FHasTags);
    // nullptr in a case stands for the PNG cover wrapped by Picture.
    std::string expected = c.expected != nullptr ? c.expected : Picture("image/png", png);
    EXPECT_EQ(r.mp4.Tags.*c.field, expected);
  }
  // An ISO meta atom (with version and flags) and a QuickTime one (without).
  TRead quicktime = ReadBytes(kFtyp + Movie(Atom("udta", Atom("meta", Handler("mdir") + Atom("ilst", Text("\xA9nam", "QT"))))));
  EXPECT_EQ(quicktime.mp4.Tags.FTitle, "QT");
  // No ilst: no tag.
  TRead untagged = ReadBytes(kFtyp + Movie(""));
  // Missing tags do not make the audio invalid.
  EXPECT_TRUE(untagged.mp4.IsValid());
  EXPECT_FALSE(untagged.mp4.Tags.FHasTags);
}

// The codec names, rates and channel counts of AudioSpecificConfigs,
// HE-AAC signalled both ways.
TEST(MP4file, AudioSpecificConfigs) {
  struct Case {
    const char* what;
    std::string bits;
    const char* codec;
    uint32_t rate, channels;
  } cases[] = {
      {"LC", "00010 0100 0010 000", "AAC LC", 44100, 2},
      {"Main, mono", "00001 0011 0001 000", "AAC Main", 48000, 1},
      {"LTP", "00100 0011 0010 000", "AAC LTP", 48000, 2},
      {"explicit rate", "00010 1111 000000000101110111000000 0001 000", "AAC LC", 24000, 1},
      {"7.1", "00010 0011 0111 000", "AAC LC", 48000, 8},
      {"HE-AAC explicit", "00101 0110 0010 0011 00010 000", "HE-AAC", 48000, 2},
      {"HE-AACv2 explicit", "11101 0110 0001 0011 00010 000", "HE-AACv2", 48000, 2},
      {"HE-AAC by sync extension", "00010 0110 0010 000 01010110111 00101 1 0011", "HE-AAC", 48000, 2},
      {"HE-AACv2 by sync extension", "00010 0110 0001 000 01010110111 00101 1 0011 10101001000 1", "HE-AACv2", 48000, 2},
      {"sync extension saying no SBR", "00010 0110 0010 000 01010110111 00101 0", "AAC LC", 24000, 2},
      {"escaped object type", "11111 001010 0011 0010", "USAC", 48000, 2},
      {"sync extension cut short", "00010 0110 0010 000 01010110111 00101", "AAC LC", 24000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMP4AudioFormat format;
    // Channels starts at 2, so each case shows whether the config sets the count or leaves it.
    format.Channels = 2;
    std::string bytes = Bits(c.bits);
    ReadAudioSpecificConfig(TByteView(bytes), format);
    EXPECT_EQ(format.Codec, c.codec);
    EXPECT_EQ(format.SampleRate, c.rate);
    EXPECT_EQ(format.Channels, c.channels);
  }
  // Too short for the core fields: nothing changes.
  TMP4AudioFormat format;
  format.Codec = "AAC";
  // Eight bits end inside the frequency index, so neither codec nor rate is touched.
  std::string one = Bits("00010 010");
  ReadAudioSpecificConfig(TByteView(one), format);
  EXPECT_EQ(format.Codec, "AAC");
  EXPECT_EQ(format.SampleRate, 0u);
}

// Which track and which sample entry give the sound.
TEST(MP4file, TracksAndSampleEntries) {
  // This config's bit depth of 24 and 6 channels replace the sample entry's 2 channels and 16
  // bits, and its rate of 96000 replaces the entry's 44100.
  std::string alac_config = Full("alac", test::BE32(4096) + std::string("\0\x18\x28\x0A\x0E\x06\0\xFF", 8) +
                                             test::BE32(0) + test::BE32(0) + test::BE32(96000));
  struct Case {
    const char* what;
    std::string tracks;
    const char* codec;
    uint32_t rate, channels;
    bool valid;
  } cases[] = {
      {"video track first", Track("vide", Atom("mp4v", test::Fill(70)), 600, 1200) + Track("soun", AacEntry(), 44100, 88200),
       "AAC LC", 44100, 2, true},
      {"no sound track", Track("vide", Atom("mp4v", test::Fill(70)), 600, 1200), "", 0, 0, false},
      {"unknown codec", Track("soun", AudioEntry("xyz1", 2, 8000, ""), 8000, 16000), "", 8000, 2, false},
      {"AC-3", Track("soun", AudioEntry("ac-3", 6, 48000, ""), 48000, 96000), "AC-3", 48000, 6, true},
      {"ALAC 24 bit, 6 channels", Track("soun", AudioEntry("alac", 2, 44100, alac_config), 96000, 192000),
       "ALAC 24 bit", 96000, 6, true},
      {"zero duration", Track("soun", AacEntry(), 44100, 0), "AAC LC", 44100, 2, false},
      {"zero time scale", Track("soun", AacEntry(), 0, 88200), "AAC LC", 44100, 2, false},
      {"esds without a decoder configuration", Track("soun", AudioEntry("mp4a", 1, 8000, Full("esds", "")), 8000, 8000),
       "", 8000, 1, false},
      {"MP3 in MP4", Track("soun", AudioEntry("mp4a", 2, 44100, Full("esds", Descriptor(3, test::BE16(1) + std::string(1, '\0') +
                                                                              Descriptor(4, std::string("\x6B\x15", 2) + test::Fill(11))))),
                          44100, 44100),
       "MP3", 44100, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // mvhd states a duration of 0, so validity rests on the track's own duration and scale.
    TRead r = ReadBytes(kFtyp + Atom("moov", Times("mvhd", 1000, 0) + c.tracks));
    EXPECT_EQ(r.mp4.Format.Codec, c.codec);
    EXPECT_EQ(r.mp4.Format.SampleRate, c.rate);
    EXPECT_EQ(r.mp4.Format.Channels, c.channels);
    EXPECT_EQ(r.mp4.IsValid(), c.valid);
  }
  // A track without a duration of its own, or without a time scale, takes
  // the movie's: 2000/1000 s.
  EXPECT_DOUBLE_EQ(ReadBytes(kFtyp + Atom("moov", Times("mvhd", 1000, 2000) + Track("soun", AacEntry(), 44100, 0))).mp4.Duration, 2.0);
  EXPECT_DOUBLE_EQ(ReadBytes(kFtyp + Atom("moov", Times("mvhd", 1000, 2000) + Track("soun", AacEntry(), 0, 88200))).mp4.Duration, 2.0);
}

// Without a stated average, the bit rate is the sample bytes over the
// duration; a table shorter than its count falls back to the mdat bytes.
TEST(MP4file, BitRateFromSampleSizes) {
  // stsz with sample size 0 and 3 sizes: 1000 + 2000 + 3000 = 6000 bytes.
  std::string table = test::BE32(0) + test::BE32(3) + test::BE32(1000) + test::BE32(2000) + test::BE32(3000);
  // Media data at least as large as the tables say: no track holds more
  // bytes than its file.
  const std::string mdat = Atom("mdat", test::Fill(20000));
  TRead r = ReadBytes(kFtyp + mdat + Atom("moov", Times("mvhd", 1000, 2000) +
                                                     Track("soun", AacEntry(0), 44100, 88200, Full("stsz", table))));
  EXPECT_EQ(r.mp4.AudioBytes, 6000);
  // 6000 bytes × 8 / 2 s = 24000 bits per second.
  EXPECT_EQ(r.mp4.BitRate(), 24000u);  // 6000 bytes in 2 s
  // A fixed size of 500 for 40 samples gives 500 × 40 = 20000 bytes.
  std::string one_size = test::BE32(500) + test::BE32(40);
  r = ReadBytes(kFtyp + mdat + Atom("moov", Times("mvhd", 1000, 2000) +
                                               Track("soun", AacEntry(0), 44100, 88200, Full("stsz", one_size))));
  EXPECT_EQ(r.mp4.AudioBytes, 20000);
  // The table claims a million sizes but holds one, so the reader uses the 5000 mdat bytes.
  std::string short_table = test::BE32(0) + test::BE32(1000000) + test::BE32(1000);
  r = ReadBytes(kFtyp + Atom("mdat", test::Fill(5000)) +
                Atom("moov", Times("mvhd", 1000, 2000) + Track("soun", AacEntry(0), 44100, 88200, Full("stsz", short_table))));
  EXPECT_EQ(r.mp4.AudioBytes, 5000);
}

// Fragments: trex defaults, tfhd defaults and per-sample values add up;
// other tracks' fragments and counts beyond a run's entries do not count.
TEST(MP4file, Fragments) {
  auto tfhd = [](uint32_t flags, uint32_t track, const std::string& fields) {
    return Atom("tfhd", test::BE32(flags) + test::BE32(track) + fields);
  };
  auto trun = [](uint32_t flags, uint32_t count, const std::string& fields) {
    return Atom("trun", test::BE32(flags) + test::BE32(count) + fields);
  };
  // trex holds track 1, description index 1, default duration 1024, default size 100 and flags 0.
  std::string moov = Atom("moov", Times("mvhd", 1000, 0) + Track("soun", AacEntry(0), 48000, 0) +
                                      Atom("mvex", Full("trex", test::BE32(1) + test::BE32(1) + test::BE32(1024) +
                                                                    test::BE32(100) + test::BE32(0))));
  // Ten samples of the trex defaults.
  std::string moof1 = Atom("moof", Atom("traf", tfhd(0, 1, "") + trun(0, 10, "")));
  // Base offset and default duration in tfhd; three samples with their
  // own durations and sizes after a data offset.
  std::string moof2 = Atom("moof", Atom("traf", tfhd(0x9, 1, test::BE64(0) + test::BE32(2048)) +
                                                    trun(0x301, 3, test::BE32(0) + test::BE32(512) + test::BE32(10) +
                                                                       test::BE32(512) + test::BE32(20) +
                                                                       test::BE32(512) + test::BE32(30))));
  // Another track, and a count far beyond the two entries present.
  std::string moof3 = Atom("moof", Atom("traf", tfhd(0, 2, "") + trun(0, 1000, "")) +
                                       Atom("traf", tfhd(0, 1, "") + trun(0x200, 0xFFFFFFFF, test::BE32(7) + test::BE32(8))));
  TRead r = ReadBytes(kFtyp + moov + moof1 + Atom("mdat", test::Fill(1100)) + moof2 + moof3);
  ASSERT_TRUE(r.mp4.IsValid());
  EXPECT_TRUE(r.mp4.Fragmented);
  // (10240 + 1536 + 2048) / 48000 = 0.288 s.
  EXPECT_DOUBLE_EQ(r.mp4.Duration, (10 * 1024 + 3 * 512 + 2 * 1024) / 48000.0);
  EXPECT_EQ(r.mp4.AudioBytes, 10 * 100 + 60 + 15);

  // No samples in fragments: the duration mehd states, in the movie's scale.
  std::string with_mehd = Atom("moov", Times("mvhd", 1000, 0) + Track("soun", AacEntry(), 48000, 0) +
                                           Atom("mvex", Full("mehd", test::BE32(3500))));
  // mehd's 3500 in the movie scale of 1000 gives 3.5 s.
  EXPECT_DOUBLE_EQ(ReadBytes(kFtyp + with_mehd).mp4.Duration, 3.5);
}

// Every start of a real file: false below one atom header, a clean partial
// result from there on.
TEST(MP4file, FilesCutShort) {
  test::TempDir dir;
  for (const char* name : {"mp4/tagged.m4a", "mp4/fragmented.m4a", "mp4/faststart.m4a"}) {
    std::string whole = test::ReadAll(test::Fixture(name));
    TMP4file mp4;
    // Every length where the first atoms lie, then 40 spread over the rest.
    for (size_t len = 0; len < whole.size(); len += (len < 300 ? 1 : whole.size() / 40)) {
      bool read = mp4.ReadHeader(dir.Write("cut.m4a", whole.substr(0, len)));
      // true exactly when a full 8-byte atom header is present.
      ASSERT_EQ(read, len >= 8) << name << " " << len;
      if (mp4.IsValid()) {
        EXPECT_GT(mp4.Format.SampleRate, 0u);
        // A partial read never counts more audio bytes than the cut file holds.
        EXPECT_LE(mp4.AudioBytes, static_cast<int64_t>(len));
      }
    }
  }
  // A file that cannot be opened reads false.
  EXPECT_FALSE(TMP4file().ReadHeader(dir.File("missing.m4a")));
}

}  // namespace
