// Forms-mode scroll harness (not a test): the real main window at 1380 x 900
// under X in "forms" mode (tool "select", so the view marks the fillable
// fields of the pages it shows) on pdf-lib/with_combed_fields.pdf (13 pages,
// 728 widgets). Each run has two phases, each on a fresh open: "scroll",
// from the top to the bottom over S seconds, the view's contentY set every
// 8 ms; and "jump", to the last page and then the middle one without
// passing the pages between, a second at each.
//
// For each: the intervals between swaps, the GUI thread's share of each
// frame (frame start to the end of the sync) and the render
// (swap_timer.h), against 16 ms (the scroll only); and the pages whose
// widgets were read, which must be only pages that came into view. The
// reads are counted by wrapping DocumentForms::widgets at link time (see
// CMakeLists.txt), so neither the view nor the document knows of it: the
// reads made for the view, on whichever thread, and as this build links
// them the document's widgetAt's too, go through the counter below. A page
// came into view when the view's visible range (margin 0, the range its
// polish asks widgets for) held it at any change of the viewport.
//
// Prints one TSV row per phase to standard output and a summary to standard
// error.
//
// Usage: forms_scroll_bench [--seconds S] [--runs N] [--doc F.pdf]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/forms_scroll_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QMutex>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "document/pdf_document.h"
#include "forms/document_forms.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "shell/program_shell.h"
#include "swap_timer.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16;

// Every widget read of the run: calls per page, and their times on the GUI
// thread and on others (the document reads a page's widgets on a worker for
// the view).
struct WidgetReads {
  QMutex lock;
  QMap<int, int> callsPerPage;
  QList<double> guiMs;
  QList<double> otherMs;

  void reset() {
    QMutexLocker locked(&lock);
    callsPerPage.clear();
    guiMs.clear();
    otherMs.clear();
  }
};

WidgetReads reads;

}  // namespace

// The linker sends the calls of DocumentForms::widgets here (--wrap: every
// call it links as a reference to the symbol, which in this build are the
// document's reads for the view and its widgetAt's), and the original is
// reachable as __real_. A free function with the object first is called as the member
// is.
extern "C" QList<DocumentForms::Widget> __real__ZNK13DocumentForms7widgetsEi(const DocumentForms* forms, int page);

extern "C" QList<DocumentForms::Widget> __wrap__ZNK13DocumentForms7widgetsEi(const DocumentForms* forms, int page) {
  QElapsedTimer clock;
  clock.start();
  QList<DocumentForms::Widget> list = __real__ZNK13DocumentForms7widgetsEi(forms, page);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  const bool gui = QThread::currentThread() == QCoreApplication::instance()->thread();
  QMutexLocker locked(&reads.lock);
  ++reads.callsPerPage[page];
  (gui ? reads.guiMs : reads.otherMs).append(ms);
  return list;
}

namespace {

struct Run {
  SwapTimings frames;
  QSet<int> seen;  // pages that came into view
  QMap<int, int> readCalls;
  QList<double> guiReadMs;
  QList<double> otherReadMs;
  int pageCount = 0;
  bool formsMode = false;
};

QString pageList(QList<int> pages) {
  std::sort(pages.begin(), pages.end());
  QStringList names;
  for (int page : pages)
    names << QString::number(page + 1);
  return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char(','));
}

// "scroll": from the top to the bottom over the run's time. "jump": to the
// last page and then to the middle one without passing the pages between,
// a second at each, so the pages skipped must not be read.
Run runOnce(const QString& doc, const QString& phase, double seconds) {
  Run run;
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return run;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1380, 900);
  reads.reset();
  if (!shell.controller.openPath(doc))
    return run;
  auto* view = qobject_cast<PdfView*>(window->property("view").value<QObject*>());
  if (!view || !view->document())
    return run;
  run.pageCount = view->document()->pageCount();
  // Before the view's first frame, so the first screen's pages count too.
  const auto noteVisible = [&] {
    const PdfView::PageRange range = view->visibleRange(0);
    for (int page = range.first; page <= range.last; ++page)
      run.seen.insert(page);
  };
  const QMetaObject::Connection watching = QObject::connect(view, &PdfView::viewportChanged, view, noteVisible);
  noteVisible();
  QMetaObject::invokeMethod(window, "setMode", Q_ARG(QVariant, QStringLiteral("forms")));
  run.formsMode =
      window->property("mode").toString() == QLatin1String("forms") && view->tool() == QLatin1String("select");
  window->show();
  harness::spin([&] { return window->isExposed() && view->contentHeight() > 0 && view->height() > 0; }, 10000);
  // A reading position kept from an earlier run would start elsewhere.
  view->setContentY(0);
  // Let the first screen's tiles arrive.
  harness::spin([] { return false; }, 2000);

  SwapTimer swaps(window);
  if (phase == QLatin1String("jump")) {
    // No frames: between two jumps the window is idle, so an interval would
    // be the wait.
    for (const int page : {run.pageCount - 1, run.pageCount / 2}) {
      view->goToPage(page, -1, false);
      harness::spin([] { return false; }, 1000);
    }
  } else {
    const double end = view->contentHeight() - view->height();
    QElapsedTimer clock;
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&] {
      view->setContentY(std::min(1.0, double(clock.elapsed()) / (seconds * 1000)) * end);
    });
    swaps.record(&run.frames);
    clock.start();
    mover.start(8);
    harness::spin([&] { return clock.elapsed() > seconds * 1000 + 100; }, int(seconds * 1000) + 2000);
    mover.stop();
  }
  // An idle window draws nothing, so the next interval would be idle time.
  swaps.record(nullptr);
  harness::spin([] { return false; }, 1000);
  {
    QMutexLocker locked(&reads.lock);
    run.readCalls = reads.callsPerPage;
    run.guiReadMs = reads.guiMs;
    run.otherReadMs = reads.otherMs;
  }
  QObject::disconnect(watching);
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  const double seconds = harness::option("--seconds", QStringLiteral("8")).toDouble();
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("3")).toInt());
  const QString doc =
      harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdf-lib/with_combed_fields.pdf"));

  std::printf("run\tphase\tforms_mode\tframes\tinterval_p50_ms\tinterval_p99_ms\tinterval_max_ms\tover_16ms\t"
              "gui_p50_ms\tgui_p99_ms\tgui_max_ms\tgui_over_16ms\trender_p50_ms\trender_max_ms\twork_over_16ms\t"
              "pages\tpages_in_view\tpages_read\tread_not_in_view\twidget_calls\treads_on_gui\treads_gui_total_ms\t"
              "reads_gui_max_ms\treads_elsewhere\treads_elsewhere_max_ms\n");
  for (int i = 1; i <= 2 * runs; ++i) {
    const QString phase = i % 2 ? QStringLiteral("scroll") : QStringLiteral("jump");
    const Run run = runOnce(doc, phase, seconds);
    const SwapTimings& f = run.frames;
    const QList<int> readPages = run.readCalls.keys();
    QList<int> unseen;
    int calls = 0;
    for (auto it = run.readCalls.cbegin(); it != run.readCalls.cend(); ++it) {
      calls += it.value();
      if (!run.seen.contains(it.key()))
        unseen << it.key();
    }
    double guiTotal = 0;
    for (double ms : run.guiReadMs)
      guiTotal += ms;
    // The frame's own work: the GUI thread's share and the render.
    int workOver = 0;
    for (qsizetype k = 0; k < std::min(f.guiWork.size(), f.render.size()); ++k)
      workOver += f.guiWork[k] + f.render[k] > kFrameBudgetMs;
    std::printf("%d\t%s\t%s\t%lld\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%d\t%d\t%lld\t%lld\t%s\t%d\t"
                "%lld\t%.2f\t%.2f\t%lld\t%.2f\n",
                (i + 1) / 2, qPrintable(phase), run.formsMode ? "yes" : "no",
                static_cast<long long>(f.intervals.size()), harness::percentile(f.intervals, 0.5),
                harness::percentile(f.intervals, 0.99), harness::maximum(f.intervals),
                harness::countOver(f.intervals, kFrameBudgetMs), harness::percentile(f.guiWork, 0.5),
                harness::percentile(f.guiWork, 0.99), harness::maximum(f.guiWork),
                harness::countOver(f.guiWork, kFrameBudgetMs), harness::percentile(f.render, 0.5),
                harness::maximum(f.render), workOver, run.pageCount,
                static_cast<long long>(run.seen.size()), static_cast<long long>(readPages.size()),
                qPrintable(pageList(unseen)), calls, static_cast<long long>(run.guiReadMs.size()), guiTotal,
                harness::maximum(run.guiReadMs), static_cast<long long>(run.otherReadMs.size()),
                harness::maximum(run.otherReadMs));
    std::fflush(stdout);
    if (!f.intervals.isEmpty())
      std::fprintf(stderr,
                   "run %d, %s: %lld frames, %d over %.0f ms (GUI share %d, GUI share and render %d), longest %.2f "
                   "ms, GUI share p50 %.2f max %.2f ms, render max %.2f ms\n",
                   (i + 1) / 2, qPrintable(phase), static_cast<long long>(f.intervals.size()),
                   harness::countOver(f.intervals, kFrameBudgetMs), kFrameBudgetMs,
                   harness::countOver(f.guiWork, kFrameBudgetMs), workOver, harness::maximum(f.intervals),
                   harness::percentile(f.guiWork, 0.5), harness::maximum(f.guiWork), harness::maximum(f.render));
    std::fprintf(stderr,
                 "run %d, %s: pages in view %s, widgets read for %s (%d calls: %lld on the GUI thread, %.2f ms in "
                 "all; %lld elsewhere, longest %.2f ms); read but never in view: %s (goal: none)%s\n",
                 (i + 1) / 2, qPrintable(phase), qPrintable(pageList(run.seen.values())),
                 qPrintable(pageList(readPages)), calls, static_cast<long long>(run.guiReadMs.size()), guiTotal,
                 static_cast<long long>(run.otherReadMs.size()), harness::maximum(run.otherReadMs),
                 qPrintable(pageList(unseen)), run.formsMode ? "" : "; NOT in forms mode with the select tool");
  }
  return 0;
}
