// Comment export harness (not a test): a document of 2,000 comment threads
// with replies (a fifth of them highlights and a fifth strike-outs, whose
// words are read), exported as the CSV table and as the text report, each
// timed from the call to its return; then the CSV export run by the worker
// job as the window runs it, timed to its answer on the GUI thread, while
// the GUI thread takes the document's engine lock every millisecond (as a
// frame does) and its longest wait and stall are measured; and the
// snapshot the export reads, which is all it holds the lock for. Each run
// opens the document afresh. Last, the export of freeculture.pdf (352
// pages, links only) and its snapshot.
//
// TSV rows: measure, value, goal. Standard error gets each run.
//
// Usage: comment_export_bench [--threads 2000] [--replies 2] [--pages 20] [--runs 5]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/comment_export_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "base/engine_handles.h"
#include "base/engine_setup.h"
#include "commented_document.h"
#include "corpus_files.h"
#include "document/page_tool_job.h"
#include "editor/editor_document.h"
#include "export/document_exports.h"
#include "harness_figures.h"

namespace {

using harness::maximum;
using harness::option;
using harness::percentile;

struct Run {
  double snapshotMs = -1;  // the copy the export reads: all it holds the engine lock for
  double csvMs = -1;
  double reportMs = -1;
  double jobMs = -1;
  double lockWaitMs = 0;  // the GUI thread's longest wait for the engine lock during the job
  double stallMs = 0;     // its longest gap between 1 ms ticks meanwhile
};

double snapshotMs(const EditorDocument& doc) {
  KxDocumentPtr copy;
  return harness::timedMs([&] {
    copy.reset(doc.snapshot());
    return bool(copy);
  });
}

bool exportOnce(const QString& path, const QString& folder, int rows, Run& run) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened || !harness::spin([&] { return doc.layoutComplete(); }, 60000))
    return false;
  const QString csv = folder + QStringLiteral("/comments.csv");
  const QString report = folder + QStringLiteral("/comments.txt");
  run.snapshotMs = snapshotMs(doc);
  run.csvMs = harness::timedMs([&] { return doc.exports()->exportComments(csv) == rows; });
  run.reportMs = harness::timedMs([&] { return doc.exports()->exportComments(report) == rows; });

  PageToolJob job;
  job.setDocument(&doc);
  QTimer frames;
  frames.setInterval(1);
  QObject::connect(&frames, &QTimer::timeout, [&] {
    QElapsedTimer wait;
    wait.start();
    QMutexLocker lock(&doc.engineMutex());
    run.lockWaitMs = std::max(run.lockWaitMs, double(wait.nsecsElapsed()) / 1e6);
  });
  frames.start();
  const auto timed = harness::timedJob(job, &PageToolJob::finished, QStringLiteral("comments"),
                                       {{QStringLiteral("path"), folder + QStringLiteral("/job.csv")}}, 60000);
  frames.stop();
  run.jobMs = timed.ms;
  run.stallMs = timed.stallMs;
  return timed.ms >= 0 && timed.answer.value(QStringLiteral("count")).toInt() == rows && run.csvMs >= 0 &&
         run.reportMs >= 0;
}

void row(const char* name, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", name, value, goal);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  initEngineOnce();
  const int threads = std::max(1, option("--threads", QStringLiteral("2000")).toInt());
  const int replies = std::max(0, option("--replies", QStringLiteral("2")).toInt());
  const int pages = std::max(1, option("--pages", QStringLiteral("20")).toInt());
  const int runs = std::max(1, option("--runs", QStringLiteral("5")).toInt());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("comments.pdf"));
  {
    QFile file(path);
    const std::string bytes = commentedDocument(threads, replies, pages);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
      std::fprintf(stderr, "comment_export_bench: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const int rows = threads * (1 + replies);
  std::fprintf(stderr, "%d comments with %d replies each on %d pages: %d rows, %d runs\n", threads, replies, pages,
               rows, runs);
  QList<double> snapshots, csv, report, job, waits, stalls;
  for (int r = 0; r < runs; ++r) {
    Run run;
    if (!exportOnce(path, dir.path(), rows, run)) {
      std::fprintf(stderr, "comment_export_bench: run %d failed\n", r + 1);
      return 1;
    }
    snapshots << run.snapshotMs;
    csv << run.csvMs;
    report << run.reportMs;
    job << run.jobMs;
    waits << run.lockWaitMs;
    stalls << run.stallMs;
    std::fprintf(stderr,
                 "run %d: snapshot %.2f ms, CSV %.1f ms, report %.1f ms, by the job %.1f ms (GUI lock wait up to "
                 "%.2f ms, stall up to %.2f ms)\n",
                 r + 1, run.snapshotMs, run.csvMs, run.reportMs, run.jobMs, run.lockWaitMs, run.stallMs);
  }
  // A long real document: the copy's time there, and its export (links
  // only, so the rows are few and the time is the pages' reading).
  const QString book = harness::corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
  double bookSnapshotMs = -1;
  double bookExportMs = -1;
  {
    EditorDocument doc;
    if (doc.open(book, {}) == PdfDocument::Opened && harness::spin([&] { return doc.layoutComplete(); }, 60000)) {
      bookSnapshotMs = snapshotMs(doc);
      const QString target = dir.filePath(QStringLiteral("book.csv"));
      bookExportMs = harness::timedMs([&] { return doc.exports()->exportComments(target) >= 0; });
      std::fprintf(stderr, "freeculture.pdf (%d pages): snapshot %.2f ms, export %.1f ms\n", doc.pageCount(),
                   bookSnapshotMs, bookExportMs);
    }
  }
  std::printf("measure\tvalue\tgoal\n");
  row("snapshot_ms_max", maximum(snapshots), "<= 16");
  row("csv_export_ms_median", percentile(csv, 0.5), "<= 500");
  row("csv_export_ms_max", maximum(csv), "<= 500");
  row("report_export_ms_median", percentile(report, 0.5), "<= 500");
  row("report_export_ms_max", maximum(report), "<= 500");
  row("job_answer_ms_median", percentile(job, 0.5), "<= 500");
  row("gui_engine_lock_wait_ms_max", maximum(waits), "<= 16");
  row("gui_stall_ms_max", maximum(stalls), "<= 16");
  row("freeculture_snapshot_ms", bookSnapshotMs, "<= 16");
  row("freeculture_export_ms", bookExportMs, "");
  return 0;
}
