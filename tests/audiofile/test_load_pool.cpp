#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "audiofile/load_pool.h"
#include "support/music_fixtures.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> FixturePaths(int copies) {
  std::vector<std::string> paths;
  for (int i = 0; i < copies; ++i)
    for (const auto& path : test::MusicFixtures()) paths.push_back(path.string());
  return paths;
}

TLoadFeed FeedOf(const std::vector<std::string>& paths) {
  return [paths](const TLoadAdd& add) {
    for (const std::string& path : paths)
      if (!add(path)) return;
  };
}

// One audio file object loading path alone; with FallBack, as a report
// loads: again under the other preference when the first load lacks the
// tag that counts.
TLoadResult LoadAlone(const std::string& path, const TLoadOptions& options) {
  TAudioFile audio;
  audio.SetPreferredTag(options.PreferredTag);
  audio.ReadPictures = options.ReadPictures;
  audio.FileName = path;
  TLoadResult result;
  result.Path = path;
  result.Loaded = audio.LoadFile();
  if (options.FallBack && !audio.HasPreferredTag()) {
    audio.SetPreferredTag(options.PreferredTag == 1 ? 2 : 1);
    result.Loaded = audio.LoadFile();
  }
  result.FileType = audio.FileType;
  result.Tags = audio.Tags;
  result.Stream = audio.Stream;
  result.HasPreferredTag = audio.HasPreferredTag();
  return result;
}

void ExpectSameResult(const TLoadResult& got, const TLoadResult& want) {
  EXPECT_EQ(got.Path, want.Path);
  EXPECT_EQ(got.Loaded, want.Loaded) << want.Path;
  EXPECT_EQ(got.FileType, want.FileType) << want.Path;
  EXPECT_TRUE(got.Tags == want.Tags) << want.Path;
  EXPECT_TRUE(got.Stream == want.Stream) << want.Path;
  EXPECT_EQ(got.HasPreferredTag, want.HasPreferredTag) << want.Path;
  EXPECT_EQ(got.Error, "") << want.Path;
}

// Every fixture, three times over, loads in the pool exactly as one audio
// file object loads it alone, in input order, whatever the number of workers,
// the window, the ID3 preference and the fallback to the other tag.
TEST(LoadPool, ResultsEqualSequentialLoadsInInputOrder) {
  const std::vector<std::string> paths = FixturePaths(3);
  ASSERT_GT(paths.size(), 30u);
  struct Case {
    unsigned workers;
    size_t window;
    int preferred;
    bool pictures;
    bool fallback;
  } cases[] = {{1, 1, 1, true, false},    {4, 8, 2, true, false},  {32, 512, 1, false, false},
               {16, 3, 2, false, false},  {1, 4, 2, false, true},  {12, 64, 2, false, true},
               {8, 16, 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, window " << c.window << ", ID3v" << c.preferred
                                    << (c.fallback ? " with fallback" : ""));
    TLoadOptions options{c.workers, c.preferred, c.pictures, c.window, c.fallback};
    std::vector<TLoadResult> expected;
    for (const std::string& path : paths) expected.push_back(LoadAlone(path, options));

    TLoadPool pool(options, FeedOf(paths));
    size_t i = 0;
    while (auto result = pool.Next()) {
      ASSERT_LT(i, expected.size());
      ExpectSameResult(*result, expected[i++]);
    }
    EXPECT_EQ(i, paths.size());
    EXPECT_TRUE(pool.Finished());
    EXPECT_EQ(pool.Total(), paths.size());
    EXPECT_EQ(pool.Taken(), paths.size());
  }
}

TEST(LoadPool, UnreadablePathsKeepTheirPlace) {
  test::TempDir dir;
  std::vector<std::string> paths = {test::Fixture("foundation/v1only.mp3"), dir.File("missing.flac"),
                                    dir.Write("text.mp3", "not music at all"), dir.Path().string(),
                                    test::Fixture("foundation/v1only.mp3")};
  TLoadPool pool({4, 1, true, 8}, FeedOf(paths));
  std::vector<TLoadResult> results;
  while (auto result = pool.Next()) results.push_back(std::move(*result));
  ASSERT_EQ(results.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(results[i].Path, paths[i]);
  EXPECT_TRUE(results[0].Stream.Valid);
  EXPECT_FALSE(results[1].Stream.Valid);
  EXPECT_FALSE(results[2].Stream.Valid);
  EXPECT_FALSE(results[3].Stream.Valid);
  EXPECT_TRUE(results[4].Stream.Valid);
}

// The feed never runs further ahead of the consumer than the window, so a
// million paths cost no more memory than a few hundred.
TEST(LoadPool, FeedStaysWithinTheWindow) {
  const std::vector<std::string> paths = FixturePaths(2);
  const size_t window = 5;
  TLoadPool pool({2, 1, false, window}, FeedOf(paths));
  size_t taken = 0;
  while (auto result = pool.Next()) {
    ++taken;
    EXPECT_LE(pool.Total(), taken + window);
  }
  EXPECT_EQ(taken, paths.size());
}

TEST(LoadPool, TakeReadyHandsOutBatchesInOrder) {
  const std::vector<std::string> paths = FixturePaths(1);
  TLoadPool pool({8, 2, false, 16}, FeedOf(paths));
  std::vector<TLoadResult> results;
  while (!pool.Finished()) {
    size_t before = results.size();
    size_t moved = pool.TakeReady(results, 4);
    EXPECT_LE(moved, 4u);
    EXPECT_EQ(results.size(), before + moved);
    if (moved == 0) std::this_thread::yield();
  }
  ASSERT_EQ(results.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(results[i].Path, paths[i]);
}

// Cancel releases a feed that waits for room and ends the results; the
// destructor then returns (a hang would time the test out).
TEST(LoadPool, CancelStopsTheFeedAndTheResults) {
  const std::vector<std::string> paths = FixturePaths(4);
  std::atomic<bool> refused{false};
  std::atomic<size_t> offered{0};
  {
    TLoadPool pool({2, 1, false, 4}, [&](const TLoadAdd& add) {
      for (const std::string& path : paths) {
        ++offered;
        if (!add(path)) {
          refused = true;
          return;
        }
      }
    });
    ASSERT_TRUE(pool.Next().has_value());
    pool.Cancel();
    EXPECT_FALSE(pool.Next().has_value());
    EXPECT_TRUE(pool.Finished());
    std::vector<TLoadResult> rest;
    EXPECT_EQ(pool.TakeReady(rest, 100), 0u);
  }
  EXPECT_TRUE(refused);
  EXPECT_LT(offered.load(), paths.size());
}

TEST(LoadPool, FeedsThatEndEarlyOrFail) {
  const std::vector<std::string> paths = FixturePaths(1);
  {
    TLoadPool pool({4, 1, false, 8}, [](const TLoadAdd&) {});
    EXPECT_FALSE(pool.Next().has_value());
    EXPECT_EQ(pool.Total(), 0u);
  }
  {
    TLoadPool pool({4, 1, false, 8}, [&](const TLoadAdd& add) {
      for (int i = 0; i < 3; ++i) add(paths[i]);
      throw std::runtime_error("the walk failed");
    });
    size_t count = 0;
    while (auto result = pool.Next()) EXPECT_EQ(result->Path, paths[count++]);
    EXPECT_EQ(count, 3u);
  }
  {
    // Dropped while results are waiting and the feed is blocked.
    TLoadPool pool({3, 1, false, 3}, FeedOf(paths));
  }
}

// A pool for a user interface runs its threads below the priority of the
// thread that made it; others keep it.
TEST(LoadPool, BackgroundThreadsRunAtALowerPriority) {
  const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  for (bool background : {false, true}) {
    std::atomic<int> feedPriority{-100};
    TLoadOptions options;
    options.Workers = 1;
    options.Background = background;
    TLoadPool pool(options, [&](const TLoadAdd&) { feedPriority = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    EXPECT_FALSE(pool.Next());
    EXPECT_EQ(feedPriority, background ? std::min(own + 10, 19) : own) << background;
  }
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
}

TEST(LoadPool, DefaultWorkerCountSuitsStorage) {
  unsigned n = DefaultWorkerCount();
  EXPECT_GE(n, 8u);
  EXPECT_LE(n, 32u);
}

}  // namespace
