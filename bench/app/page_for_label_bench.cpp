// Page-label harness (not a test): DocumentPageLabels::pageForLabel on a
// document of 10,000 pages whose /PageLabels holds 100,000 /Nums entries,
// one starting on every page (each with its own prefix, the five styles in
// turn) and 90,000 starting past the last page, which the engine's reader
// leaves out.
// Timed once the layout is complete: the first call (which reads the ranges),
// then repeated calls for a label near the end and for one that no page
// carries; beside them, the engine's label of every page asked one by one
// (the walk pageForLabel made before it kept the ranges).
//
// TSV rows: case, run, milliseconds, page found. Standard error gets the
// median and maximum of each case against the 16 ms goal.
//
// Usage: page_for_label_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/page_for_label_bench

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "../pdf_writer.h"
#include "harness_figures.h"
#include "document/document_page_labels.h"
#include "editor/editor_document.h"
#include "base/engine_setup.h"

namespace {

constexpr int kPages = 10000;
constexpr int kEntries = 100000;
constexpr double kGoalMs = 16;
const char* const kStyles[] = {"D", "r", "R", "a", "A"};

QByteArray labelledBook() {
  kx::bench::PdfWriter writer;
  std::string nums;
  nums.reserve(size_t(kEntries) * 24);
  for (int i = 0; i < kEntries; ++i)
    nums += std::to_string(i) + " << /S /" + kStyles[i % 5] + " /P (s" + std::to_string(i) + "-) >> ";
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [" + nums + "] >> >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i)
    kids += std::to_string(4 + i) + " 0 R ";
  writer.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  const std::string content = "BT /F1 12 Tf 72 720 Td (Page) Tj ET";
  writer.object(3, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  for (int i = 0; i < kPages; ++i)
    writer.object(uint32_t(4 + i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>");
  return QByteArray::fromStdString(writer.finish());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("50")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("labels.pdf"));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(labelledBook()) < 0) {
    std::fprintf(stderr, "page_for_label_bench: cannot write the document\n");
    return 1;
  }
  out.close();

  EditorDocument doc;
  const double openMs = harness::timedMs([&] { return doc.open(path, {}) == PdfDocument::Opened; });
  // The late page boxes bring a new layout, which the kept ranges follow.
  if (openMs < 0 || !harness::spin([&doc] { return doc.layoutComplete(); }, 60000)) {
    std::fprintf(stderr, "page_for_label_bench: cannot open the document\n");
    return 1;
  }
  // Page 9990 starts a decimal range of its own. Nothing has read the label
  // tree yet: the first call pays for the engine's read and for ours.
  const QString nearEnd = QStringLiteral("s9990-1");
  const QString missing = QStringLiteral("no-such-label");
  int page = -1;
  const double firstMs = harness::timedMs([&] { page = doc.labels()->pageForLabel(nearEnd); });
  const int ranges = int(doc.labels()->pageLabelRanges().size());
  std::fprintf(stderr, "%d pages, %d /Nums entries, %d ranges as the engine reports them; open %.1f ms\n",
               doc.pageCount(), kEntries, ranges, openMs);
  std::printf("case\trun\tms\tpage\n");
  std::printf("first call (ranges read)\t0\t%.3f\t%d\n", firstMs, page);

  struct Case {
    const char* name;
    QString label;
    QList<double> ms;
  };
  Case cases[] = {{"label near the end", nearEnd, {}}, {"label not found", missing, {}}};
  for (Case& c : cases) {
    for (int run = 0; run < runs; ++run) {
      c.ms.append(harness::timedMs([&] { page = doc.labels()->pageForLabel(c.label); }));
      std::printf("%s\t%d\t%.3f\t%d\n", c.name, run, c.ms.back(), page);
    }
  }
  const double engineWalkMs = harness::timedMs([&] {
    for (int i = 0; i < doc.pageCount(); ++i)
      if (doc.labels()->pageLabel(i).compare(missing, Qt::CaseInsensitive) == 0)
        break;
  });
  std::printf("engine label of every page\t0\t%.3f\t-1\n", engineWalkMs);
  std::fflush(stdout);

  std::fprintf(stderr, "first call (reads the ranges): %.2f ms; found page %d for \"%s\"\n", firstMs,
               doc.labels()->pageForLabel(nearEnd), qPrintable(nearEnd));
  for (const Case& c : cases)
    std::fprintf(stderr, "%s: median %.3f ms, max %.3f ms over %d runs (goal <= %.0f ms: %s)\n", c.name,
                 harness::percentile(c.ms, 0.5), harness::maximum(c.ms), runs, kGoalMs,
                 harness::maximum(c.ms) <= kGoalMs ? "met" : "MISSED");
  std::fprintf(stderr, "engine label of every page asked one by one: %.1f ms\n", engineWalkMs);
  return 0;
}
