// Search harness (not a test): one word through the page view's 500-page
// document shown in a real window (run it under Xvfb) with the hit list
// beside it, then the same word through ten open corpus documents at once.
//
// One document: the whole search against `pdftotext file - | grep -c word`,
// the time until the first hit is listed, a repeat of the search (the text
// cache), the GUI thread's frames while the search runs (the view asks for a
// frame after each one), and the longest wait of the GUI thread for the
// document's engine lock (canUndo timed every millisecond and every frame).
// Ten documents: each searched alone in turn (fresh documents), then all at
// once through MultiSearchModel (fresh documents again), with the frames of
// the second.
//
// Standard error gets a summary; SEARCH_BENCH_FRAMES=1 lists every frame over
// 16 ms of GUI-thread work.
//
// Usage: search_bench [--doc F.pdf] [--word W] [--multi-word W] [--documents 10]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/search_bench > search.tsv

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "harness_figures.h"
#include "book_of_500_pages.h"
#include "corpus_files.h"
#include "editor/editor_document.h"
#include "frame_window.h"
#include "editor/multi_search_model.h"
#include "models/search_model.h"
#include "base/engine_setup.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr QSize kWindow(1280, 800);
constexpr double kListWidth = 280;

using harness::largestDocuments;
using harness::option;
using harness::percentile;

using harness::spin;

// `pdftotext file - | grep -c word`: its time in ms and its count.
QPair<double, int> referenceSearch(const QString& path, const QString& word) {
  QElapsedTimer clock;
  clock.start();
  QProcess shell;
  shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("pdftotext \"$0\" - | grep -oi \"$1\" | wc -l"),
                                       path, word});
  shell.waitForFinished(600000);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  return {ms, shell.readAllStandardOutput().trimmed().toInt()};
}

// The frames of the window and the GUI thread's waits for the engine lock
// while something runs: the view asks for a frame after each frame, and a
// 1-ms timer (and every frame) takes each document's engine lock and calls
// canUndo, timing both.
struct Watch {
  FrameWindow& window;
  QList<EditorDocument*> documents;
  QList<double> lockWaits;
  QList<double> canUndoCalls;
  QTimer timer;
  int frameStart = 0;
  double startMs = 0;

  Watch(FrameWindow& window, QQuickItem* view, QList<EditorDocument*> documents)
      : window(window), documents(std::move(documents)) {
    window.afterFrame = [this, view](double) {
      if (this->window.recording) {
        probeLock();
        view->update();
      }
    };
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this] { probeLock(); });
  }
  void probeLock() {
    for (EditorDocument* document : std::as_const(documents)) {
      QElapsedTimer clock;
      clock.start();
      document->engineMutex().lock();
      lockWaits << double(clock.nsecsElapsed()) / 1e6;
      document->engineMutex().unlock();
      clock.restart();
      (void)document->canUndo();
      canUndoCalls << double(clock.nsecsElapsed()) / 1e6;
    }
  }
  void start(QQuickItem* view) {
    lockWaits.clear();
    canUndoCalls.clear();
    frameStart = int(window.frames.size());
    startMs = window.nowMs();
    window.recording = true;
    timer.start();
    view->update();
  }
  void stop() {
    window.recording = false;
    timer.stop();
    if (qEnvironmentVariableIsSet("SEARCH_BENCH_FRAMES"))
      for (qsizetype i = frameStart; i < window.frames.size(); ++i)
        if (window.frames[i].workMs > 16)
          std::fprintf(stderr, "  frame at %.0f ms: %.1f ms\n", window.frames[i].startMs - startMs,
                       window.frames[i].workMs);
  }
  QList<double> frameWork() const {
    QList<double> work;
    for (qsizetype i = frameStart; i < window.frames.size(); ++i)
      work << window.frames[i].workMs;
    return work;
  }
  QList<double> frameIntervals() const {
    QList<double> gaps;
    for (qsizetype i = frameStart + 1; i < window.frames.size(); ++i)
      gaps << window.frames[i].startMs - window.frames[i - 1].startMs;
    return gaps;
  }
};

void row(const QByteArray& name, double value, const char* goal) {
  std::printf("%s\t%.1f\t%s\n", name.constData(), value, goal);
  std::fflush(stdout);
}

void frameRows(const char* prefix, const Watch& watch) {
  const QList<double> work = watch.frameWork();
  const QList<double> gaps = watch.frameIntervals();
  const QByteArray p(prefix);
  row(p + "_frames", double(work.size()), "");
  row(p + "_frame_work_p50_ms", percentile(work, 0.5), "");
  row(p + "_frame_work_p99_ms", percentile(work, 0.99), "<= 16");
  row(p + "_frame_work_max_ms", harness::maximum(work), "");
  row(p + "_frame_work_over_16", harness::countOver(work, 16), "");
  row(p + "_frame_interval_p99_ms", percentile(gaps, 0.99), "");
  row(p + "_frame_interval_max_ms", harness::maximum(gaps), "");
  row(p + "_engine_lock_wait_max_ms", harness::maximum(watch.lockWaits), "<= 5");
  row(p + "_can_undo_max_ms", harness::maximum(watch.canUndoCalls), "");
  row(p + "_engine_lock_probes", double(watch.lockWaits.size()), "");
}

const char* const kListQml = R"(
import QtQuick
ListView {
    width: 280
    height: 800
    clip: true
    // Shown before the search, as the panel's title is: the first text
    // drawn loads the fonts.
    header: Text { text: "검색 결과 · results" }
    delegate: Text {
        required property string context
        required property int page
        width: 280
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: (page + 1) + "  " + context
    }
}
)";

// One search, timed from start to end; the time of the first listed hit.
struct Timing {
  double totalMs = -1;
  double firstHitMs = -1;
  int hits = 0;
};

Timing timeSearch(SearchModel* search, const QString& word) {
  Timing timing;
  QElapsedTimer clock;
  const auto connection = QObject::connect(search, &QAbstractItemModel::rowsInserted, search, [&] {
    if (timing.firstHitMs < 0)
      timing.firstHitMs = double(clock.nsecsElapsed()) / 1e6;
  });
  clock.start();
  search->start(word);
  spin([&] { return !search->searching(); }, 600000);
  timing.totalMs = double(clock.nsecsElapsed()) / 1e6;
  timing.hits = search->count();
  QObject::disconnect(connection);
  return timing;
}

int oneDocument(FrameWindow& window, QQmlEngine& engine, const QString& path, const QString& word) {
  const auto [referenceMs, referenceCount] = referenceSearch(path, word);
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "search_bench: cannot open %s\n", qPrintable(path));
    return 1;
  }
  auto* view = new PdfView(window.contentItem());
  view->setPosition(QPointF(kListWidth, 0));
  view->setSize(QSizeF(kWindow.width() - kListWidth, kWindow.height()));
  view->setDocument(&doc);
  QQmlComponent component(&engine);
  component.setData(kListQml, QUrl());
  std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(component.create()));
  if (!list) {
    std::fprintf(stderr, "search_bench: %s\n", qPrintable(component.errorString()));
    return 1;
  }
  if (!qEnvironmentVariableIsSet("SEARCH_BENCH_NO_LIST"))
    list->setProperty("model", QVariant::fromValue(doc.searchModel()));
  list->setParentItem(window.contentItem());
  window.show();
  if (!spin([&] { return window.isExposed() && view->renderComplete(); }, 60000)) {
    std::fprintf(stderr, "search_bench: the first screen never completed\n");
    return 1;
  }
  spin([] { return false; }, 1000);

  Watch watch(window, view, {&doc});
  // The same frames with nothing searched, for comparison.
  watch.start(view);
  spin([] { return false; }, 500);
  watch.stop();
  frameRows("idle", watch);
  watch.start(view);
  const Timing first = timeSearch(doc.searchModel(), word);
  watch.stop();
  const Timing repeat = timeSearch(doc.searchModel(), word);

  std::fprintf(stderr,
               "one document, \"%s\" on %d pages: %d hits (pdftotext %d); whole search %.0f ms (pdftotext | grep "
               "%.0f ms, %.2fx), first hit %.0f ms, repeat %.0f ms (%.1f%%)\n",
               qPrintable(word), doc.pageCount(), first.hits, referenceCount, first.totalMs, referenceMs,
               first.totalMs / referenceMs, first.firstHitMs, repeat.totalMs, 100 * repeat.totalMs / first.totalMs);
  row("pages", doc.pageCount(), "");
  row("hits", first.hits, "");
  row("pdftotext_hits", referenceCount, "");
  row("pdftotext_grep_ms", referenceMs, "");
  row("search_ms", first.totalMs, "");
  row("search_vs_pdftotext", first.totalMs / referenceMs, "<= 0.5");
  row("first_hit_ms", first.firstHitMs, "<= 100");
  row("repeat_ms", repeat.totalMs, "");
  row("repeat_share_percent", 100 * repeat.totalMs / first.totalMs, "<= 10");
  frameRows("one", watch);
  window.afterFrame = nullptr;
  list.reset();
  delete view;
  RenderQueue::instance()->forgetDocument(doc.docId());
  return 0;
}

std::vector<std::unique_ptr<EditorDocument>> openAll(const QStringList& paths) {
  std::vector<std::unique_ptr<EditorDocument>> documents;
  for (const QString& path : paths) {
    auto doc = std::make_unique<EditorDocument>();
    if (doc->open(path, {}) == PdfDocument::Opened)
      documents.push_back(std::move(doc));
  }
  return documents;
}

int manyDocuments(FrameWindow& window, const QStringList& paths, const QString& word) {
  // Alone, one after the other.
  double sumMs = 0;
  int sumHits = 0;
  int pages = 0;
  {
    const auto documents = openAll(paths);
    for (const auto& doc : documents) {
      const Timing alone = timeSearch(doc->searchModel(), word);
      sumMs += alone.totalMs;
      sumHits += alone.hits;
      pages += doc->pageCount();
    }
  }

  // Together, fresh documents, in the window with the first one shown.
  const auto documents = openAll(paths);
  if (documents.empty())
    return 1;
  QVariantList list;
  QList<EditorDocument*> raw;
  for (const auto& doc : documents) {
    list << QVariant::fromValue(doc.get());
    raw << doc.get();
  }
  auto* view = new PdfView(window.contentItem());
  view->setSize(QSizeF(kWindow));
  view->setDocument(raw.first());
  spin([&] { return view->renderComplete(); }, 60000);
  MultiSearchModel multi;
  multi.setDocuments(list);
  Watch watch(window, view, raw);
  watch.start(view);
  QElapsedTimer clock;
  clock.start();
  multi.start(word, false, false, false, true);
  spin([&] { return !multi.searching(); }, 600000);
  const double togetherMs = double(clock.nsecsElapsed()) / 1e6;
  watch.stop();

  std::fprintf(stderr,
               "%d documents, %d pages, \"%s\": %d hits together in %.0f ms, %d hits alone in %.0f ms summed "
               "(%.2fx)\n",
               int(documents.size()), pages, qPrintable(word), multi.count(), togetherMs, sumHits, sumMs,
               togetherMs / sumMs);
  row("many_documents", double(documents.size()), "");
  row("many_pages", pages, "");
  row("many_hits", multi.count(), "");
  row("many_together_ms", togetherMs, "");
  row("many_alone_sum_ms", sumMs, "");
  row("many_together_vs_sum", togetherMs / sumMs, "<= 1");
  frameRows("many", watch);
  window.afterFrame = nullptr;
  delete view;
  for (EditorDocument* doc : std::as_const(raw))
    RenderQueue::instance()->forgetDocument(doc->docId());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does: no vsync wait, a real window on X.
  if (!qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  initEngineOnce();
  RenderQueue::instance()->startThreads();
  QTemporaryDir folder;
  QString path = option("--doc", QString());
  if (path.isEmpty())
    path = makeBookOf500Pages(folder.path());
  if (path.isEmpty()) {
    std::fprintf(stderr, "search_bench: cannot make the 500-page document (is qpdf installed?)\n");
    return 1;
  }
  std::printf("measure\tvalue\tgoal\n");
  FrameWindow window;
  window.resize(kWindow);
  window.setColor(QColor(90, 90, 90));
  QQmlEngine engine;
  if (oneDocument(window, engine, path, option("--word", QStringLiteral("piracy"))) != 0)
    return 1;
  const QStringList many = largestDocuments(option("--documents", QStringLiteral("10")).toInt());
  return manyDocuments(window, many, option("--multi-word", QStringLiteral("the")));
}
