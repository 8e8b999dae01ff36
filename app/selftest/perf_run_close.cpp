// The timing run's last stages: thumbnails of every page, the table and
// text exports on the pool, the memory after closing and after five more
// open and close cycles, "DONE".

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickAsyncImageProvider>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "editor/editor_document.h"
#include "export/document_exports.h"
#include "perf_batches.h"
#include "perf_run_stages.h"
#include "process_probes.h"
#include "runner.h"
#include "shell/app_controller.h"

namespace SelfTest::Perf {

namespace {

constexpr int kFirstThumbs = 16;
// The texts of the final memory lines spell out this number, so the two must change together.
constexpr int kCycles = 5;
constexpr int kBetweenCyclesMs = 100;
const QString kTablesName = QStringLiteral("perf-tables.xlsx");

// The memory figures against those before the open; a cycle whose wait hit
// its bound marks the first line.
void memoryAgainstBefore(Runner& run, const QString& when, bool timedOut) {
  run.log(QStringLiteral("memory %1: %2 MB (before open: %3 MB)%4")
              .arg(when)
              .arg(workingSetMB())
              .arg(run.workingSetBeforeMB)
              .arg(timedOutMark(timedOut)));
  run.log(QStringLiteral("private memory %1: %2 MB (before open: %3 MB)")
              .arg(when)
              .arg(privateMemoryMB())
              .arg(run.privateBeforeMB));
  statsLine(run);
}

void finish(Runner& run, bool cycleTimedOut) {
  memoryAgainstBefore(run, QStringLiteral("after 5 open/close cycles"), cycleTimedOut);
  run.log(QStringLiteral("DONE"));
  // Reached only through the whole chain of stages; the early ends go through targetOrEnd with the
  // failure code instead.
  QCoreApplication::exit(0);
}

// Cycle i opens the document, waits until it is rendered and closes it;
// after the last one the final figures follow.
void cycle(Runner& run, const QString& path, int i, bool anyTimedOut) {
  // Cycles run with i from 0 to 4; the call with i = 5 opens nothing and only schedules the final
  // figures.
  if (i == kCycles) {
    QTimer::singleShot(kSettleMs, &run, [&run, anyTimedOut] { finish(run, anyTimedOut); });
    return;
  }
  // The run ends here if the open failed and no document with a view is current. An open that
  // succeeds but never renders goes on instead: its wait runs to the bound and marks the cycle as
  // late.
  if (const QString reason = openDocument(run, path);
      !reason.isEmpty() && !targetOrEnd(run, QStringLiteral("open failed: ") + reason).view)
    return;
  waitThen(run, [&run] { return viewRendered(run); }, [&run, path, i, anyTimedOut](qint64, bool timedOut) {
    run.app->closeAll();
    // The next cycle starts from a timer, so the event loop runs after the close and the calls do
    // not nest. One late cycle keeps the mark set for all that follow.
    QTimer::singleShot(kBetweenCyclesMs, &run, [&run, path, i, late = anyTimedOut || timedOut] {
      cycle(run, path, i + 1, late);
    });
  });
}

void afterClosing(Runner& run, const QString& path) {
  memoryAgainstBefore(run, QStringLiteral("3 s after closing"), false);
  cycle(run, path, 0, false);
}

// The tables and the page texts, each on the pool, then every document
// closed.
void exportsAndClose(Runner& run) {
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed before its exports"));
  if (!target.view)
    return;
  EditorDocument* document = target.document;
  qint64 ms = 0;
  bool timedOut = false;
  const QString tables = QDir(run.outDir).filePath(kTablesName);
  // Fetched on the GUI thread; the job then uses it on the pool while the lease holds the
  // document.
  DocumentExports* exports = document->exports();
  // Past the bound this is -1, which the line prints as the sheet count beside its mark. That job
  // keeps running, so the text job below may then share the pool with it.
  const qint64 sheets = runOnPool(document, [exports, tables](PdfDocument&) { return qint64(exports->exportTables(tables)); },
                                  kBoundMs, &ms, &timedOut);
  run.log(QStringLiteral("export tables (xlsx), all pages: %1 ms, %2 sheets%3").arg(ms).arg(sheets).arg(timedOutMark(timedOut)));
  // Only the sizes are added up; each page's text is dropped before the next is read, so the whole
  // text is never held at once.
  const qint64 chars = runOnPool(document, [](PdfDocument& held) {
    qint64 total = 0;
    for (int page = 0, pages = held.pageCount(); page < pages; ++page)
      total += held.pageText(page).size();
    return total;
  }, kBoundMs, &ms, &timedOut);
  run.log(QStringLiteral("text of all pages (txt export): %1 ms, %2 chars%3").arg(ms).arg(chars).arg(timedOutMark(timedOut)));
  // Copied before closeAll, since the document must not be used afterwards; the cycles reopen the
  // file by this path.
  const QString path = document->filePath();
  run.app->closeAll();
  QTimer::singleShot(kSettleMs, &run, [&run, path] { afterClosing(run, path); });
}

}  // namespace

void thumbsAndClose(Runner& run) {
  run.log(QStringLiteral("memory 3 s after scrolling stopped: %1 MB").arg(workingSetMB()));
  statsLine(run);
  const Target target = targetOrEnd(run, QStringLiteral("no document: the document closed before its thumbnails"));
  if (!target.view)
    return;
  // Null without an engine, or when the provider is missing or not asynchronous. thumbBatch then
  // reports 0 ms as timed out and the run still goes on to its exports.
  auto* provider = run.engine ? dynamic_cast<QQuickAsyncImageProvider*>(run.engine->imageProvider(QStringLiteral("thumb")))
                              : nullptr;
  const int pages = target.document->pageCount();
  const int docId = target.document->docId();
  const int revision = target.document->revision();
  // A document of 10 pages gives 10, leaving the second batch the empty range 10 to 10, which is
  // done at once with 0 ms.
  const int firstEnd = std::min(pages, kFirstThumbs);
  // The batch ends in a later turn of the event loop, so the callback checks this guarded pointer
  // before asking for more pages of the same document.
  QPointer<EditorDocument> document = target.document;
  thumbBatch(&run, provider, docId, revision, 0, firstEnd, kBoundMs,
             [&run, provider, docId, revision, firstEnd, pages, document](qint64 ms, bool timedOut) {
    run.log(QStringLiteral("thumbnails, first 16: %1 ms").arg(ms) + timedOutMark(timedOut));
    if (!document) {
      targetOrEnd(run, QStringLiteral("no document: the document closed during its thumbnails"));
      return;
    }
    // Continues at firstEnd, so its time covers the pages after the first batch. It starts only
    // once that batch has ended, which keeps the two from competing.
    thumbBatch(&run, provider, docId, revision, firstEnd, pages, kBoundMs, [&run, pages](qint64 allMs, bool late) {
      run.log(QStringLiteral("thumbnails, all %1 pages: %2 ms").arg(pages).arg(allMs) + timedOutMark(late));
      run.log(QStringLiteral("memory after thumbnails: %1 MB").arg(workingSetMB()));
      exportsAndClose(run);
    });
  });
}

}  // namespace SelfTest::Perf
