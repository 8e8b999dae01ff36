// Typing harness (not a test): the real main window at 1380 x 900 under X in
// English with a corpus file open; the page's text box opened by its tool
// and filled with 2,000 characters, then 60 more typed at its end, one key
// every 50 ms. Phase "freetext": a text box, which wraps its words; phase
// "addtext": new words on the page, one line growing sideways. For each key
// the time from the key press to the end of the next frame swap is recorded
// (the goal: under 16 ms), with the GUI thread's share of the frames; phase
// "bare frame" times a frame asked for with nothing changed, the floor.
//
// Prints one TSV row per phase and run to standard output.
//
// Usage: text_box_typing_bench [--runs N] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/text_box_typing_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "document_window.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kKeyBudgetMs = 16.0;
constexpr int kFilled = 2000;
constexpr int kTyped = 60;

struct Timings {
  QList<double> keyToFrame;
  QList<double> guiWork;
};

void printRow(int run, const char* phase, const Timings& t) {
  const int over = harness::countOver(t.keyToFrame, kKeyBudgetMs);
  std::printf("%d\t%s\t%lld\t%.2f\t%.2f\t%.2f\t%lld\t%.2f\t%.2f\n", run, phase,
              static_cast<long long>(t.keyToFrame.size()), harness::percentile(t.keyToFrame, 0.5),
              harness::percentile(t.keyToFrame, 0.99), harness::maximum(t.keyToFrame), static_cast<long long>(over),
              harness::percentile(t.guiWork, 0.5), harness::maximum(t.guiWork));
  std::fflush(stdout);
}

void click(QQuickWindow* window, QPointF at) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, at, window->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &event);
  }
}

// Opens the tool's box with a click at a page point and fills it.
bool openFilledBox(QQuickWindow* window, QQuickItem* view, const QString& tool, QPointF pagePoint) {
  QMetaObject::invokeMethod(window, "useTool", Q_ARG(QVariant, tool));
  QRectF onView;
  QMetaObject::invokeMethod(view, "pageRectToView", Q_RETURN_ARG(QRectF, onView), Q_ARG(int, 0),
                            Q_ARG(QRectF, QRectF(pagePoint, QSizeF(1, 1))));
  click(window, view->mapToScene(onView.topLeft()));
  // The box is the page's own, not a child of the window.
  auto* page = window->property("docPage").value<QObject*>();
  auto* editor = page ? page->findChild<QQuickItem*>(QStringLiteral("textEditor")) : nullptr;
  auto* area = page ? page->findChild<QQuickItem*>(QStringLiteral("textEditorArea")) : nullptr;
  if (!editor || !area || !harness::spin([&] { return editor->isVisible(); }, 3000))
    return false;
  QString words;
  while (words.size() < kFilled)
    words += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
  words.truncate(kFilled);
  area->setProperty("text", words);
  area->setProperty("cursorPosition", words.size());
  harness::spin([] { return false; }, 400);
  return true;
}

void runOnce(int index, const QString& doc) {
  ProgramShell shell(QStringLiteral("en"), nullptr);
  QQuickItem* view = showDocumentWindow(shell, QSize(1380, 900), doc);
  if (!view)
    return;
  QQuickWindow* window = shell.window();

  QElapsedTimer clock;
  clock.start();
  QMutex lock;
  Timings* recording = nullptr;
  double keyAt = -1;
  double requestAt = -1;
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    QMutexLocker locked(&lock);
    if (recording && keyAt >= 0) {
      recording->keyToFrame.append(double(clock.nsecsElapsed()) / 1e6 - keyAt);
      keyAt = -1;
    }
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::beforeFrameBegin, window,
                   [&] { requestAt = double(clock.nsecsElapsed()) / 1e6; }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
    QMutexLocker locked(&lock);
    if (recording && requestAt >= 0)
      recording->guiWork.append(double(clock.nsecsElapsed()) / 1e6 - requestAt);
  }, Qt::DirectConnection);

  const struct {
    const char* phase;
    const char* tool;
    QPointF at;
  } phases[] = {{"freetext", "freetext", {72, 120}}, {"addtext", "addtext", {72, 400}}};
  // The floor: a frame asked for with nothing changed, timed the same way.
  {
    Timings bare;
    {
      QMutexLocker locked(&lock);
      recording = &bare;
    }
    for (int i = 0; i < kTyped; ++i) {
      {
        QMutexLocker locked(&lock);
        keyAt = double(clock.nsecsElapsed()) / 1e6;
      }
      window->update();
      const double until = double(clock.elapsed()) + 50;
      harness::spin([&] { return double(clock.elapsed()) > until; }, 1000);
    }
    {
      QMutexLocker locked(&lock);
      recording = nullptr;
    }
    printRow(index, "bare frame", bare);
  }
  for (const auto& phase : phases) {
    if (!openFilledBox(window, view, QString::fromLatin1(phase.tool), phase.at)) {
      std::fprintf(stderr, "run %d: no %s box\n", index, phase.phase);
      continue;
    }
    Timings timings;
    {
      QMutexLocker locked(&lock);
      recording = &timings;
    }
    for (int i = 0; i < kTyped; ++i) {
      const QChar c = QLatin1Char(char('a' + i % 26));
      {
        QMutexLocker locked(&lock);
        keyAt = double(clock.nsecsElapsed()) / 1e6;
      }
      QKeyEvent press(QEvent::KeyPress, int(Qt::Key_A) + i % 26, Qt::NoModifier, QString(c));
      QGuiApplication::sendEvent(window, &press);
      QKeyEvent release(QEvent::KeyRelease, int(Qt::Key_A) + i % 26, Qt::NoModifier, QString(c));
      QGuiApplication::sendEvent(window, &release);
      const double until = double(clock.elapsed()) + 50;
      harness::spin([&] { return double(clock.elapsed()) > until; }, 1000);
    }
    {
      QMutexLocker locked(&lock);
      recording = nullptr;
    }
    auto* area = window->property("docPage").value<QObject*>()->findChild<QQuickItem*>(QStringLiteral("textEditorArea"));
    std::fprintf(stderr, "run %d: %s box holds %lld characters\n", index, phase.phase,
                 static_cast<long long>(area->property("text").toString().size()));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &escape);
    harness::spin([] { return false; }, 300);
    printRow(index, phase.phase, timings);
  }
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/tracemonkey.pdf"));
  std::printf("run\tphase\tkeys\tkey_to_frame_p50_ms\tkey_to_frame_p99_ms\tkey_to_frame_max_ms\tover_16ms\tgui_p50_ms\t"
              "gui_max_ms\n");
  for (int i = 0; i < runs; ++i)
    runOnce(i + 1, doc);
  return 0;
}
