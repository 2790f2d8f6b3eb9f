// The session calls: the same reads as the plain calls, on session objects
// of the caller's that share nothing, so several threads read at once.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "tagbridge/orva_tags.h"
#include "toolkit/text_codec.h"

namespace {

// What one Ogg read gives: the header fields and the comment entries.
struct TOggRead {
  int32_t valid = 0, channels = 0, rate = 0, duration = 0, count = 0;
  std::string vendor, comments;
  bool operator==(const TOggRead&) const = default;
};

TOggRead Take(const OggHeaderInfo* header, const OggTagsInfo* tags) {
  TOggRead read;
  if (header != nullptr) read = {header->Valid, header->Channels, header->SampleRate, header->Duration, 0, "", ""};
  if (tags != nullptr) {
    read.count = tags->Count;
    read.vendor = tags->Vendor != nullptr ? tags->Vendor : "";
    const char* entry = tags->Comments;
    for (int32_t i = 0; entry != nullptr && i < tags->Count; ++i) {
      read.comments += entry;
      read.comments += '\n';
      entry += std::strlen(entry) + 1;
    }
  }
  return read;
}

TOggRead PlainRead(const std::string& path) {
  OGG_BeginReadTags(path.c_str());
  TOggRead read = Take(OGG_GetHeaderInfo(), OGG_GetTagsInfo());
  OGG_EndReadTags();
  return read;
}

// Names and values of every attribute, as the plain calls give them.
std::vector<std::string> PlainAttributes(const std::string& path) {
  std::u16string wide = Utf8ToUtf16(path);
  std::vector<std::string> out;
  if (WMA_Begin(reinterpret_cast<const uint16_t*>(wide.c_str())) == 0) return out;
  for (int32_t i = 0; i < WMA_GetTagsCount(); ++i)
    if (const WmaAttribute* a = WMA_GetTagByIndex(static_cast<uint32_t>(i)))
      out.push_back(std::to_string(a->Type) + ":" + std::to_string(a->NameLength) + ":" +
                    std::string(reinterpret_cast<const char*>(a->Value), a->Value ? a->ValueLength : 0));
  WMA_End();
  return out;
}

std::vector<std::string> SessionAttributes(WmaSession* session, const std::string& path) {
  std::u16string wide = Utf8ToUtf16(path);
  std::vector<std::string> out;
  if (WMA_SessionBegin(session, reinterpret_cast<const uint16_t*>(wide.c_str())) == 0) return out;
  for (int32_t i = 0; i < WMA_SessionTagsCount(session); ++i)
    if (const WmaAttribute* a = WMA_SessionTagByIndex(session, static_cast<uint32_t>(i)))
      out.push_back(std::to_string(a->Type) + ":" + std::to_string(a->NameLength) + ":" +
                    std::string(reinterpret_cast<const char*>(a->Value), a->Value ? a->ValueLength : 0));
  WMA_SessionEnd(session);
  return out;
}

TEST(Sessions, OggSessionsReadAsThePlainCallsAndKeepTheirOwnRecords) {
  const std::string first = test::Fixture("ogg/tagged_stereo.ogg");
  const std::string second = test::Fixture("ogg/six_channels.ogg");
  OggReadSession* a = OGG_NewReadSession();
  OggReadSession* b = OGG_NewReadSession();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(OGG_SessionHeaderInfo(a), nullptr);  // nothing read yet
  OGG_SessionReadTags(a, first.c_str());
  OGG_SessionReadTags(b, second.c_str());
  // Reading on b, and a plain read between, leave a's records as they were.
  OGG_BeginReadTags(second.c_str());
  EXPECT_EQ(Take(OGG_SessionHeaderInfo(a), OGG_SessionTagsInfo(a)), PlainRead(first));
  EXPECT_EQ(Take(OGG_SessionHeaderInfo(b), OGG_SessionTagsInfo(b)), PlainRead(second));
  EXPECT_EQ(Take(OGG_SessionHeaderInfo(a), OGG_SessionTagsInfo(a)).channels, 2);
  OGG_SessionEndRead(a);
  EXPECT_EQ(OGG_SessionHeaderInfo(a), nullptr);
  // A file that is no Ogg gives zero records, as the plain read does.
  OGG_SessionReadTags(a, test::Fixture("wma/tagged.wma").c_str());
  ASSERT_NE(OGG_SessionHeaderInfo(a), nullptr);
  EXPECT_EQ(OGG_SessionHeaderInfo(a)->Valid, 0);
  OGG_FreeReadSession(a);
  OGG_FreeReadSession(b);
  // Null sessions answer as sessions that read nothing.
  OGG_SessionReadTags(nullptr, first.c_str());
  EXPECT_EQ(OGG_SessionHeaderInfo(nullptr), nullptr);
  EXPECT_EQ(OGG_SessionTagsInfo(nullptr), nullptr);
  OGG_SessionEndRead(nullptr);
  OGG_FreeReadSession(nullptr);
}

TEST(Sessions, WmaSessionsOpenOneFileEachBesideThePlainOne) {
  const std::string tagged = test::Fixture("wma/tagged.wma");
  const std::string clip = test::Fixture("wma/clip.asf");
  const std::vector<std::string> expected = PlainAttributes(tagged);
  ASSERT_FALSE(expected.empty());
  WmaSession* a = WMA_NewSession();
  WmaSession* b = WMA_NewSession();
  ASSERT_NE(a, nullptr);
  // The plain file open meanwhile does not stop a session from opening one.
  std::u16string wide = Utf8ToUtf16(clip);
  ASSERT_NE(WMA_Begin(reinterpret_cast<const uint16_t*>(wide.c_str())), 0);
  EXPECT_EQ(SessionAttributes(a, tagged), expected);
  EXPECT_EQ(SessionAttributes(b, clip).size(), static_cast<size_t>(WMA_GetTagsCount()));
  WMA_End();
  EXPECT_EQ(WMA_SessionTagsCount(a), -1);  // ended
  WMA_FreeSession(a);
  WMA_FreeSession(b);
  EXPECT_EQ(WMA_SessionBegin(nullptr, reinterpret_cast<const uint16_t*>(wide.c_str())), 0);
  EXPECT_EQ(WMA_SessionTagsCount(nullptr), -1);
  EXPECT_EQ(WMA_SessionTagByIndex(nullptr, 0), nullptr);
  WMA_SessionEnd(nullptr);
  WMA_FreeSession(nullptr);
}

// Eight threads, each with its own sessions, read Ogg and Windows Media
// files over and over; every read gives what a read alone gives. Under
// ThreadSanitizer this also shows that the sessions share no state.
TEST(Sessions, ThreadsReadAtOnceOnTheirOwnSessions) {
  const std::vector<std::string> oggs = {test::Fixture("ogg/tagged_stereo.ogg"), test::Fixture("ogg/six_channels.ogg"),
                                         test::Fixture("ogg/utf8_title.ogg"), test::Fixture("ogg/long_lyrics.ogg")};
  const std::vector<std::string> wmas = {test::Fixture("wma/tagged.wma"), test::Fixture("wma/clip.asf")};
  std::vector<TOggRead> ogg_expected;
  for (const auto& path : oggs) ogg_expected.push_back(PlainRead(path));
  std::vector<std::vector<std::string>> wma_expected;
  for (const auto& path : wmas) wma_expected.push_back(PlainAttributes(path));

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      OggReadSession* ogg = OGG_NewReadSession();
      WmaSession* wma = WMA_NewSession();
      for (int round = 0; round < 20; ++round) {
        size_t o = static_cast<size_t>(t + round) % oggs.size();
        OGG_SessionReadTags(ogg, oggs[o].c_str());
        if (!(Take(OGG_SessionHeaderInfo(ogg), OGG_SessionTagsInfo(ogg)) == ogg_expected[o])) ++mismatches;
        OGG_SessionEndRead(ogg);
        size_t w = static_cast<size_t>(t + round) % wmas.size();
        if (SessionAttributes(wma, wmas[w]) != wma_expected[w]) ++mismatches;
      }
      OGG_FreeReadSession(ogg);
      WMA_FreeSession(wma);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
