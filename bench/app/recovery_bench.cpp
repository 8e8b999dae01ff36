// Autosave and recovery harness (not a test), in the real main window at
// 1280 x 800 under X, its recovery folder and settings in a temporary
// folder:
// - the start-up scan (RecoveryManager::scan) of 50 records a process that
//   died left behind (each a two-page copy, its record and its lock file),
//   the first scan of the process and the later ones (goal 20 ms);
// - a tick of the autosave timer (autosaveDirty) over 10 open documents
//   without changes (goal 1 ms);
// - the autosave of a 200 MB book of scans (written at run time, its last
//   page turned so the copy has work) from autosaveNow to `written`,
//   beside `qpdf IN OUT` of the same file (goal 1.2 times its median), the
//   resident memory the process gains meanwhile (peak sampled every 2 ms
//   against the size at the call; goal 64 MB) and every frame of the
//   window (goal none over 16 ms); once with the window left alone, once
//   while the next page is asked for every --turn-ms milliseconds as a
//   reader turns pages, and beside it 2 s of the same turning without a
//   copy (what turning costs the frames by itself); the GUI thread's time
//   on the copy's answer too;
// - the copy restored (RecoveryManager::restore of a record made for it)
//   against the same file opened (App.openPath), each timed from the call
//   to the first frame swapped once the page view's first screen is drawn
//   sharp (PdfView::renderComplete), every tab closed between; the goal is
//   restore at most 1.1 times the open's median; then the restored
//   document's own autosave, which replaces the copy it was read from.
//
// Prints "measure, value, goal" TSV rows to standard output; with
// HARNESS_EVENTS=1 the frame intervals over 16 ms and their events on
// standard error.
//
// Usage: recovery_bench [--runs N] [--mb 200] [--turn-ms 200] [--records 50] [--docs 10] [--check]
//   (--check: `qpdf --check` of the copy too, which takes minutes)
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/recovery_bench

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "editor/editor_document.h"
#include "pages/document_pages.h"
#include "document/tests/pdf_fixture.h"
#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "../peak_memory.h"
#include "harness_figures.h"
#include "pdf_checks.h"
#include "scan_heavy_book.h"
#include "shell/app_controller.h"
#include "shell/program_shell.h"
#include "shell/recovery_manager.h"
#include "swap_timer.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;
bool printEvents = false;

constexpr double kFrameBudgetMs = 16.0;

using harness::maximum;
using harness::percentile;
using harness::printSpread;
using harness::row;

double residentMiB() { return double(kx_bench::status_kib("VmRSS:")) / 1024.0; }

// The highest resident size seen by a thread looking every 2 ms.
class ResidentPeak {
 public:
  ResidentPeak() : m_start(residentMiB()), m_peak(m_start) {
    m_sampler = std::thread([this] {
      while (!m_stop.load()) {
        const double now = residentMiB();
        if (now > m_peak.load())
          m_peak.store(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~ResidentPeak() { stop(); }
  ResidentPeak(const ResidentPeak&) = delete;
  ResidentPeak& operator=(const ResidentPeak&) = delete;
  void stop() {
    m_stop.store(true);
    if (m_sampler.joinable())
      m_sampler.join();
  }
  double growthMiB() const { return m_peak.load() - m_start; }

 private:
  double m_start;
  std::atomic<double> m_peak;
  std::atomic<bool> m_stop{false};
  std::thread m_sampler;
};

// A record with its copy and lock file, as a run that ended abnormally
// leaves them.
bool plantRecord(const QString& id, const QString& original, const QString& copySource, int pages, bool link) {
  const QString base = RecoveryManager::directory() + QLatin1Char('/') + id;
  if (!QDir().mkpath(RecoveryManager::directory()))
    return false;
  const QJsonObject record{{"version", 1},
                           {"id", id},
                           {"original", original},
                           {"name", QFileInfo(original).fileName()},
                           {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                           {"page", 0},
                           {"zoom", 0.0},
                           {"pid", 1},
                           {"encrypted", false},
                           {"pages", pages}};
  QFile json(base + QStringLiteral(".json"));
  if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(record).toJson()) < 0)
    return false;
  json.close();
  QFile lock(base + QStringLiteral(".lock"));
  if (!lock.open(QIODevice::WriteOnly))
    return false;
  const QString copy = base + QStringLiteral(".pdf");
  // A hard link is the same file without the disk a copy would take.
  if (link)
    return ::link(QFile::encodeName(copySource).constData(), QFile::encodeName(copy).constData()) == 0;
  return QFile::copy(copySource, copy);
}

QString newId() { return QUuid::createUuid().toString(QUuid::Id128); }

// Goal 3: scans of `records` records in a folder of their own.
void scanRecords(const QString& folder, int records, int runs) {
  const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", QFile::encodeName(folder));
  QDir().mkpath(folder);
  const QString copy = writeFile(QDir(folder), QStringLiteral("two.pdf"), pdfWithPages({"0 0 595 842", "0 0 595 842"}));
  for (int i = 0; i < records; ++i)
    if (!plantRecord(newId(), QStringLiteral("/home/u/doc%1.pdf").arg(i), copy, 2, false)) {
      std::fprintf(stderr, "recovery_bench: cannot plant the records\n");
      return;
    }
  AppController controller;
  RecoveryManager* recovery = controller.recovery();
  qsizetype found = 0;
  const double first = harness::timedMs([&] { found = recovery->scan().size(); });
  QList<double> later;
  for (int run = 0; run < std::max(runs, 1) * 4; ++run)
    later << harness::timedMs([&] { found = std::min(found, recovery->scan().size()); });
  std::printf("# scan: %lld of %d records offered\n", static_cast<long long>(found), records);
  row("scan: records offered", double(found), QByteArray::number(records).constData(), 0);
  row("scan: first of the process ms", first, "<= 20");
  printSpread("scan: later ms", later, "<= 20");
  qputenv("XDG_STATE_HOME", stateBefore);
}

// Goal 2: the timer's tick over `docs` documents without changes.
void tickOverCleanDocuments(const QString& folder, int docs) {
  AppController controller;
  for (int i = 0; i < docs; ++i) {
    const QString path = writeFile(QDir(folder), QStringLiteral("clean%1.pdf").arg(i),
                                   pdfWithPages({"0 0 595 842", "0 0 612 792", "0 0 595 842"}));
    if (!controller.openPath(path)) {
      std::fprintf(stderr, "recovery_bench: cannot open %s\n", qPrintable(path));
      return;
    }
  }
  RecoveryManager* recovery = controller.recovery();
  const double first = harness::timedMs([&] { recovery->autosaveDirty(); });
  QList<double> ticks;
  for (int i = 0; i < 1000; ++i)
    ticks << harness::timedMs([&] { recovery->autosaveDirty(); });
  int modified = 0;
  for (int i = 0; i < controller.count(); ++i)
    modified += controller.documentAt(i)->modified() ? 1 : 0;
  std::printf("# tick: %d documents open, %d modified\n", controller.count(), modified);
  row("tick: first ms", first, "<= 1", 4);
  printSpread("tick: 1000 ticks ms", ticks, "<= 1", 4);
}

PdfView* pageView(QQuickWindow* window) {
  return qobject_cast<PdfView*>(window->property("view").value<QQuickItem*>());
}

// From the call to the first swap after the current document's first
// screen is drawn sharp; -1 when the call fails or nothing is drawn in
// time.
double toFirstPageDrawn(QQuickWindow* window, AppController& controller, const std::function<bool()>& call,
                        double* callMs) {
  SwapTimer swaps(window);
  SwapTimings timings;
  swaps.record(&timings);
  const double begin = harness::steadyMs();
  if (!call())
    return -1;
  *callMs = harness::steadyMs() - begin;
  double drawnAt = -1;
  const bool drawn = harness::spin([&] {
    window->update();
    PdfView* view = pageView(window);
    if (drawnAt < 0 && view && controller.current() && view->document() == controller.current() &&
        view->contentHeight() > 0 && view->renderComplete())
      drawnAt = harness::steadyMs();
    return drawnAt >= 0 && !timings.swapAtSteadyMs.isEmpty() && timings.swapAtSteadyMs.last() > drawnAt;
  }, 60000);
  swaps.record(nullptr);
  return drawn ? timings.swapAtSteadyMs.last() - begin : -1;
}

void closeAll(AppController& controller) {
  while (controller.count() > 0)
    controller.closeDocument(0, true);
  harness::spin([] { return false; }, 300);
}

struct CopyRun {
  int turns = 0;  // pages turned from the call on
  double answerMs = 0;  // the GUI thread's longest event on the manager, from the call on
  double ms = -1;
  double growthMiB = -1;
  SwapTimings frames;
};

// Goal 1: one autosave of the current document, the window framing all
// along and, with turnMs > 0, the next page asked for that often.
// Without a copy (`copy` false), the same for `aloneMs`: what turning pages
// costs the frames by itself.
CopyRun autosave(QQuickWindow* window, ProgramShell& shell, int turnMs, int run, const char* label, bool copy = true,
                 int aloneMs = 0) {
  CopyRun result;
  EditorDocument* doc = shell.controller.current();
  RecoveryManager* recovery = shell.controller.recovery();
  bool answered = false;
  bool ok = false;
  const QMetaObject::Connection written =
      QObject::connect(recovery, &RecoveryManager::written, [&](EditorDocument* from, bool done, const QString&) {
        if (from == doc) {
          answered = true;
          ok = done;
        }
      });
  QTimer pager;
  QObject::connect(&pager, &QTimer::timeout, [&] {
    PdfView* view = pageView(window);
    if (view)
      view->goToPage((view->currentPage() + 1) % doc->pageCount(), -1.0, false);
    ++result.turns;
  });
  malloc_trim(0);
  timedApp->handled.clear();
  SwapTimer timer(window);
  timer.record(&result.frames);
  if (turnMs > 0)
    pager.start(turnMs);
  keepFraming(window, 300);
  ResidentPeak resident;
  const double begin = harness::steadyMs();
  result.turns = 0;
  if (!copy)
    answered = ok = true;
  if (!copy || recovery->autosaveNow(doc))
    harness::spin([&] {
      window->update();
      return copy ? answered : harness::steadyMs() - begin >= aloneMs;
    }, 600000);
  const double elapsed = harness::steadyMs() - begin;
  resident.stop();
  timer.record(nullptr);
  pager.stop();
  QObject::disconnect(written);
  // The frames before the call are not the copy's. The first swap recorded
  // has a render but no interval before it.
  const qsizetype renderShift =
      std::clamp<qsizetype>(result.frames.render.size() - result.frames.intervals.size(), 0, 1);
  SwapTimings during;
  for (qsizetype i = 0; i < result.frames.intervals.size(); ++i)
    if (result.frames.swapAtSteadyMs.value(i) - result.frames.intervals.at(i) >= begin) {
      during.intervals << result.frames.intervals.at(i);
      during.guiWork << result.frames.guiWork.value(i);
      during.swapAtSteadyMs << result.frames.swapAtSteadyMs.value(i);
      during.render << result.frames.render.value(i + renderShift);
    }
  result.frames = during;
  std::printf("# run %d, %s: %s, at page %d\n", run, label,
              !copy ? "no copy" : answered ? (ok ? "written" : "failed") : "timed out",
              pageView(window) ? pageView(window)->currentPage() + 1 : 0);
  for (const harness::HandledEvent& event : timedApp->handled)
    if (event.startMs >= begin && event.receiver == QLatin1String("RecoveryManager"))
      result.answerMs = std::max(result.answerMs, event.ms);
  if (ok) {
    result.ms = elapsed;
    result.growthMiB = resident.growthMiB();
  }
  return result;
}

struct CopySummary {
  QList<double> ms, growth, frameMax, over, busy, answer;
};

void printCopy(const QByteArray& prefix, const CopyRun& run, double qpdfMs, int number, CopySummary* summary) {
  row((prefix + ": pages turned").constData(), run.turns, "", 0);
  row((prefix + ": autosaveNow to written ms").constData(), run.ms, "");
  row((prefix + ": ratio to qpdf median").constData(), run.ms / qpdfMs, "<= 1.2");
  row((prefix + ": resident growth MiB").constData(), run.growthMiB, "<= 64");
  // The copy's answer (copyFinished) on the GUI thread; 0 under 0.2 ms.
  row((prefix + ": GUI thread on the answer ms").constData(), run.answerMs, "");
  harness::printFrameRows(prefix, {run.frames.intervals, run.frames.guiWork},
                          {.budgetMs = kFrameBudgetMs, .p99 = true, .busyWithinBudget = true});
  // The sync's end to the swap: the software render.
  row((prefix + ": render per frame max ms").constData(), maximum(run.frames.render), "");
  if (printEvents)
    timedApp->printLongIntervals(run.frames.intervals, run.frames.swapAtSteadyMs, kFrameBudgetMs,
                               QStringLiteral("run %1, %2").arg(number).arg(QString::fromUtf8(prefix)));
  summary->ms << run.ms;
  summary->growth << run.growthMiB;
  summary->frameMax << maximum(run.frames.intervals);
  summary->over << harness::countOver(run.frames.intervals, kFrameBudgetMs);
  summary->busy << maximum(run.frames.guiWork);
  summary->answer << run.answerMs;
}

void printCopySummary(const QByteArray& prefix, const CopySummary& s, double qpdfMs) {
  if (s.ms.isEmpty())
    return;
  printSpread("all runs, " + prefix + ": autosave ms", s.ms, "");
  row(("all runs, " + prefix + ": median ratio to qpdf median").constData(), percentile(s.ms, 0.5) / qpdfMs,
      "<= 1.2");
  printSpread("all runs, " + prefix + ": resident growth MiB", s.growth, "<= 64");
  printSpread("all runs, " + prefix + ": frame interval max ms", s.frameMax, "<= 16");
  printSpread("all runs, " + prefix + ": frames over 16 ms", s.over, "0", 0);
  printSpread("all runs, " + prefix + ": GUI thread busy per interval max ms", s.busy, "<= 16");
  printSpread("all runs, " + prefix + ": GUI thread on the answer ms", s.answer, "");
}

struct TurningSummary {
  QList<double> turns, over, frameMax;
};

// Pages turned for 2 s without a copy: what turning costs the frames by
// itself, for the copy's rows beside it.
void turningAlone(QQuickWindow* window, ProgramShell& shell, int turnMs, int run, const QByteArray& prefix,
                  TurningSummary* summary) {
  const CopyRun alone = autosave(window, shell, turnMs, run, prefix.constData(), false, 2000);
  row((prefix + ": pages turned").constData(), alone.turns, "", 0);
  harness::printFrameRows(prefix, {alone.frames.intervals, alone.frames.guiWork},
                          {.budgetMs = kFrameBudgetMs, .p99 = true, .busyWithinBudget = true});
  row((prefix + ": render per frame max ms").constData(), maximum(alone.frames.render), "");
  summary->turns << alone.turns;
  summary->over << harness::countOver(alone.frames.intervals, kFrameBudgetMs);
  summary->frameMax << maximum(alone.frames.intervals);
}

void printTurningSummary(const QByteArray& prefix, const TurningSummary& s) {
  printSpread("all runs, " + prefix + ": pages turned", s.turns, "", 0);
  printSpread("all runs, " + prefix + ": frames over 16 ms", s.over, "", 0);
  printSpread("all runs, " + prefix + ": frame interval max ms", s.frameMax, "");
}

}  // namespace

int main(int argc, char** argv) {
  // Settings and the recovery folder in a folder of this run's own.
  QTemporaryDir folder;
  if (!folder.isValid())
    return 1;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
  qputenv("XDG_STATE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("state"))));
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  // Every event is timed, nested ones too, for the copy's answer; the long
  // intervals' events are printed only with HARNESS_EVENTS=1.
  printEvents = app.recording;
  app.recording = app.nested = true;
  sceneGraphLikeTheProgram();
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel-bench"));
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  const double mb = harness::option("--mb", QStringLiteral("200")).toDouble();
  const int turnMs = harness::option("--turn-ms", QStringLiteral("200")).toInt();
  const int records = harness::option("--records", QStringLiteral("50")).toInt();
  const int docs = harness::option("--docs", QStringLiteral("10")).toInt();
  const bool checkCopy = QCoreApplication::arguments().contains(QStringLiteral("--check"));

  std::printf("measure\tvalue\tgoal\n");
  // First, as at start-up: the process's first scan included.
  scanRecords(folder.filePath(QStringLiteral("scan")), records, runs);
  tickOverCleanDocuments(folder.path(), docs);

  const QString book = folder.filePath(QStringLiteral("scans.pdf"));
  QElapsedTimer made;
  made.start();
  const int pages = scan_heavy::writeBook(book, qint64(mb * 1e6));
  if (pages == 0) {
    std::fprintf(stderr, "recovery_bench: cannot write the book\n");
    return 1;
  }
  malloc_trim(0);
  std::printf("# book: %d pages, %.1f MB, written in %.1f s\n", pages, double(QFileInfo(book).size()) / 1e6,
              double(made.elapsed()) / 1000);
  const QString peer = folder.filePath(QStringLiteral("qpdf.pdf"));
  QList<double> qpdf;
  for (int run = 0; run < runs; ++run) {
    QFile::remove(peer);
    qpdf << harness::toolMs(QStringLiteral("qpdf"), {book, peer});
  }
  QFile::remove(peer);
  printSpread("qpdf IN OUT ms", qpdf, "");
  const double qpdfMs = percentile(qpdf, 0.5);

  ProgramShell shell(QStringLiteral("ko"), nullptr);
  shell.controller.recovery()->setMinutes(120);
  if (!showDocumentWindow(shell, QSize(1280, 800), book)) {
    std::fprintf(stderr, "recovery_bench: no window or no document\n");
    return 1;
  }
  QQuickWindow* window = shell.window();
  EditorDocument* doc = shell.controller.current();
  if (!doc->pages()->rotatePages({doc->pageCount() - 1}, 90)) {
    std::fprintf(stderr, "recovery_bench: cannot turn the last page\n");
    return 1;
  }
  CopySummary quiet, turning;
  TurningSummary alone;
  for (int run = 1; run <= runs; ++run) {
    printCopy("copy, window alone", autosave(window, shell, 0, run, "window alone"), qpdfMs, run, &quiet);
    printCopy("copy, turning pages", autosave(window, shell, turnMs, run, "turning pages"), qpdfMs, run, &turning);
    turningAlone(window, shell, turnMs, run, "turning pages, no copy, 2 s", &alone);
  }
  printCopySummary("window alone", quiet, qpdfMs);
  printCopySummary("turning pages", turning, qpdfMs);
  printTurningSummary("turning pages, no copy, 2 s", alone);

  // The copy outlives its record, which goes with the tab.
  const QString copy = folder.filePath(QStringLiteral("copy.pdf"));
  const QString written = RecoveryManager::directory() + QLatin1Char('/') + shell.controller.recovery()->idOf(doc) +
                          QStringLiteral(".pdf");
  if (::link(QFile::encodeName(written).constData(), QFile::encodeName(copy).constData()) != 0) {
    std::fprintf(stderr, "recovery_bench: no copy to restore\n");
    return 1;
  }
  // qpdf --check reads every stream: about 100 s here, so only when asked.
  std::printf("# the copy: %.1f MB, %d pages by qpdf%s\n", double(QFileInfo(copy).size()) / 1e6,
              harness::qpdfPageCount(copy),
              !checkCopy ? "" : harness::qpdfClean(copy) ? ", qpdf --check clean" : ", qpdf --check FAILED");
  PdfView* view = pageView(window);
  view->goToPage(0, -1.0, false);
  harness::spin([] { return false; }, 1500);
  closeAll(shell.controller);

  QList<double> opened, restored, openCalls, restoreCalls, openGrowth, restoreGrowth;
  for (int run = 1; run <= runs; ++run) {
    for (int step = 0; step < 2; ++step) {
      // Which goes first changes from run to run.
      const bool restoring = (step + run) % 2 == 0;
      malloc_trim(0);
      const double before = residentMiB();
      double ms = -1;
      double callMs = -1;
      if (restoring) {
        const QString id = newId();
        if (!plantRecord(id, book, copy, pages, true)) {
          std::fprintf(stderr, "recovery_bench: cannot plant the record\n");
          return 1;
        }
        ms = toFirstPageDrawn(
            window, shell.controller, [&] { return shell.controller.recovery()->restore(id) == 0; }, &callMs);
      } else {
        ms = toFirstPageDrawn(window, shell.controller, [&] { return shell.controller.openPath(copy); }, &callMs);
      }
      const double growth = residentMiB() - before;
      std::printf("# run %d, %s: first page drawn at page %d\n", run, restoring ? "restore" : "open",
                  pageView(window) ? pageView(window)->currentPage() + 1 : 0);
      row(restoring ? "restore: the call ms" : "open: the call ms", callMs, "");
      row(restoring ? "restore: call to first page drawn ms" : "open: call to first page drawn ms", ms, "");
      row(restoring ? "restore: resident growth at drawn MiB" : "open: resident growth at drawn MiB", growth, "");
      (restoring ? restored : opened) << ms;
      (restoring ? restoreCalls : openCalls) << callMs;
      (restoring ? restoreGrowth : openGrowth) << growth;
      closeAll(shell.controller);
    }
  }
  printSpread("all runs, open: the call ms", openCalls, "");
  printSpread("all runs, restore: the call ms", restoreCalls, "");
  printSpread("all runs, open to first page drawn ms", opened, "");
  printSpread("all runs, restore to first page drawn ms", restored, "");
  row("all runs, restore median / open median", percentile(restored, 0.5) / percentile(opened, 0.5), "<= 1.1");
  printSpread("all runs, open resident growth MiB", openGrowth, "");
  printSpread("all runs, restore resident growth MiB", restoreGrowth, "");

  // A restored document's own autosave: its copy written from the copy it
  // was restored from.
  const QString id = newId();
  if (!plantRecord(id, book, copy, pages, true) || shell.controller.recovery()->restore(id) != 0) {
    std::fprintf(stderr, "recovery_bench: cannot restore the copy\n");
    return 1;
  }
  harness::spin([&] { return pageView(window) && pageView(window)->renderComplete(); }, 30000);
  doc = shell.controller.current();
  if (!doc->pages()->rotatePages({doc->pageCount() - 2}, 90))
    return 1;
  CopySummary again;
  TurningSummary againAlone;
  for (int run = 1; run <= runs; ++run) {
    printCopy("restored copy, turning pages", autosave(window, shell, turnMs, run, "restored copy"), qpdfMs, run,
              &again);
    turningAlone(window, shell, turnMs, run, "restored copy, turning pages, no copy, 2 s", &againAlone);
  }
  printCopySummary("restored copy, turning pages", again, qpdfMs);
  printTurningSummary("restored copy, turning pages, no copy, 2 s", againAlone);
  return 0;
}
