#pragma once

// TLoadPool: loads many files on several threads and hands the results back
// in the order the paths were given.
//
// Storage answers many outstanding reads at once, so a collection on an SSD
// or a network share loads several times faster with a few dozen reads in
// flight than with one. The pool runs a feed (for example a folder walk) on
// a thread of its own, so the first results arrive before the walk ends, and
// N workers that each own a TAudioFile: nothing is shared between them but
// the queue and the result window.
//
// Memory stays bounded whatever the number of paths: at most Window paths
// are between the feed and the consumer at any time; the feed waits when
// the consumer falls behind.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audiofile/audio_file.h"

// The number of workers when none is asked for: chosen for the storage, not
// for the cores, since the workers mostly wait for reads.
unsigned DefaultWorkerCount();

struct TLoadOptions {
  unsigned Workers = 0;  // 0: DefaultWorkerCount()
  int PreferredTag = 1;  // as TAudioFile::SetPreferredTag
  bool ReadPictures = true;
  size_t Window = 512;  // paths in flight at most (at least one per worker)
  // The feed and the workers run at a lower scheduling priority than the
  // rest of the process, so that on a busy machine a user-interface thread
  // taking their results is not crowded out by them.
  bool Background = false;
  // When a file lacks the tag that counts for its type under PreferredTag,
  // the worker loads it again under the other preference, as a report does
  // for an MP3 with only an ID3v1 tag; the result is that second load's.
  bool FallBack = false;
};

// One loaded file, as TAudioFile left it after LoadFile.
struct TLoadResult {
  std::string Path;
  bool Loaded = false;  // LoadFile's result
  TAudioType FileType = atUnknown;
  TTagFull Tags;
  TMpegTotal Stream;
  bool HasPreferredTag = false;  // TAudioFile::HasPreferredTag after the load
  std::string Error;        // the message of an exception LoadFile threw, if any
  std::string PictureNote;  // what the load left out of the picture, and why
};

// The feed calls add once per path, in order; add answers false once the
// pool was cancelled, and the feed should then return.
using TLoadAdd = std::function<bool(const std::string& path)>;
using TLoadFeed = std::function<void(const TLoadAdd& add)>;

class TLoadPool {
 public:
  TLoadPool(TLoadOptions options, TLoadFeed feed);
  // Cancels what is still running and waits for every thread.
  ~TLoadPool();
  TLoadPool(const TLoadPool&) = delete;
  TLoadPool& operator=(const TLoadPool&) = delete;

  // The next result in input order, waiting for it; nothing once every path
  // was handed out or the pool was cancelled.
  std::optional<TLoadResult> Next();
  // Moves up to max results that are ready, in order, to the end of out,
  // without waiting; gives how many it moved. For a user interface that
  // takes rows in batches.
  size_t TakeReady(std::vector<TLoadResult>& out, size_t max);
  // Every path of the feed was handed out (or the pool was cancelled).
  bool Finished() const;
  // Stops the feed and the workers: each finishes at most the file it is
  // loading. Results not yet taken are dropped.
  void Cancel();
  // Paths fed so far, and results handed out so far.
  size_t Total() const;
  size_t Taken() const;

 private:
  struct TSlot {
    bool Ready = false;
    TLoadResult Result;
  };

  bool Add(const std::string& path);
  void RunFeed(const TLoadFeed& feed);
  void RunWorker();
  bool NextReadyLocked() const;
  TLoadResult TakeLocked();

  TLoadOptions FOptions;
  mutable std::mutex FMutex;
  std::condition_variable FSpace;    // the feed waits for room in the window
  std::condition_variable FWork;     // workers wait for paths
  std::condition_variable FResults;  // the consumer waits for the next result
  std::deque<std::pair<size_t, std::string>> FQueue;  // (index, path) not yet taken by a worker
  std::vector<TSlot> FSlots;                          // the window, indexed by index % size
  size_t FFed = 0;
  size_t FTaken = 0;
  bool FFeedDone = false;
  bool FCancelled = false;
  std::vector<std::jthread> FWorkers;
  std::jthread FFeeder;
};
