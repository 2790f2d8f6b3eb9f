#include "app/track_loader.h"

#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "app/tracklist_model.h"
#include "audiofile/load_pool.h"
#include "toolkit/folder_walk.h"

namespace {

// Results are taken in batches of this many, for at most this long per
// tick, so a fast pool cannot hold the event loop for long. A tick that
// ran out of time with more results ready comes back as soon as the
// pending events have run, instead of after the full interval.
constexpr size_t kBatch = 500;
constexpr qint64 kTickBudgetMs = 20;

}  // namespace

QString SkipReason(const TLoadResult& result) {
  if (result.FileType == atUnknown) return QStringLiteral("unknown type");
  if (!result.Error.empty()) return QStringLiteral("could not be read: ") + QString::fromStdString(result.Error);
  // The loaders answer alike for a file they could not open and one they
  // found no audio in; the file system tells the two apart. Non-blocking,
  // so a named pipe does not hold the window.
  int fd = ::open(result.Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::error_code error(errno, std::generic_category());
    return QStringLiteral("could not be read: ") + QString::fromStdString(error.message());
  }
  ::close(fd);
  return QStringLiteral("no audio stream");
}

// What the feed thread shares with the user-interface thread.
struct TTrackLoader::TFeedState {
  std::atomic<bool> Ended{false};
  std::mutex Mutex;
  std::vector<std::string> UnreadableFolders;
};

TTrackLoader::TTrackLoader(TTracklistModel* model, QObject* parent) : QObject(parent), FModel(model) {
  FTimer.setInterval(kIntervalMs);
  connect(&FTimer, &QTimer::timeout, this, &TTrackLoader::TakeReady);
}

TTrackLoader::~TTrackLoader() {
  if (FPool) FPool->Cancel();
  FPool.reset();
}

bool TTrackLoader::TotalKnown() const { return FFeed == nullptr || FFeed->Ended.load(); }

bool TTrackLoader::StartAdd(std::vector<std::string> named) {
  if (IsRunning()) return false;
  Start(TKind::Add, std::move(named));
  return true;
}

bool TTrackLoader::StartRefresh() {
  if (IsRunning()) return false;
  Start(TKind::Refresh, FModel->BeginRefill());
  return true;
}

void TTrackLoader::Start(TKind kind, std::vector<std::string> paths) {
  ++FRun;
  FKind = kind;
  FDone = 0;
  FTotal = 0;
  FRunning = TAddReport{};
  auto feed = std::make_shared<TFeedState>();
  FFeed = feed;
  // An add walks the named folders on the pool's feed thread; a refresh
  // hands on the rows' paths as they are.
  TLoadFeed walk = [feed, kind, paths = std::move(paths)](const TLoadAdd& add) {
    if (kind == TKind::Refresh) {
      for (const std::string& path : paths)
        if (!add(path)) break;
    } else {
      TWalkCallbacks callbacks;
      callbacks.File = add;
      callbacks.UnreadableFolder = [&feed](const std::string& folder) {
        std::lock_guard lock(feed->Mutex);
        feed->UnreadableFolders.push_back(folder);
      };
      WalkPaths(paths, callbacks);
    }
    feed->Ended = true;
  };
  TLoadOptions options = FModel->LoadOptions();
  options.Window = kResultWindow;
  options.Background = true;
  FPool = std::make_unique<TLoadPool>(options, std::move(walk));
  FTimer.start(kIntervalMs);
}

void TTrackLoader::TakeReady() {
  if (!FPool) return;
  QElapsedTimer spent;
  spent.start();
  std::vector<TLoadResult> batch;
  bool outOfTime = false;
  while (FPool->TakeReady(batch, kBatch) > 0) {
    if (!Deliver(batch)) return;
    batch.clear();
    outOfTime = spent.elapsed() >= kTickBudgetMs;
    if (outOfTime) break;
  }
  FTimer.setInterval(outOfTime ? 0 : kIntervalMs);
  FTotal = static_cast<qint64>(FPool->Total());
  bool finished = FPool->Finished();
  const quint64 run = FRun;
  emit Progress();
  // A receiver of Progress may have cancelled this load meanwhile, and a
  // receiver of its end may have started the next.
  if (finished && FPool && FRun == run) Finish(false);
}

bool TTrackLoader::Deliver(std::vector<TLoadResult>& batch) {
  if (FKind == TKind::Refresh) {
    for (size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].Error.empty()) continue;
      QString message = QString::fromStdString(batch[i].Error);
      batch.resize(i);
      FDone += static_cast<qint64>(FModel->RefillNext(batch));
      Finish(true);
      emit RefreshFailed(message);
      return false;
    }
    FDone += static_cast<qint64>(FModel->RefillNext(batch));
    return true;
  }
  for (const TLoadResult& result : batch)
    if (!result.Stream.Valid) FRunning.Skipped.push_back({QFile::decodeName(result.Path.c_str()), SkipReason(result)});
  FRunning.Added += FModel->AddLoaded(batch);
  FDone += static_cast<qint64>(batch.size());
  return true;
}

void TTrackLoader::Finish(bool cancelled) {
  FTimer.stop();
  if (FPool) FPool->Cancel();
  // Waits for the workers, each at most the file it reads.
  FPool.reset();
  if (FKind == TKind::Refresh) {
    FModel->EndRefill();
  } else {
    {
      std::lock_guard lock(FFeed->Mutex);
      for (const std::string& folder : FFeed->UnreadableFolders)
        FRunning.Skipped.push_back({QFile::decodeName(folder.c_str()), QStringLiteral("folder could not be read")});
    }
    FRunning.Cancelled = cancelled;
    FLastAdd = std::move(FRunning);
    FRunning = TAddReport{};
  }
  emit Finished(FKind);
}

void TTrackLoader::Cancel() {
  if (IsRunning()) Finish(true);
}
