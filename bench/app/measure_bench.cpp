// Measurement harness (not a test): a 200-vertex outline stored through
// DocumentAnnotations::createMeasurePoly as a perimeter and as an area (the
// annotation, its settings, its appearance drawn, one undo step) on the
// first page of a corpus paper, timed from the call to its return; each is
// undone before the next run. Goal: a median of at most 10 ms. The
// measured value read back through measureValue is timed beside it.
//
// TSV rows per run: what, milliseconds, the measured value. Standard error
// gets the medians and the 95th percentiles beside the goal.
//
// Usage: measure_bench [--runs N] [--file PDF]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/measure_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>

#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "corpus_files.h"
#include "editor/editor_document.h"
#include "harness_figures.h"

namespace {

constexpr int kVertices = 200;
constexpr double kGoalMs = 10;

// A wavy ring over the middle of a letter-size page, as a fence or a room
// traced corner by corner.
QList<QPointF> outline() {
  QList<QPointF> points;
  for (int i = 0; i < kVertices; ++i) {
    const double t = 2 * M_PI * i / kVertices;
    const double r = 150 + 40 * std::sin(7 * t);
    points.append(QPointF(306 + r * std::cos(t), 396 + r * std::sin(t)));
  }
  return points;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("31")).toInt());
  const QString file = harness::option("--file", harness::corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf")));
  initEngineOnce();
  EditorDocument doc;
  if (doc.open(file, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
    return 1;
  }
  const QList<QPointF> points = outline();
  const double metresPerPoint = 100 * 25.4 / 72 / 1000;
  std::fprintf(stderr, "%d vertices on page 1 of %s, %d runs each\n", kVertices, qPrintable(file), runs);
  std::printf("what\tms\tvalue\n");
  QList<double> perimeter, area, value;
  for (int i = 0; i < runs; ++i) {
    for (const bool isArea : {false, true}) {
      QElapsedTimer timer;
      timer.start();
      const int id = doc.annots()->createMeasurePoly(0, points, isArea, QStringLiteral("42.0 m"), Qt::red,
                                                     QStringLiteral("1 cm = 1 m"), QStringLiteral("m"), metresPerPoint);
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      if (id <= 0) {
        std::fprintf(stderr, "createMeasurePoly failed: %s\n", qPrintable(doc.lastError()));
        return 1;
      }
      (isArea ? area : perimeter).append(ms);
      timer.restart();
      const double measured = doc.annots()->measureValue(0, id, false);
      value.append(double(timer.nsecsElapsed()) / 1e6);
      std::printf("%s\t%.3f\t%.4f\n", isArea ? "area" : "perimeter", ms, measured);
      std::printf("measureValue\t%.3f\t%.4f\n", value.last(), measured);
      doc.undo();
    }
    std::fflush(stdout);
  }
  const double perimeterMedian = harness::percentile(perimeter, 0.5);
  const double areaMedian = harness::percentile(area, 0.5);
  std::fprintf(stderr,
               "ms: perimeter median %.3f p95 %.3f; area median %.3f p95 %.3f (goal %.0f); measureValue median "
               "%.3f\n%s\n",
               perimeterMedian, harness::percentile(perimeter, 0.95), areaMedian, harness::percentile(area, 0.95),
               kGoalMs, harness::percentile(value, 0.5),
               perimeterMedian <= kGoalMs && areaMedian <= kGoalMs ? "within the goal" : "OVER THE GOAL");
  return 0;
}
