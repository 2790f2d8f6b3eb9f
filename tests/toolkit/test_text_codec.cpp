/*
 * Checks the text conversions: Windows-1252 and UTF-16 into UTF-8, UTF-16 from raw bytes in either
 * byte order, UTF-8 into UTF-16, validity checks, truncation by characters or bytes, and trimming
 * of control characters. Malformed input is expected to become U+FFFD rather than be dropped. The
 * table test also ties ValidUtf8, Utf16ToUtf8 and IsValidUtf8 together, so all three must agree on
 * every input.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/text_codec.h"

namespace {

TEST(TextCodec, Cp1252DecodesEveryByte) {
  EXPECT_EQ(Cp1252ToUtf8("abc"), "abc");
  EXPECT_EQ(Cp1252ToUtf8("\xE9t\xE9"), "été");
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "€");
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "Ÿ");
  EXPECT_EQ(Cp1252ToUtf8("\xFF"), "ÿ");
  // Undefined bytes keep their C1 value rather than vanishing.
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");
  // The string is built with an explicit length of 3 so the embedded NUL is kept, and it must come
  // out as one NUL byte.
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextCodec, Utf16JoinsSurrogatePairsAndReplacesLoneOnes) {
  EXPECT_EQ(Utf16ToUtf8(u"Hi é €"), "Hi é €");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "😀");
  // A high surrogate with nothing after it becomes one U+FFFD, whose UTF-8 form is the three bytes
  // EF BF BD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDE00), u'a'}), "\xEF\xBF\xBD" "a");
}

TEST(TextCodec, Utf16FromBytesInBothOrders) {
  EXPECT_EQ(Utf16FromBytes(std::string("S\0o\0", 4), false), u"So");
  EXPECT_EQ(Utf16FromBytes(std::string("\0S\0o", 4), true), u"So");
  // Three bytes hold one whole code unit, so the trailing 'o' has no partner byte.
  EXPECT_EQ(Utf16FromBytes(std::string("S\0o", 3), false), u"S");  // a last odd byte is ignored
}

// Every sequence length, and each malformed form: a byte that starts no
// well-formed sequence becomes one U+FFFD and decoding goes on at the next.
TEST(TextCodec, Utf8ToUtf16DecodesEveryLengthAndReplacesMalformedSequences) {
  // Each case carries a name so that a failing EXPECT reports which input broke.
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ascii", "AB", u"AB"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes then ascii", "\xF0\x9F\x98\x80" "AB", {0xD83D, 0xDE00, 0x41, 0x42}},
      {"cjk extension b", "\xF0\xA0\x80\x80", {0xD840, 0xDC00}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"stray continuation", "\x80" "A", {0xFFFD, 0x41}},
      {"lead without continuation", "\xC3" "A", {0xFFFD, 0x41}},
      {"three-byte lead cut after one", "\xE2\x82" "A", {0xFFFD, 0xFFFD, 0x41}},
      {"cut at the end", "\xE2\x82", {0xFFFD, 0xFFFD}},
      {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"invalid lead bytes", "\xF8\xFF", {0xFFFD, 0xFFFD}},
      {"empty", "", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    // Validating gives the same text as the round trip through UTF-16.
    EXPECT_EQ(ValidUtf8(c.utf8), Utf16ToUtf8(c.utf16)) << c.name;
    // ValidUtf8 must give back its input unchanged exactly when IsValidUtf8 is true.
    EXPECT_EQ(ValidUtf8(c.utf8) == c.utf8, IsValidUtf8(c.utf8)) << c.name;
  }
}

TEST(TextCodec, LoneSurrogatesAreNotValidUtf16) {
  EXPECT_TRUE(IsValidUtf16(u"A\u00E9"));
  EXPECT_TRUE(IsValidUtf16(std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
  EXPECT_TRUE(IsValidUtf16(u""));
  for (const std::u16string& lone : {std::u16string{char16_t(0xD83D)}, std::u16string{char16_t(0xD83D), u'A'},
                                     std::u16string{char16_t(0xDE00), u'A'},
                                     std::u16string{char16_t(0xDE00), char16_t(0xD83D)}})
    EXPECT_FALSE(IsValidUtf16(lone));
}

TEST(TextCodec, Utf8LeftNeverCutsACharacter) {
  EXPECT_EQ(Utf8Length("äöü😀"), 4u);
  EXPECT_EQ(Utf8Left("äöü😀x", 4), "äöü😀");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
  // Thirteen two-byte é make 26 bytes, and the limit of 12 counts characters, so 12 é (24 bytes)
  // remain.
  EXPECT_EQ(Utf8Left("ééééééééééééé", 12), "éééééééééééé");
  // By bytes: a character that does not fit whole stays out.
  EXPECT_EQ(Utf8LeftBytes("äöü", 5), "äö");
  // "ab" plus the four-byte emoji is 6 bytes, so at 5 the emoji does not fit whole and is left
  // out.
  EXPECT_EQ(Utf8LeftBytes("ab😀", 5), "ab");
  EXPECT_EQ(Utf8LeftBytes("ab😀", 6), "ab😀");
  EXPECT_EQ(Utf8LeftBytes("😀", 0), "");
  EXPECT_TRUE(IsValidUtf8("äöü😀"));
  EXPECT_FALSE(IsValidUtf8("\xFF"));
}

TEST(TextCodec, TrimControls) {
  // A length of 10 keeps both NULs; the inner space between "ab" and "c" is not trimmed.
  EXPECT_EQ(TrimControls(std::string("\0 \tab c\r\n\0", 10)), "ab c");
  EXPECT_EQ(TrimControls("   "), "");
  // Only the end is trimmed: the leading space and the NUL inside the text stay.
  EXPECT_EQ(TrimTrailingControls(std::string(" a\0b\0\0 ", 7)), std::string(" a\0b", 4));
}

}  // namespace
