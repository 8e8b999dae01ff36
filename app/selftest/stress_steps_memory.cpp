// The stress run's first steps: the heap baseline, the leak probes and
// the 50-file rounds.

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>

#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "heap_in_use.h"
#include "kxengine.h"
#include "shell/app_controller.h"
#include "stress_run.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace SelfTest {

namespace {

// The log texts spell this number out as "x30", "4 x 30" and "60 cycles", and the growth limits
// assume it, so they change together.
constexpr int kCycles = 30;
constexpr int kProbePages = 5;

// One open, render of the first pages and close, straight through the
// engine's C interface.
void engineCycle(const QByteArray& path) {
  KxDocument* handle = nullptr;
  if (kx_open(path.constData(), nullptr, &handle) != 0 || !handle)
    return;
  for (int page = 0; page < std::min(kx_doc_page_count(handle), kProbePages); ++page) {
    KxDisplayList* list = kx_doc_display_list(handle, page, 0);
    // Zeroed first, because the pixmap is freed below even when there was no display list and
    // nothing was rendered into it.
    KxPixmap pixmap{};
    const KxMatrix scale = kx_matrix_scale(1.5f, 1.5f);
    if (list)
      kx_display_list_render(list, &scale, nullptr, 16, nullptr, &pixmap);
    // The text page is built and freed at once: only what it does to the heap matters here, not
    // its content.
    kx_textpage_free(kx_doc_text_page(handle, page, 0));
    kx_free_pixmap(&pixmap);
    if (list)
      kx_display_list_drop(list);
  }
  kx_close(handle);
}

// The same through a document of the program's own, outside the App.
void documentCycle(const QString& path) {
  // Created and deleted in every cycle, after a failed open too, so the measurement includes
  // construction and destruction.
  auto* document = new EditorDocument;
  if (document->open(path, QString()) == 0 && document->pageCount() > 0) {
    for (int page = 0; page < std::min(document->pageCount(), kProbePages); ++page) {
      (void)document->renderPage(page, 1.5, false);
      (void)document->pageText(page);
    }
  }
  delete document;
}

}  // namespace

void Stress::warmUp() {
  EditorDocument* document = open(copyFixture(docPath, QStringLiteral("warm.pdf")));
  check(document != nullptr, QStringLiteral("warm-up document opens"));
  waitUntil([this] { return viewRendered(); }, 10000);
  // One document has been opened by now, so memory allocated on first use is already part of the
  // baseline. No close() is needed before this, since settle() closes the document itself.
  baselineHeapMB = settle();
  line(QStringLiteral("baseline (no document open): heap in use %1 MB").arg(baselineHeapMB));
}

void Stress::openRenderClose(const QString& path) {
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    if (EditorDocument* document = open(path)) {
      // The result is ignored on purpose of the measure: a page not rendered within 5 s shortens
      // nothing but the wait, and the cycle still closes the document.
      waitUntil([this] { return viewRendered(); }, 5000);
      close(document);
    }
    // Flushing in each cycle keeps deferred deletions from piling up and passing for growth.
    flushDeletions();
  }
}

qint64 Stress::appCycles(const QString& path) {
  openRenderClose(path);
  return settle();
}

// Measures the same work at three levels: the engine alone, a document object on top of it, then
// the whole App. Growth that first appears at one level points to the code that level adds.
void Stress::leakProbes() {
  const QString path = copyFixture(docPath, QStringLiteral("leakprobe.pdf"));
  const QByteArray nativePath = QDir::toNativeSeparators(path).toUtf8();

  const qint64 before = settle();
  for (int cycle = 0; cycle < kCycles; ++cycle)
    engineCycle(nativePath);
  const qint64 after = settle();
  line(QStringLiteral("  leak probe: engine open/render/close x30: %1 MB -> %2 MB").arg(before).arg(after));

  // Starts with the reading after the engine probe, so index 0 is the starting point and indexes 1
  // to 4 are the rounds. The app list below is built the same way, and the checks at the end index
  // into both.
  QList<qint64> documents{after};
  for (int round = 0; round < 4; ++round) {
    for (int cycle = 0; cycle < kCycles; ++cycle)
      documentCycle(path);
    documents.append(settle());
  }
  QList<qint64> app{documents.last()};
  for (int round = 0; round < 4; ++round)
    app.append(appCycles(path));
  line(QStringLiteral("  leak probe: PdfDocument open/render/close, 4 x 30: %1 MB").arg(joinMB(documents)));
  line(QStringLiteral("  leak probe: app open/render/close (same file), 4 x 30: %1 MB").arg(joinMB(app)));
  line(QStringLiteral("  caches: %1; engine %2").arg(RenderQueue::instance()->stats(), engineCacheStats()));

  // Beside a document that stays open: no settle, which would close it.
  EditorDocument* anchor = open(copyFixture(docPath, QStringLiteral("anchor.pdf")));
  QList<qint64> beside{heapInUseMB()};
  for (int round = 0; round < 3; ++round) {
    openRenderClose(path);
    // Collection releases unreachable script-owned objects, the pause lets events run, and the
    // flush then destroys what was scheduled for deletion. Read earlier, the heap would still
    // include them.
    if (engine)
      engine->collectGarbage();
    pauseMs(100);
    flushDeletions();
    beside.append(heapInUseMB());
  }
  line(QStringLiteral("  leak probe: same, another document stays open, 3 x 30: %1 MB").arg(joinMB(beside)));
  close(anchor);

  // Taken after the anchor is closed. This series, like the one beside the anchor, is only logged
  // and decides no check.
  QList<qint64> unwaited{settle()};
  for (int round = 0; round < 3; ++round) {
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      close(open(path));
      flushDeletions();
    }
    unwaited.append(settle());
  }
  line(QStringLiteral("  leak probe: app open/close without waiting for rendering, 3 x 30: %1 MB").arg(joinMB(unwaited)));

  // The first rounds fill the caches; growth is read over the last two.
  check(after - before <= 9 && documents[4] - documents[2] <= 9,
        QStringLiteral("engine and documents: no heap growth once caches are warm"));
  // Readings 100, 110, 118, 120 and 124 give 124 - 118 = 6 MB. Rounds 1 and 2 are left out, and
  // with fewer than four rounds index 4 would not exist.
  const qint64 appGrowth = app[4] - app[2];
  line(QStringLiteral("[INFO] app open/render/close: heap +%1 MB over the last 60 cycles").arg(appGrowth));
  check(appGrowth < 30, QStringLiteral("app open/render/close: heap growth under 0.5 MB per cycle (%1 MB / 60)").arg(appGrowth));
}

// Adds to the caller's counter without resetting it, and varies pause, zoom and way of closing by
// index so that documents overlap in different ways. Returns the settled heap.
qint64 Stress::fileRound(const QStringList& paths, int* opened) {
  for (int i = 0; i < paths.size(); ++i) {
    EditorDocument* document = open(paths[i]);
    if (document)
      ++*opened;
    pauseMs(i % 5 == 0 ? 60 : 5);
    if (i % 3 == 0) {
      if (PdfView* shown = view())
        shown->zoomTo(1.0 + 0.5 * (i % 4), false);
    }
    // Of every seven files, the first five are closed at once, the sixth stays open beside the
    // seventh, and the seventh closes all that is open.
    if (i % 7 == 6) {
      // Closes the second document until one is left, then that one, so the first in the list goes
      // last. The loop ends only because each close lowers the count.
      while (app && app->count() > 0)
        app->closeDocument(app->count() > 1 ? 1 : 0, true);
    } else if (i % 7 != 5) {
      close(document);
    }
  }
  // With 50 paths, index 48 has already cleared index 47, the last one left open. A list of 6
  // would still have its last file open here.
  closeEverything();
  flushDeletions();
  return settle();
}

void Stress::fileRounds() {
  QStringList paths;
  for (int i = 0; i < 50; ++i)
    paths.append(copyFixture(docPath, QStringLiteral("many_%1.pdf").arg(i, 2, 10, QLatin1Char('0'))));
  int opened = 0;
  QElapsedTimer took;
  took.start();
  const qint64 first = fileRound(paths, &opened);
  // Checked after the first round only, because the later rounds keep adding to the same counter.
  check(opened == 50, QStringLiteral("50 quick open/close cycles: %1 opened in %2 ms").arg(opened).arg(took.elapsed()));
  const qint64 second = fileRound(paths, &opened);
  const qint64 third = fileRound(paths, &opened);
  const qint64 fourth = fileRound(paths, &opened);
  line(QStringLiteral("  50-file rounds (settled): %1 -> %2 -> %3 -> %4 MB").arg(first).arg(second).arg(third).arg(fourth));
  // Round 1 is left out as warm-up. Rounds 3 and 4 make 100 opens, so 50 MB allows just under 0.5
  // MB for each.
  check(fourth - second < 50,
        QStringLiteral("same 50 files again and again: heap in use %1 MB after round 2, %2 MB after round 4")
            .arg(second)
            .arg(fourth));
}

}  // namespace SelfTest
