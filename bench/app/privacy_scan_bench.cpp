// Privacy scan harness (not a test): the personal-data dialog in a real
// window (run it under Xvfb) opened over the page view's 500-page document,
// freshly opened each run, while the window draws a frame after every
// frame. Measured from the opening to the dialog's listed findings: the
// time (goal: at most twice `pdftotext` of the same file run to its end),
// each frame's interval and the GUI thread's processor time per interval
// (goal: no frame over 16.7 ms while the search runs on its worker).
//
// Prints "measure, value, goal" TSV rows to standard output;
// PRIVACY_SCAN_BENCH_FRAMES=1 lists every interval over 16.7 ms on standard
// error.
//
// Usage: privacy_scan_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/privacy_scan_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>

#include "book_of_500_pages.h"
#include "document/sensitive_scan.h"
#include "event_timing.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/app_controller.h"
#include "shell/engine_setup.h"
#include "shell/interface_font.h"
#include "shell/program_object.h"
#include "shell/script_collector.h"
#include "shell/steady_animation_driver.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.7;

// The dialog with what it reads of the main window.
const char* const kScene = R"(
import QtQuick
import Kestrel

Item {
    id: win

    width: 900
    height: 800

    readonly property var doc: App.current
    property string mode: "view"

    function toast(message, action, run) {}
    function undoAction() { return () => {} }

    QtObject {
        id: redactConfirm

        property int count: 0
        function open() {}
    }

    PrivacyDialog {
        objectName: "privacy"
    }
}
)";

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void row(const char* measure, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", measure, value, goal);
  std::fflush(stdout);
}

double pdftotextMs(const QString& book, const QTemporaryDir& folder) {
  QProcess process;
  QElapsedTimer clock;
  clock.start();
  process.start(QStringLiteral("pdftotext"), {book, folder.filePath(QStringLiteral("book.txt"))});
  if (!process.waitForFinished(600000) || process.exitCode() != 0)
    return -1;
  return double(clock.nsecsElapsed()) / 1e6;
}

void scanOnce(FrameWindow& window, QObject* dialog, AppController& app, const QString& book, double peerMs,
              int run) {
  if (!app.openPath(book)) {
    std::fprintf(stderr, "privacy_scan_bench: cannot open %s\n", qPrintable(book));
    return;
  }
  // The page boxes of a long document are read after the open.
  harness::spin([] { return false; }, 1500);
  auto* scan = dialog->findChild<SensitiveScan*>();
  if (!scan) {
    std::fprintf(stderr, "privacy_scan_bench: the dialog holds no scan\n");
    return;
  }
  bool done = false;
  const auto connection = QObject::connect(scan, &SensitiveScan::finished, [&] { done = true; });
  QList<double> cpuAtFrame;
  window.beforeFrame = [&](double) { cpuAtFrame << threadCpuMs(); };
  window.afterFrame = [&](double) { window.requestUpdate(); };
  window.frames.clear();
  window.recording = true;
  window.requestUpdate();
  const double start = window.nowMs();
  QMetaObject::invokeMethod(dialog, "open");
  const bool finished = harness::spin([&] { return done; }, 600000);
  const double elapsed = window.nowMs() - start;
  window.recording = false;
  window.beforeFrame = nullptr;
  window.afterFrame = nullptr;
  QObject::disconnect(connection);

  QList<double> intervals;
  QList<double> busy;
  const bool listFrames = qEnvironmentVariableIsSet("PRIVACY_SCAN_BENCH_FRAMES");
  for (qsizetype i = 1; i < window.frames.size(); ++i) {
    const double interval = window.frames[i].startMs - window.frames[i - 1].startMs;
    intervals << interval;
    busy << cpuAtFrame.value(i) - cpuAtFrame.value(i - 1);
    if (listFrames && interval > kFrameBudgetMs)
      std::fprintf(stderr, "frame at %.1f ms: interval %.1f ms (GUI thread busy %.1f ms), work %.1f ms\n",
                   window.frames[i].startMs - start, interval, busy.last(), window.frames[i].workMs);
  }
  const QVariantList found = dialog->property("found").toList();
  std::printf("# run %d, %d pages%s\n", run, app.current()->pageCount(), finished ? "" : " (timed out)");
  row("scan: findings listed", double(found.size()), "");
  row("scan: open to listed ms", elapsed, "");
  row("scan: pdftotext ms", peerMs, "");
  row("scan: ratio to pdftotext", peerMs > 0 ? elapsed / peerMs : -1, "<= 2");
  row("scan: frames", double(intervals.size()), "");
  row("scan: frame interval p50 ms", harness::percentile(intervals, 0.5), "");
  row("scan: frame interval p99 ms", harness::percentile(intervals, 0.99), "");
  row("scan: frame interval max ms", harness::maximum(intervals), "<= 16.7");
  row("scan: frames over 16.7 ms", double(harness::countOver(intervals, kFrameBudgetMs)), "0");
  row("scan: GUI thread busy per interval max ms", harness::maximum(busy), "<= 16.7");
  QMetaObject::invokeMethod(dialog, "close");
  while (app.count() > 0)
    app.closeDocument(0, true);
  harness::spin([] { return false; }, 500);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> application(argc, argv);
  sceneGraphLikeTheProgram();
  SteadyAnimationDriver animations(SteadyAnimationDriver::kIntervalMs);
  animations.install();
  QGuiApplication::setFont(registerInterfaceFont());
  for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
    warmInterfaceFont(QGuiApplication::font(), weight);
  initEngineOnce();
  AppController app;
  ProgramObject<AppController>::set(&app);
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  if (book.isEmpty()) {
    std::fprintf(stderr, "privacy_scan_bench: could not make the 500-page book\n");
    return 1;
  }
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(kScene, QUrl::fromLocalFile(folder.filePath(QStringLiteral("PrivacyScanBench.qml"))));
  std::unique_ptr<QObject> object(component.create());
  auto* root = qobject_cast<QQuickItem*>(object.get());
  if (!root) {
    std::fprintf(stderr, "privacy_scan_bench: %s\n", qPrintable(component.errorString()));
    return 1;
  }
  FrameWindow window;
  ScriptCollector scriptCollector;
  scriptCollector.attach(&window, &engine);
  window.resize(int(root->width()), int(root->height()));
  root->setParentItem(window.contentItem());
  window.show();
  harness::spin([&] { return window.isExposed(); }, 10000);
  QObject* dialog = root->findChild<QObject*>(QStringLiteral("privacy"));
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run)
    scanOnce(window, dialog, app, book, pdftotextMs(book, folder), run);
  return 0;
}
