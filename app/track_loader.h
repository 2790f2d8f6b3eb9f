#pragma once

// TTrackLoader: adds and refreshes the tracklist's files in the background.
// A loading pool reads the files on worker threads (a folder walk feeds it
// from a thread of its own, so the first rows come before the walk ends);
// the user-interface thread only takes the finished results, in the order
// the paths were given, a batch at a time on a short timer, and hands each
// batch to the model in one insertion. The window keeps painting, scrolling,
// sorting and showing the viewer while a long add runs, and never runs a
// nested event loop for it.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

struct TLoadResult;
class TLoadPool;
class TTracklistModel;

// Why an add left a file out, in words for the user: unknown type, could not
// be read (with the system's reason), no audio stream.
QString SkipReason(const TLoadResult& result);

class TTrackLoader : public QObject {
  Q_OBJECT

 public:
  enum class TKind { Add, Refresh };

  // A path an add did not take, and why.
  struct TSkipped {
    QString Path;
    QString Reason;
  };
  // What an add did: rows taken, paths skipped in the order met, and whether
  // it was stopped before its end.
  struct TAddReport {
    int Added = 0;
    std::vector<TSkipped> Skipped;
    bool Cancelled = false;
  };

  explicit TTrackLoader(TTracklistModel* model, QObject* parent = nullptr);
  // Cancels a load still running and waits for its threads.
  ~TTrackLoader() override;
  TTrackLoader(const TTrackLoader&) = delete;
  TTrackLoader& operator=(const TTrackLoader&) = delete;

  // Adds the files named, every file under a named folder, in order. Gives
  // false (and does nothing) while a load runs.
  bool StartAdd(std::vector<std::string> named);
  // Loads every row's file again and refills the row where it stands now.
  // Gives false while a load runs.
  bool StartRefresh();
  bool IsRunning() const { return FPool != nullptr; }
  TKind Kind() const { return FKind; }
  // Stops the load: each worker finishes at most the file it reads; the
  // rows taken so far stay, results not yet taken are dropped.
  void Cancel();

  // Files taken so far, and paths known so far; the count of paths is final
  // once the walk has ended.
  qint64 Done() const { return FDone; }
  qint64 Total() const { return FTotal; }
  bool TotalKnown() const;
  // The report of the last add that ended.
  const TAddReport& LastAdd() const { return FLastAdd; }

  // How often finished rows are taken (sooner while they pile up).
  static constexpr int kIntervalMs = 50;
  // Results the pool may hold before the window takes them: enough for the
  // workers to keep reading through a whole interval at the speed of a warm
  // cache (tens of thousands of files a second), and a few megabytes at most.
  static constexpr size_t kResultWindow = 4096;

 signals:
  // Done, Total or TotalKnown moved on.
  void Progress();
  // The load ended, by itself or by Cancel.
  void Finished(TTrackLoader::TKind kind);
  // A refresh ended at a file whose load failed with an error: the rows
  // before it are refilled, the rest keep their values.
  void RefreshFailed(const QString& message);

 private:
  struct TFeedState;
  void Start(TKind kind, std::vector<std::string> paths);
  void TakeReady();
  // Hands a batch to the model; false when a refresh has to end at an error.
  bool Deliver(std::vector<TLoadResult>& batch);
  void Finish(bool cancelled);

  TTracklistModel* FModel;
  QTimer FTimer;
  TKind FKind = TKind::Add;
  std::shared_ptr<TFeedState> FFeed;
  std::unique_ptr<TLoadPool> FPool;
  quint64 FRun = 0;  // counts the loads started
  qint64 FDone = 0;
  qint64 FTotal = 0;
  TAddReport FRunning;
  TAddReport FLastAdd;
};
