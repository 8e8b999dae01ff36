// Text-tools harness (not a test): the document's text tools as the find and
// replace dialog runs them, through TextToolJob on Qt's global pool, timed
// from start() to `finished` on the GUI thread, with the longest stall of the
// GUI thread meanwhile. Each run opens its document afresh.
//
// - "count": countText of "the" (case folded) over the page view's 500-page
//   document, beside `pdftotext` of the same file run to its end. Goal: at
//   most 1.5 times pdftotext's time.
// - "replace": replaceText over a generated 500-page document of 40 lines of
//   Helvetica a page, one line of each page holding the word: 500 lines
//   rewritten, each one undo step. Goal: at most 10 s.
// - "blank" and "autolink" over the 500-page document, for the record.
//
// TSV rows per run to standard output (what, ms, result); the medians beside
// their goals to standard error.
//
// Usage: text_tools_bench [--runs N] [--tools count,replace,blank,autolink]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/text_tools_bench

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../median.h"
#include "../pdf_writer.h"
#include "base/engine_setup.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "textedit/document_text.h"
#include "textedit/text_tool_job.h"
#include "harness_figures.h"

namespace {

// 500 pages of 40 lines; line 20 of each holds "marker".
QByteArray replaceFile() {
  kx::bench::PdfWriter writer;
  std::string kids;
  for (int page = 0; page < kPages; ++page) {
    std::string content = "BT /F1 11 Tf 60 780 Td";
    for (int line = 0; line < 40; ++line) {
      content += line ? " 0 -18 Td (" : " (";
      content += line == 20 ? "The marker of page " + std::to_string(page + 1) + " stands here"
                            : "Line " + std::to_string(line + 1) + " of a page of plain running text";
      content += ") Tj";
    }
    content += " ET";
    const uint32_t pageNum = 4 + 2 * uint32_t(page);
    writer.object(pageNum, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                               std::to_string(pageNum + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    writer.object(pageNum + 1,
                  "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    kids += std::to_string(pageNum) + " 0 R ";
  }
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  writer.object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return QByteArray::fromStdString(writer.finish());
}

double pdftotextMs(const QString& file, const QTemporaryDir& folder) {
  return harness::toolMs(QStringLiteral("pdftotext"), {file, folder.filePath(QStringLiteral("book.txt"))});
}

struct Timed {
  double ms = -1;
  double stallMs = -1;
  QVariant result;
};

// One tool on a freshly opened document, through the job.
Timed runJob(const QString& file, const QString& kind, const QVariantMap& args) {
  Timed timed;
  EditorDocument doc;
  if (doc.open(file, {}) != PdfDocument::Opened)
    return timed;
  // The page boxes of a long document are read after the open.
  harness::spin([&doc] { return doc.layoutComplete(); }, 10000);
  TextToolJob job;
  job.setDocument(&doc);
  const auto run = harness::timedJob(job, &TextToolJob::finished, kind, args, 600000);
  timed.ms = run.ms;
  timed.stallMs = run.stallMs;
  timed.result = run.answer;
  return timed;
}

QString resultText(const QVariant& result) {
  if (result.typeId() == QMetaType::QVariantMap) {
    const QVariantMap map = result.toMap();
    return QStringLiteral("%1 replaced in %2 steps%3")
        .arg(map.value("count").toInt())
        .arg(map.value("steps").toInt())
        .arg(map.value("error").toString().isEmpty() ? QString() : " (" + map.value("error").toString() + ")");
  }
  if (result.typeId() == QMetaType::QVariantList)
    return QStringLiteral("%1 pages").arg(result.toList().size());
  return result.toString();
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("3")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  const QString lines = folder.filePath(QStringLiteral("lines-500.pdf"));
  QFile out(lines);
  if (book.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(replaceFile()) < 0) {
    std::fprintf(stderr, "text_tools_bench: cannot make the documents (is qpdf installed?)\n");
    return 1;
  }
  out.close();
  std::fprintf(stderr, "documents of %d pages, %d runs\n", kPages, runs);
  std::printf("what\tms\tGUI stall ms\tresult\n");
  std::vector<double> peer, count, replace, blank, autolink, stall;
  const auto report = [&](const char* what, const Timed& timed, std::vector<double>& into) {
    into.push_back(timed.ms);
    stall.push_back(timed.stallMs);
    std::printf("%s\t%.1f\t%.1f\t%s\n", what, timed.ms, timed.stallMs, qPrintable(resultText(timed.result)));
    std::fflush(stdout);
  };
  const QStringList tools =
      harness::option("--tools", QStringLiteral("count,replace,blank,autolink")).split(QLatin1Char(','));
  for (int i = 0; i < runs; ++i) {
    if (tools.contains(QLatin1String("count"))) {
      peer.push_back(pdftotextMs(book, folder));
      std::printf("pdftotext\t%.1f\t\t\n", peer.back());
      report("count", runJob(book, "count", {{"find", "the"}, {"matchCase", false}}), count);
    }
    if (tools.contains(QLatin1String("replace")))
      report("replace",
             runJob(lines, "replace", {{"find", "marker"}, {"replacement", "signal"}, {"matchCase", true}}), replace);
    if (tools.contains(QLatin1String("blank")))
      report("blank", runJob(book, "blank", {}), blank);
    if (tools.contains(QLatin1String("autolink")))
      report("autolink", runJob(book, "autolink", {}), autolink);
  }
  const double peerMs = median(peer);
  std::fprintf(stderr, "count over 500 pages: %.0f ms, pdftotext %.0f ms, ratio %.2f (goal <= 1.5)\n", median(count),
               peerMs, peerMs > 0 ? median(count) / peerMs : -1);
  std::fprintf(stderr, "replace, one line on each of 500 pages: %.0f ms (goal <= 10000)\n", median(replace));
  std::fprintf(stderr, "blank pages: %.0f ms, autolink: %.0f ms (no goal)\n", median(blank), median(autolink));
  if (!stall.empty())
    std::fprintf(stderr, "longest GUI-thread stall while a tool ran: %.1f ms\n",
                 *std::max_element(stall.begin(), stall.end()));
  return 0;
}
