/*
 * Runs a feed thread that passes paths to Add, worker threads that take them from a shared queue
 * and load each with a TAudioFile of their own, and a consumer that takes results through Next or
 * TakeReady in feed order. All state sits under one mutex: FFed counts paths added, FTaken counts
 * results handed out, and index i waits in slot i % Window until taken. Add blocks once Window
 * indices are outstanding, so a slow consumer stalls the feed.
 */
#include "audiofile/load_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <utility>

unsigned DefaultWorkerCount() {
  // hardware_concurrency may give 0, hence at least one core; e.g. 2 cores give 8 (raised to the
  // floor), 6 give 24, and 16 give 64, cut to 32.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(4 * cores, 8u, 32u);
}

namespace {

// Lowers the calling thread's priority by kBackgroundNice steps of its nice
// value (on Linux the nice value is the thread's own). Lowering is always
// allowed, and it ends with the thread.
constexpr int kBackgroundNice = 10;
// The largest nice value; e.g. a thread at 15 ends at min(25, 19) = 19.
constexpr int kLowestPriority = 19;
void RunInBackground() {
  const id_t self = static_cast<id_t>(gettid());
  const int now = getpriority(PRIO_PROCESS, self);
  setpriority(PRIO_PROCESS, self, std::min(now + kBackgroundNice, kLowestPriority));
}

}  // namespace

TLoadPool::TLoadPool(TLoadOptions options, TLoadFeed feed) : FOptions(options) {
  if (FOptions.Workers == 0) FOptions.Workers = DefaultWorkerCount();
  // A window smaller than the worker count is raised to it, e.g. Window 4 with 8 workers becomes
  // 8, so every worker can hold a path.
  FOptions.Window = std::max<size_t>(FOptions.Window, FOptions.Workers);
  FSlots.resize(FOptions.Window);
  FWorkers.reserve(FOptions.Workers);
  for (unsigned i = 0; i < FOptions.Workers; ++i) FWorkers.emplace_back([this] { RunWorker(); });
  FFeeder = std::jthread([this, feed = std::move(feed)] { RunFeed(feed); });
}

TLoadPool::~TLoadPool() {
  Cancel();
  // The feed first: it may wait in Add, which Cancel has released.
  if (FFeeder.joinable()) FFeeder.join();
  for (std::jthread& worker : FWorkers)
    if (worker.joinable()) worker.join();
}

bool TLoadPool::Add(const std::string& path) {
  std::unique_lock lock(FMutex);
  // With Window 512, the path of index 512 waits here until the consumer has taken index 0.
  FSpace.wait(lock, [this] { return FCancelled || FFed - FTaken < FSlots.size(); });
  if (FCancelled) return false;
  FQueue.emplace_back(FFed++, path);
  FWork.notify_one();
  return true;
}

void TLoadPool::RunFeed(const TLoadFeed& feed) {
  if (FOptions.Background) RunInBackground();
  try {
    if (feed) feed([this](const std::string& path) { return Add(path); });
  } catch (...) {
    // A feed that fails ends the input; what it fed so far still loads.
  }
  std::lock_guard lock(FMutex);
  FFeedDone = true;
  // Idle workers wake, find the queue empty and return; Next wakes to return nothing once FTaken
  // reaches FFed.
  FWork.notify_all();
  FResults.notify_all();
}

namespace {

TLoadResult LoadOne(TAudioFile& audio, std::string path, const TLoadOptions& options) {
  TLoadResult result;
  audio.FileName = path;
  try {
    audio.SetPreferredTag(options.PreferredTag);
    result.Loaded = audio.LoadFile();
    if (options.FallBack && !audio.HasPreferredTag()) {
      // Preference 1 falls back to 2; any other value falls back to 1.
      audio.SetPreferredTag(options.PreferredTag == 1 ? 2 : 1);
      result.Loaded = false;  // what a second load that throws leaves
      result.Loaded = audio.LoadFile();
    }
  } catch (const std::exception& e) {
    result.Error = e.what();
  }
  result.Path = std::move(path);
  result.FileType = audio.FileType;
  result.Tags = audio.Tags;
  result.Stream = audio.Stream;
  result.HasPreferredTag = audio.HasPreferredTag();
  result.PictureNote = audio.PictureNote;
  return result;
}

}  // namespace

void TLoadPool::RunWorker() {
  if (FOptions.Background) RunInBackground();
  TAudioFile audio(TDebugStart::Quiet);
  audio.ReadPictures = FOptions.ReadPictures;
  for (;;) {
    std::pair<size_t, std::string> job;
    {
      std::unique_lock lock(FMutex);
      FWork.wait(lock, [this] { return FCancelled || !FQueue.empty() || FFeedDone; });
      // Without a cancel, an empty queue here means the feed is done, so the worker ends.
      if (FCancelled || FQueue.empty()) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    TLoadResult result = LoadOne(audio, std::move(job.second), FOptions);
    std::lock_guard lock(FMutex);
    // A result that finishes loading after Cancel is dropped, not stored.
    if (FCancelled) return;
    TSlot& slot = FSlots[job.first % FSlots.size()];
    slot.Result = std::move(result);
    slot.Ready = true;
    // Only the index the consumer waits on can end its wait.
    if (job.first == FTaken) FResults.notify_all();
  }
}

// Indices FTaken .. FFed-1 sit in distinct slots (the feed keeps at most
// Window of them), so the slot of FTaken holds nothing but its result.
bool TLoadPool::NextReadyLocked() const { return FTaken < FFed && FSlots[FTaken % FSlots.size()].Ready; }

TLoadResult TLoadPool::TakeLocked() {
  TSlot& slot = FSlots[FTaken % FSlots.size()];
  TLoadResult result = std::move(slot.Result);
  // The slot is cleared so that index FTaken + Window finds it not Ready; one freed slot lets one
  // waiting Add go on.
  slot = TSlot{};
  ++FTaken;
  FSpace.notify_one();
  return result;
}

std::optional<TLoadResult> TLoadPool::Next() {
  std::unique_lock lock(FMutex);
  FResults.wait(lock, [this] { return FCancelled || NextReadyLocked() || (FFeedDone && FTaken == FFed); });
  if (FCancelled || !NextReadyLocked()) return std::nullopt;
  return TakeLocked();
}

size_t TLoadPool::TakeReady(std::vector<TLoadResult>& out, size_t max) {
  std::lock_guard lock(FMutex);
  size_t moved = 0;
  // Stops at the first index not yet loaded even when later ones are ready, which keeps input
  // order.
  while (moved < max && !FCancelled && NextReadyLocked()) {
    out.push_back(TakeLocked());
    ++moved;
  }
  return moved;
}

bool TLoadPool::Finished() const {
  std::lock_guard lock(FMutex);
  return FCancelled || (FFeedDone && FTaken == FFed);
}

void TLoadPool::Cancel() {
  std::lock_guard lock(FMutex);
  FCancelled = true;
  // Queued paths are dropped; stored results stay in their slots, but Next and TakeReady give none
  // once FCancelled is set.
  FQueue.clear();
  FSpace.notify_all();
  FWork.notify_all();
  FResults.notify_all();
}

size_t TLoadPool::Total() const {
  std::lock_guard lock(FMutex);
  return FFed;
}

size_t TLoadPool::Taken() const {
  std::lock_guard lock(FMutex);
  return FTaken;
}
