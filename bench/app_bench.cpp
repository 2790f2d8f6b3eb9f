// Window benchmark, run by bench/run-app.sh (never by the test suite):
//  1. adding a corpus through the window's own path (TFormMain::AddPaths:
//     folder walk and loading in the background, rows taken in batches)
//     against one velloran-report --json pass (default number of workers)
//     over the same folder, alternating, with medians and their ratio: the
//     time until the last row shows, and the longest stall of the window's
//     event loop meanwhile (the longest gap between two firings of a 1 ms
//     timer), with the processor time the window's thread spent in that gap
//     and the longest such time of any gap (what the window did, apart from
//     waiting for a processor on a busy machine). With --cold the page cache is dropped before every pass (as
//     root); where it cannot be, the figures are warm and say so;
//  2. sorting 100 000 rows by Title with the view attached;
//  3. the resident size of the window holding 100 000 rows;
//  4. the filter box over 100 000 rows: the first keystroke (search texts
//     made) and the following ones, each with the view's relayout; and the
//     first keystroke as a user comes to it, 0.3 s after the box took the
//     focus (the texts are made meanwhile while the window is idle).
//
//   velloran-app-bench [--cold] CORPUS VELLORAN_REPORT [RUNS]

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "app/form_main.h"
#include "app/track_loader.h"
#include "app/track_view.h"
#include "app/tracklist_model.h"
#include "toolkit/program_info.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Spread(const std::vector<double>& v) {
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return *hi - *lo;
}

// Resident set size of this process in MiB, from /proc/self/status.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

double TimeJsonPass(const QString& report, const QString& corpus) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(report, {QStringLiteral("--json"), corpus});
  process.waitForFinished(-1);
  return timer.nsecsElapsed() / 1e9;
}

// Empties the page cache, so the next pass reads from the disk; false where
// this process may not.
bool DropPageCache() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

// Runs the event loop until the window's load has ended, as the program's
// own loop would.
void WaitForLoad(TFormMain& window) {
  if (!window.IsLoading()) return;
  QEventLoop loop;
  QObject::connect(window.Loader(), &TTrackLoader::Finished, &loop, &QEventLoop::quit);
  loop.exec();
}

// The calling thread's processor time in nanoseconds.
qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64{now.tv_sec} * 1000000000 + now.tv_nsec;
}

struct TWindowAdd {
  double Seconds = 0;  // until the last row is drawn
  double LongestStallMs = 0;
  double StallCpuMs = 0;    // the window thread's processor time in that stall
  double LongestCpuMs = 0;  // the most processor time between two firings
  int Rows = 0;
};

TWindowAdd TimeWindowAdd(const QString& corpus) {
  TFormMain window;
  window.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 lastCpu = ThreadCpuNs();
  qint64 longest = 0;
  qint64 longestCpu = 0;
  qint64 stallCpu = 0;
  auto gap = [&] {
    qint64 now = clock.nsecsElapsed();
    qint64 cpu = ThreadCpuNs();
    if (now - last > longest) {
      longest = now - last;
      stallCpu = cpu - lastCpu;
    }
    longestCpu = std::max(longestCpu, cpu - lastCpu);
    last = now;
    lastCpu = cpu;
  };
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, gap);
  clock.start();
  probe.start();
  window.AddPaths({corpus});
  WaitForLoad(window);
  window.List()->viewport()->repaint();  // the last rows, drawn
  QApplication::processEvents();
  gap();
  TWindowAdd result;
  result.Seconds = clock.nsecsElapsed() / 1e9;
  result.LongestStallMs = longest / 1e6;
  result.StallCpuMs = stallCpu / 1e6;
  result.LongestCpuMs = longestCpu / 1e6;
  result.Rows = window.Model()->rowCount();
  return result;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool cold = argc > 1 && std::strcmp(argv[1], "--cold") == 0;
  if (cold) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s [--cold] CORPUS VELLORAN_REPORT [RUNS]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetMessageNotifier([](const std::string& m) { std::fprintf(stderr, "message: %s\n", m.c_str()); });
  const QString corpus = QString::fromLocal8Bit(argv[1]);
  const QString report = QString::fromLocal8Bit(argv[2]);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  // 1. Adding through the window against the --json pass, alternating so
  // both see the same page cache. One warm-up of each first.
  bool dropped = cold;
  auto prepare = [&] {
    if (cold) dropped = DropPageCache() && dropped;
  };
  TimeJsonPass(report, corpus);
  TimeWindowAdd(corpus);
  std::vector<double> json, window, stalls, stallCpu, longestCpu;
  int rows = 0;
  for (int r = 0; r < runs; ++r) {
    prepare();
    json.push_back(TimeJsonPass(report, corpus));
    prepare();
    TWindowAdd add = TimeWindowAdd(corpus);
    window.push_back(add.Seconds);
    stalls.push_back(add.LongestStallMs);
    stallCpu.push_back(add.StallCpuMs);
    longestCpu.push_back(add.LongestCpuMs);
    rows = add.Rows;
  }
  std::printf("add %d files (%s cache): window until the last row median %.3f s (spread %.3f), --json median %.3f s "
              "(spread %.3f), ratio %.2f\n",
              rows, dropped ? "cold" : (cold ? "warm: could not drop the" : "warm"), Median(window), Spread(window),
              Median(json), Spread(json), Median(window) / Median(json));
  std::printf("longest event-loop stall while adding: median %.1f ms, max %.1f ms; processor time of the window's "
              "thread in it: median %.1f ms; most processor time between two timer firings: median %.1f ms, max %.1f ms\n",
              Median(stalls), *std::max_element(stalls.begin(), stalls.end()), Median(stallCpu), Median(longestCpu),
              *std::max_element(longestCpu.begin(), longestCpu.end()));

  // 2. and 3. 100 000 rows: the corpus's rows repeated, with titles made
  // distinct and shuffled so the sort has real work.
  double before = ResidentMiB();
  TFormMain form;
  form.AddPaths({corpus});
  WaitForLoad(form);
  std::vector<TMyNodeData> base;
  for (int r = 0; r < form.Model()->rowCount(); ++r) base.push_back(form.Model()->Row(r));
  form.Model()->ClearList();
  if (base.empty()) {
    std::fprintf(stderr, "no rows in the corpus\n");
    return 1;
  }
  std::vector<TMyNodeData> many;
  many.reserve(100000);
  std::mt19937 random(12345);
  for (size_t i = 0; many.size() < 100000; ++i) {
    TMyNodeData row = base[i % base.size()];
    row.Title.append(1, ' ').append(std::to_string(random() % 100000));
    many.push_back(std::move(row));
  }
  form.show();
  form.Model()->AppendRows(many);
  QApplication::processEvents();
  std::printf("resident size with %d rows: %.1f MiB (%.1f MiB before the window)\n", form.Model()->rowCount(),
              ResidentMiB(), before);

  std::vector<double> sorts;
  for (int r = 0; r < runs; ++r) {
    std::shuffle(many.begin(), many.end(), random);
    form.Model()->ClearList();
    form.Model()->AppendRows(many);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    form.Model()->SortRows(colTitle, Qt::AscendingOrder);
    QApplication::processEvents();  // the view's relayout and repaint
    sorts.push_back(timer.nsecsElapsed() / 1e9);
  }
  std::printf("sort %d rows by Title: median %.3f s (spread %.3f)\n", form.Model()->rowCount(), Median(sorts),
              Spread(sorts));

  // Typing "rive" letter by letter, then clearing, as a user would; the
  // first letter of the first round builds the search texts.
  const QString typed = QStringLiteral("rive");
  std::vector<double> first, later;
  for (int r = 0; r < runs; ++r) {
    for (int n = 1; n <= typed.size(); ++n) {
      QElapsedTimer timer;
      timer.start();
      form.SetFilterText(typed.left(n));
      QApplication::processEvents();
      (r == 0 && n == 1 ? first : later).push_back(timer.nsecsElapsed() / 1e9);
    }
    form.SetFilterText(QString());
    QApplication::processEvents();
  }
  std::printf("filter %d rows: first keystroke %.3f s, later keystrokes median %.3f s (spread %.3f, max %.3f)\n",
              form.Model()->rowCount(), first.front(), Median(later), Spread(later),
              *std::max_element(later.begin(), later.end()));

  // As a user comes to it: the filter box takes the focus, which starts
  // making the search texts while the window is idle; the first letter
  // follows 0.3 s later.
  form.Model()->ClearList();
  form.Model()->AppendRows(many);
  QApplication::processEvents();
  form.List()->PrepareFilter();
  QElapsedTimer pause;
  pause.start();
  while (pause.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 10);
  QElapsedTimer keystroke;
  keystroke.start();
  form.SetFilterText(typed.left(1));
  QApplication::processEvents();
  std::printf("filter %d rows: first keystroke 0.3 s after the box took the focus %.3f s\n", form.Model()->rowCount(),
              keystroke.nsecsElapsed() / 1e9);
  return 0;
}
