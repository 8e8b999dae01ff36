// Automatic-bookmarks harness (not a test): the bookmarks made from the
// headings of a 352-page book (freeculture.pdf of the corpus, which has an
// outline of its own, so it is replaced), as the window runs it: through
// PageToolJob, the headings found on Qt's global pool under a lease, then
// the outline written by the bookmark edit; timed from start() to
// `finished` on the GUI thread, with the longest stall of the GUI thread
// meanwhile. Each run opens the book afresh, so every text page is
// extracted anew. Beside it, `pdftotext` of the same file run to its end.
// Goal: at most 2 times pdftotext's time.
//
// TSV rows per run to standard output; the medians beside the goal to
// standard error.
//
// Usage: auto_bookmarks_bench [--runs N] [--file PATH]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/auto_bookmarks_bench

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../median.h"
#include "base/engine_setup.h"
#include "corpus_files.h"
#include "document/page_tool_job.h"
#include "bookmarks/outline_model.h"
#include "editor/editor_document.h"
#include "harness_figures.h"

namespace {

struct Timed {
  double ms = -1;
  double stallMs = -1;
  int count = 0;
  int rows = 0;
  QString error;
};

Timed runJob(const QString& file) {
  Timed timed;
  EditorDocument doc;
  if (doc.open(file, {}) != PdfDocument::Opened)
    return timed;
  // The page boxes of a long document are read after the open.
  harness::spin([&doc] { return doc.layoutComplete(); }, 10000);
  PageToolJob job;
  job.setDocument(&doc);
  const auto run = harness::timedJob(job, &PageToolJob::finished, QStringLiteral("bookmarks"),
                                     {{QStringLiteral("replace"), true}}, 600000);
  timed.ms = run.ms;
  timed.stallMs = run.stallMs;
  timed.count = run.answer.value(QStringLiteral("count")).toInt();
  timed.error = run.answer.value(QStringLiteral("error")).toString();
  timed.rows = int(doc.outline()->nodes().size());
  return timed;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("3")).toInt());
  const QString file =
      harness::option("--file", harness::corpusFile(QStringLiteral("pdfjs/freeculture.pdf")));
  initEngineOnce();
  QTemporaryDir folder;
  std::fprintf(stderr, "%s, %d runs\n", qPrintable(file), runs);
  std::printf("what\tms\tGUI stall ms\theadings\toutline rows\n");
  std::vector<double> peer, made, stall;
  for (int i = 0; i < runs; ++i) {
    peer.push_back(harness::toolMs(QStringLiteral("pdftotext"), {file, folder.filePath(QStringLiteral("out.txt"))}));
    std::printf("pdftotext\t%.1f\t\t\t\n", peer.back());
    const Timed timed = runJob(file);
    made.push_back(timed.ms);
    stall.push_back(timed.stallMs);
    std::printf("bookmarks\t%.1f\t%.1f\t%d\t%d%s\n", timed.ms, timed.stallMs, timed.count, timed.rows,
                timed.error.isEmpty() ? "" : qPrintable(QStringLiteral("\t") + timed.error));
    std::fflush(stdout);
  }
  const double peerMs = median(peer);
  const double madeMs = median(made);
  std::fprintf(stderr, "bookmarks from headings: %.0f ms, pdftotext %.0f ms, ratio %.2f (goal <= 2)\n", madeMs,
               peerMs, peerMs > 0 ? madeMs / peerMs : -1);
  std::fprintf(stderr, "longest GUI-thread stall while it ran: %.1f ms (goal <= 16)\n",
               *std::max_element(stall.begin(), stall.end()));
  return 0;
}
