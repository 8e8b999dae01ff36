// Worker frames harness (not a test): work that runs on a pool thread over
// the page view's 500-page document, freshly opened each run, in a real
// window (run it under Xvfb) that draws a frame after every frame.
// - "scan": the personal-data dialog opened, until its listed findings:
//   the time (goal: at most twice `pdftotext` of the same file run to its
//   end);
// - "count", "blank", "autolink": the text tools through TextToolJob
//   (counting "the"; blank pages; addresses made links, the document
//   then closed unsaved);
//   counting's goal is at most 1.5 times pdftotext.
// For each, every frame's interval and the GUI thread's processor time per
// interval (goal: no frame over 16.7 ms while the work runs).
//
// Prints "measure, value, goal" TSV rows to standard output;
// WORKER_FRAMES_BENCH_FRAMES=1 lists every interval over 16.7 ms on
// standard error.
//
// Usage: worker_frames_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/worker_frames_bench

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
#include <functional>
#include <memory>

#include "book_of_500_pages.h"
#include "redaction/sensitive_scan.h"
#include "textedit/text_tool_job.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "scene_window.h"
#include "harness_figures.h"
#include "shell/app_controller.h"
#include "base/engine_setup.h"
#include "shell/interface_font.h"
#include "base/program_object.h"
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

    TextToolJob {
        objectName: "tools"
        document: App.current
    }
}
)";

using harness::row;

double pdftotextMs(const QString& book, const QTemporaryDir& folder) {
  return harness::toolMs(QStringLiteral("pdftotext"), {book, folder.filePath(QStringLiteral("book.txt"))});
}

// The work started by `start`, measured until `done` holds.
void measure(FrameWindow& window, AppController& app, const QString& book, const char* name, double peerMs,
             double goalRatio, int run, const std::function<void()>& start, const std::function<bool()>& done,
             const std::function<double()>& counted) {
  if (!app.openPath(book)) {
    std::fprintf(stderr, "worker_frames_bench: cannot open %s\n", qPrintable(book));
    return;
  }
  // The page boxes of a long document are read after the open.
  harness::spin([] { return false; }, 1500);
  harness::FrameRecording recording(window);
  const double begin = window.nowMs();
  start();
  const bool finished = harness::spin(done, 600000);
  const double elapsed = window.nowMs() - begin;
  recording.stop();

  const harness::FrameFigures frames = recording.figures();
  // Interval i ends at frame i + 1.
  const bool listFrames = qEnvironmentVariableIsSet("WORKER_FRAMES_BENCH_FRAMES");
  for (qsizetype i = 0; listFrames && i < frames.intervals.size(); ++i)
    if (frames.intervals[i] > kFrameBudgetMs)
      std::fprintf(stderr, "%s: frame at %.1f ms: interval %.1f ms (GUI thread busy %.1f ms), work %.1f ms\n", name,
                   window.frames[i + 1].startMs - begin, frames.intervals[i], frames.busy[i],
                   window.frames[i + 1].workMs);
  const QByteArray prefix(name);
  auto rowOf = [&](const char* measureName, double value, const char* goal) {
    row((prefix + ": " + measureName).constData(), value, goal);
  };
  const QByteArray ratioGoal = goalRatio > 0 ? "<= " + QByteArray::number(goalRatio) : QByteArray();
  std::printf("# run %d, %s, %d pages%s\n", run, name, app.current()->pageCount(), finished ? "" : " (timed out)");
  rowOf("found", counted(), "");
  rowOf("start to result ms", elapsed, "");
  rowOf("pdftotext ms", peerMs, "");
  rowOf("ratio to pdftotext", peerMs > 0 ? elapsed / peerMs : -1, ratioGoal.constData());
  harness::printFrameRows(prefix, frames, {.budgetMs = kFrameBudgetMs, .p99 = true, .busyWithinBudget = true});
  while (app.count() > 0)
    app.closeDocument(0, true);
  harness::spin([] { return false; }, 500);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  harness::TimedEventsApplication<QGuiApplication> application(argc, argv);
  sceneGraphLikeTheProgram();
  ProgramParts program;
  AppController& app = *program.app;
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  if (book.isEmpty()) {
    std::fprintf(stderr, "worker_frames_bench: could not make the 500-page book\n");
    return 1;
  }
  SceneWindow scene;
  if (!scene.show(kScene, QUrl::fromLocalFile(folder.filePath(QStringLiteral("WorkerFramesBench.qml"))))) {
    std::fprintf(stderr, "worker_frames_bench: %s\n", qPrintable(scene.error));
    return 1;
  }
  QQuickItem* const root = scene.root;
  FrameWindow& window = scene.window;
  QObject* dialog = root->findChild<QObject*>(QStringLiteral("privacy"));
  auto* scan = dialog ? dialog->findChild<SensitiveScan*>() : nullptr;
  auto* tools = root->findChild<TextToolJob*>(QStringLiteral("tools"));
  if (!scan || !tools) {
    std::fprintf(stderr, "worker_frames_bench: the scene holds no scan or no tool job\n");
    return 1;
  }
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run) {
    bool scanned = false;
    const auto scanConnection = QObject::connect(scan, &SensitiveScan::finished, [&] { scanned = true; });
    measure(
        window, app, book, "scan", pdftotextMs(book, folder), 2, run, [&] { QMetaObject::invokeMethod(dialog, "open"); },
        [&] { return scanned; }, [&] { return double(dialog->property("found").toList().size()); });
    QMetaObject::invokeMethod(dialog, "close");
    QObject::disconnect(scanConnection);

    const struct {
      const char* kind;
      QVariantMap args;
      double goalRatio;
    } toolRuns[] = {{"count", {{"find", "the"}}, 1.5}, {"blank", {}, 0}, {"autolink", {}, 0}};
    for (const auto& tool : toolRuns) {
      QVariant result;
      bool toolDone = false;
      const auto connection = QObject::connect(tools, &TextToolJob::finished, [&](const QString&, const QVariant& r) {
        result = r;
        toolDone = true;
      });
      measure(
          window, app, book, tool.kind, pdftotextMs(book, folder), tool.goalRatio, run,
          [&] { tools->start(QString::fromLatin1(tool.kind), tool.args); }, [&] { return toolDone; },
          [&] { return result.typeId() == QMetaType::QVariantList ? double(result.toList().size()) : result.toDouble(); });
      QObject::disconnect(connection);
    }
  }
  return 0;
}
