// Header and footer harness (not a test): all six slots, with every token,
// on every page of the page view's 500-page document, one undo step timed
// from the call to its return (the change signals included); then the same
// through the page tool job on Qt's pool, timed to its answer, with the GUI
// thread's longest stall meanwhile. Each run opens the document afresh.
// Goal: at most 1 s for the call.
//
// TSV rows per run: what, milliseconds, pages. Standard error gets the
// medians beside the goal, and how many pages pdftotext reads their own
// Bates number on.
//
// Usage: header_footer_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/header_footer_bench

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "../median.h"
#include "base/engine_setup.h"
#include "book_of_500_pages.h"
#include "document/page_tool_job.h"
#include "editor/editor_document.h"
#include "stamps/document_stamps.h"
#include "harness_figures.h"

namespace {

constexpr double kGoalMs = 1000;

const QVariantMap& sixSlots() {
  static const QVariantMap options{{"headerLeft", "{file}"},
                                   {"headerCenter", "기밀 문서"},
                                   {"headerRight", "{date}"},
                                   {"footerLeft", "{bates}"},
                                   {"footerCenter", "- {n} -"},
                                   {"footerRight", "{n} / {total}"},
                                   {"batesPrefix", "KST"}};
  return options;
}

// The pages of a saved file on which pdftotext reads their own Bates
// number.
int pagesWithTheirBatesNumber(EditorDocument& doc, const QString& saved) {
  if (kx_doc_save(doc.handle(), saved.toUtf8().constData(), "garbage=yes") != KX_OK)
    return -1;
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")});
  reader.waitForFinished(120000);
  const QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
  int found = 0;
  for (qsizetype page = 0; page < pages.size(); ++page)
    found += pages[page].contains(QStringLiteral("KST%1").arg(page + 1, 6, 10, QLatin1Char('0')));
  return found;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("5")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  if (book.isEmpty()) {
    std::fprintf(stderr, "header_footer_bench: cannot make the document (is qpdf installed?)\n");
    return 1;
  }
  std::fprintf(stderr, "document of %d pages, %d runs, six slots\n", kPages, runs);
  std::printf("what\tms\tpages\n");
  std::vector<double> direct, job, stalls;
  for (int i = 0; i < runs; ++i) {
    {
      EditorDocument doc;
      if (doc.open(book, {}) != PdfDocument::Opened)
        return 1;
      direct.push_back(harness::timedMs([&doc] { return doc.stamps()->addHeaderFooter(sixSlots()); }));
      std::printf("addHeaderFooter\t%.1f\t%d\n", direct.back(), doc.pageCount());
      if (i == 0)
        std::fprintf(stderr, "pages read with their Bates number: %d of %d\n",
                     pagesWithTheirBatesNumber(doc, folder.filePath(QStringLiteral("saved.pdf"))), kPages);
    }
    {
      EditorDocument doc;
      if (doc.open(book, {}) != PdfDocument::Opened)
        return 1;
      PageToolJob tool;
      tool.setDocument(&doc);
      const auto run = harness::timedJob(tool, &PageToolJob::finished, QStringLiteral("headerFooter"),
                                         {{"options", sixSlots()}}, 60000);
      job.push_back(run.answer.value("ok").toBool() ? run.ms : -1);
      stalls.push_back(run.stallMs);
      std::printf("page tool job\t%.1f\t%d\n", job.back(), doc.pageCount());
      std::printf("longest GUI stall\t%.1f\t%d\n", stalls.back(), doc.pageCount());
    }
    std::fflush(stdout);
  }
  std::fprintf(stderr,
               "median ms for %d pages: addHeaderFooter %.1f (goal <= %.0f: %s), page tool job %.1f, longest GUI "
               "stall %.1f\n",
               kPages, median(direct), kGoalMs, median(direct) >= 0 && median(direct) <= kGoalMs ? "met" : "NOT met",
               median(job), median(stalls));
  return 0;
}
