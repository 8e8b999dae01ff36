// Pen-stroke harness (not a test): one 5,000-point stroke committed through
// DocumentAnnotations::createInk (simplified, stored, its appearance drawn,
// one undo step), timed from the call to its return, beside the same stroke
// handed to the engine whole in a bare operation (no simplification, no
// change signals). The stroke is a hand-like wave with jitter, so simplification
// keeps a share of its points.
//
// TSV rows per run: what, milliseconds, points stored. Standard error gets
// the medians and the 95th percentiles.
//
// Usage: ink_commit_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/ink_commit_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "../pdf_writer.h"
#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "document/annotations.h"
#include "editor/editor_document.h"
#include "harness_figures.h"

namespace {

constexpr int kPoints = 5000;

QByteArray onePage() {
  kx::bench::PdfWriter writer;
  writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  writer.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  writer.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  return QByteArray::fromStdString(writer.finish());
}

QList<QPointF> stroke() {
  QList<QPointF> points;
  for (int i = 0; i < kPoints; ++i) {
    const double t = double(i) / kPoints;
    // Sub-point jitter from a fixed sequence, as a tablet reports it.
    const double jitter = std::sin(i * 12.9898) * 0.3;
    points.append(QPointF(40 + 520 * t + jitter, 400 + 120 * std::sin(t * 6 * M_PI) + 30 * std::sin(t * 41 * M_PI)));
  }
  return points;
}

int storedPoints(EditorDocument& doc, int id) {
  QMutexLocker lock(&doc.engineMutex());
  return id > 0 ? kx_annot_ink_stroke(doc.handle(), 0, id, 0, nullptr, 0) : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("21")).toInt());
  initEngineOnce();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("page.pdf"));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(onePage()) < 0)
    return 1;
  out.close();
  const QList<QPointF> points = stroke();
  std::vector<KxPoint> raw;
  for (const QPointF& p : points)
    raw.push_back(KxPoint{float(p.x()), float(p.y())});
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return 1;
  std::fprintf(stderr, "one stroke of %d points, %d runs\n", kPoints, runs);
  std::printf("what\tms\tpoints\n");
  QList<double> created, bare;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    const int id = doc.annots()->createInk(0, {points}, Qt::blue, 2, 1);
    created.append(double(timer.nsecsElapsed()) / 1e6);
    std::printf("createInk\t%.2f\t%d\n", created.last(), storedPoints(doc, id));
    doc.undo();
    {
      QMutexLocker lock(&doc.engineMutex());
      KxDocument* engine = doc.handle();
      timer.restart();
      kx_doc_begin_op(engine, "bare");
      const int bareId = kx_annot_create(engine, 0, KX_ANNOT_INK);
      kx_annot_ink_add_stroke(engine, 0, bareId, raw.data(), int(raw.size()));
      kx_annot_update(engine, 0, bareId, 0);
      kx_doc_end_op(engine);
      bare.append(double(timer.nsecsElapsed()) / 1e6);
      std::printf("engine, whole stroke\t%.2f\t%d\n", bare.last(),
                  kx_annot_ink_stroke(engine, 0, bareId, 0, nullptr, 0));
    }
    doc.undo();
    std::fflush(stdout);
  }
  std::fprintf(stderr, "ms: createInk median %.2f p95 %.2f; engine with the whole stroke median %.2f p95 %.2f\n",
               harness::percentile(created, 0.5), harness::percentile(created, 0.95), harness::percentile(bare, 0.5),
               harness::percentile(bare, 0.95));
  return 0;
}
