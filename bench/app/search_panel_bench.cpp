// Search panel harness (not a test): the search panel in a real window (run
// it under Xvfb), 300 pixels wide, beside nothing else.
//
// Phase "all": the three largest unencrypted corpus files open, one word
// searched in all of them at once in all-documents mode while the window
// draws a frame after every frame: each frame's interval, the GUI thread's
// part of the frame and its processor time between two frames while the
// rows stream in (goal: no frame over 16.7 ms), the rows listed and the time
// until the last document is done.
// Phase "screens": after that search, the list jumped to places it has not
// shown (--jumps N, default 24): the GUI thread's processor time per screen
// of rows, from the jump to the end of the frame that shows it.
// Phase "letter": the largest file alone, one letter searched in this
// document: the rows kept (the per-document cap), the letter's count in
// pdftotext's text (what an uncapped list would hold), the time, and the
// peak resident growth from before the search to its end.
//
// Prints "measure, value, goal" TSV rows to standard output;
// SEARCH_PANEL_BENCH_FRAMES=1 lists every frame over 16.7 ms on standard error.
//
// Usage: search_panel_bench [--word W] [--letter L] [--runs N] [--jumps N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/search_panel_bench

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "../peak_memory.h"
#include "corpus_files.h"
#include "event_timing.h"
#include "frame_window.h"
#include "scene_window.h"
#include "harness_figures.h"
#include "editor/multi_search_model.h"
#include "models/search_model.h"
#include "shell/app_controller.h"
#include "base/engine_setup.h"
#include "shell/interface_font.h"
#include "base/program_object.h"
#include "shell/script_collector.h"
#include "shell/steady_animation_driver.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16.7;

// The panel with what it reads of the main window: the current document,
// and no page view.
const char* const kScene = R"(
import QtQuick
import Kestrel

Item {
    width: 300
    height: 800

    QtObject {
        id: win

        readonly property var doc: App.current
        readonly property var view: null
    }

    SearchPanel {
        objectName: "panel"
        anchors.fill: parent
    }
}
)";

// How often the letter occurs in `pdftotext file -`, any case.
int referenceCount(const QString& path, const QString& letter) {
  QProcess shell;
  shell.start(QStringLiteral("bash"),
              {QStringLiteral("-c"), QStringLiteral("pdftotext \"$0\" - | grep -oi \"$1\" | wc -l"), path, letter});
  shell.waitForFinished(600000);
  return shell.readAllStandardOutput().trimmed().toInt();
}

void row(const char* measure, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", measure, value, goal);
  std::fflush(stdout);
}

void closeAll(AppController& app) {
  while (app.count() > 0)
    app.closeDocument(0, true);
  harness::spin([] { return false; }, 500);
}

// Phase "screens": the list of rows jumped to places it has not shown, one
// jump a frame: what a screen of rows costs the GUI thread, from the jump to
// the end of the frame that shows it, apart from the rows' arrival.
void freshScreens(FrameWindow& window, QObject* panel, int rows) {
  auto* list = panel->findChild<QQuickItem*>(QStringLiteral("searchResults"));
  if (!list || rows < 100)
    return;
  const int jumps = harness::option("--jumps", QStringLiteral("24")).toInt();
  QList<double> wall;
  QList<double> cpu;
  harness::spin([] { return false; }, 200);
  for (int jump = 1; jump <= jumps; ++jump) {
    bool drawn = false;
    window.afterFrame = [&](double) { drawn = true; };
    const double wall0 = window.nowMs();
    const double cpu0 = harness::threadCpuMs();
    // ListView.Beginning: the row at the top.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(qint64(rows) * jump / (jumps + 1))),
                              Q_ARG(int, 0));
    window.requestUpdate();
    harness::spin([&] { return drawn; }, 5000);
    cpu << harness::threadCpuMs() - cpu0;
    wall << window.nowMs() - wall0;
    window.afterFrame = nullptr;
    harness::spin([] { return false; }, 30);
  }
  row("screens: jumps", double(jumps), "");
  row("screens: GUI thread per screen p25 ms", harness::percentile(cpu, 0.25), "");
  row("screens: GUI thread per screen p50 ms", harness::percentile(cpu, 0.5), "");
  row("screens: GUI thread per screen max ms", harness::maximum(cpu), "");
  row("screens: jump to drawn p50 ms", harness::percentile(wall, 0.5), "");
  row("screens: jump to drawn max ms", harness::maximum(wall), "");
}

// Phase "all": frames while every document's rows stream into the list.
void allDocuments(FrameWindow& window, QObject* panel, AppController& app, const QStringList& paths,
                  const QString& word, int run) {
  for (const QString& path : paths)
    if (!app.openPath(path))
      std::fprintf(stderr, "search_panel_bench: cannot open %s\n", qPrintable(path));
  // The page boxes of long documents are read after the open.
  harness::spin([] { return false; }, 1500);
  auto* multi = panel->findChild<MultiSearchModel*>(QStringLiteral("multiSearch"));
  QMetaObject::invokeMethod(panel, "setAllDocs", Q_ARG(QVariant, true));
  harness::spin([] { return false; }, 300);

  QList<double> intervals;
  QList<double> work;
  QList<int> rowsAtFrame;
  QList<double> cpuAtFrame;
  QList<double> cpuAfterFrame;
  double last = -1;
  window.beforeFrame = [&](double) { cpuAtFrame << harness::threadCpuMs(); };
  window.afterFrame = [&](double) {
    cpuAfterFrame << harness::threadCpuMs();
    rowsAtFrame << multi->count();
    window.requestUpdate();
  };
  window.frames.clear();
  window.recording = true;
  window.requestUpdate();
  const double start = window.nowMs();
  QMetaObject::invokeMethod(panel, "run", Q_ARG(QVariant, word));
  const bool done = harness::spin([&] { return !multi->searching(); }, 600000);
  const double elapsed = window.nowMs() - start;
  window.recording = false;
  window.afterFrame = nullptr;
  window.beforeFrame = nullptr;
  const bool listFrames = qEnvironmentVariableIsSet("SEARCH_PANEL_BENCH_FRAMES");
  QList<double> busy;
  QList<double> workCpu;
  for (qsizetype i = 0; i < window.frames.size(); ++i) {
    const FrameWindow::Frame& frame = window.frames.at(i);
    workCpu << cpuAfterFrame.value(i) - cpuAtFrame.value(i);
    if (last >= 0) {
      intervals << frame.startMs - last;
      busy << cpuAtFrame.value(i) - cpuAtFrame.value(i - 1);
    }
    if (listFrames && frame.workMs > 8)
      std::fprintf(stderr, "frame at %.1f ms (%.3f s on the steady clock): work %.1f ms, rows %d\n",
                   frame.startMs - start, (frame.startMs + harness::steadyMs() - window.nowMs()) / 1000,
                   frame.workMs, int(rowsAtFrame.value(i)));
    if (listFrames && last >= 0 && frame.startMs - last > kFrameBudgetMs)
      std::fprintf(stderr,
                   "frame at %.1f ms: interval %.1f ms (GUI thread busy %.1f ms), work %.1f ms (processor %.1f ms), "
                   "rows %d\n",
                   frame.startMs - start, frame.startMs - last, cpuAtFrame.value(i) - cpuAtFrame.value(i - 1),
                   frame.workMs, workCpu.last(), int(rowsAtFrame.value(i)));
    if (listFrames && last >= 0 && frame.startMs - last > kFrameBudgetMs && timedApp->recording) {
      const double offset = harness::steadyMs() - window.nowMs();
      timedApp->printBetween(last + offset, frame.startMs + offset + frame.workMs);
    }
    last = frame.startMs;
    work << frame.workMs;
  }
  const int over = harness::countOver(intervals, kFrameBudgetMs);
  std::printf("# run %d, all documents, \"%s\"%s\n", run, qPrintable(word), done ? "" : " (timed out)");
  row("all: documents", double(paths.size()), "3");
  row("all: rows listed", double(multi->count()), "");
  row("all: documents with hits", double(multi->documentCount()), "");
  row("all: search ms", elapsed, "");
  row("all: frames", double(intervals.size()), "");
  row("all: frame interval p50 ms", harness::percentile(intervals, 0.5), "");
  row("all: frame interval p99 ms", harness::percentile(intervals, 0.99), "");
  row("all: frame interval max ms", harness::maximum(intervals), "<= 16.7");
  row("all: frames over 16.7 ms", double(over), "0");
  row("all: GUI work p50 ms", harness::percentile(work, 0.5), "");
  row("all: GUI work max ms", harness::maximum(work), "");
  // The same on the GUI thread's processor clock: the frame's own work,
  // without the time the thread waited for a processor.
  row("all: GUI work processor time max ms", harness::maximum(workCpu), "<= 16.7");
  // The GUI thread's processor time between two frame starts: what it did
  // itself, against the wall-clock interval, which also holds the time the
  // machine gave to other threads.
  row("all: GUI thread busy per interval p50 ms", harness::percentile(busy, 0.5), "");
  row("all: GUI thread busy per interval p99 ms", harness::percentile(busy, 0.99), "");
  row("all: GUI thread busy per interval max ms", harness::maximum(busy), "<= 16.7");
  freshScreens(window, panel, multi->count());
  QMetaObject::invokeMethod(panel, "setAllDocs", Q_ARG(QVariant, false));
  closeAll(app);
}

// Phase "letter": the rows and memory of one letter in the largest file.
void oneLetter(FrameWindow& window, QObject* panel, AppController& app, const QString& path,
               const QString& letter, int run) {
  if (!app.openPath(path))
    return;
  harness::spin([] { return false; }, 1500);
  auto* search = app.current()->searchModel();
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = kx_bench::status_kib("VmRSS:");
  QElapsedTimer clock;
  clock.start();
  window.requestUpdate();
  QMetaObject::invokeMethod(panel, "run", Q_ARG(QVariant, letter));
  harness::spin([&] { return !search->searching(); }, 600000);
  const double elapsed = double(clock.nsecsElapsed()) / 1e6;
  harness::spin([] { return false; }, 200);
  const double peak = double(kx_bench::status_kib("VmHWM:") - before) / 1024.0;
  std::printf("# run %d, one letter \"%s\" in %s (%d pages)\n", run, qPrintable(letter),
              qPrintable(QFileInfo(path).fileName()), app.current()->pageCount());
  row("letter: rows kept", double(search->count()), "<= 10000");
  row("letter: capped", search->capped() ? 1 : 0, "1");
  if (run == 1)
    row("letter: occurrences in pdftotext text", double(referenceCount(path, letter)), "");
  row("letter: search ms", elapsed, "");
  row("letter: peak resident growth MiB", peak, "");
  closeAll(app);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> application(argc, argv);
  timedApp = &application;
  sceneGraphLikeTheProgram();
  ProgramParts program;
  AppController& app = *program.app;
  SceneWindow scene;
  QTemporaryDir folder;
  if (!scene.show(kScene, QUrl::fromLocalFile(folder.filePath(QStringLiteral("SearchPanelBench.qml"))))) {
    std::fprintf(stderr, "search_panel_bench: %s\n", qPrintable(scene.error));
    return 1;
  }
  QQuickItem* const root = scene.root;
  FrameWindow& window = scene.window;
  QObject* panel = root->findChild<QObject*>(QStringLiteral("panel"));

  const QStringList largest = harness::largestDocuments(3);
  if (largest.size() < 3) {
    std::fprintf(stderr, "search_panel_bench: the corpus manifest lists fewer than three files\n");
    return 1;
  }
  const QString word = harness::option("--word", QStringLiteral("the"));
  const QString letter = harness::option("--letter", QStringLiteral("e"));
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run)
    allDocuments(window, panel, app, largest, word, run);
  for (int run = 1; run <= runs; ++run)
    oneLetter(window, panel, app, largest.first(), letter, run);
  return 0;
}
