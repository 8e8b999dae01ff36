// Annotation press harness (not a test): a page of 10,000 squares in the page
// view, pressed and released with the select tool where the annotations lie
// and between them. Each press is timed on the GUI thread from the mouse
// event to the end of its handling (the hit test, the selection's property
// read, the start of a move); beside it the document's hit test and property
// read alone at the same points.
//
// Usage: annot_press_bench [--annots 10000] [--presses 400]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/annot_press_bench > annot_press.tsv

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "harness_figures.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

using harness::option;
using harness::percentile;
using harness::spin;

constexpr QSize kWindow(1280, 800);

// One 612 x 792 page whose squares are 20 x 20 points on a 24-point grid,
// repeated over the page (later ones on top), each with the properties the
// interface reads.
QByteArray pageOfSquares(int count) {
  QByteArray annots;
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", {}};
  for (int i = 0; i < count; ++i) {
    const int x = 10 + i % 24 * 24;
    const int y = 10 + i / 24 % 32 * 24;
    annots += QByteArray::number(4 + i) + " 0 R ";
    objects.append("<< /Type /Annot /Subtype /Square /Rect [" + QByteArray::number(x) + ' ' + QByteArray::number(y) +
                   ' ' + QByteArray::number(x + 20) + ' ' + QByteArray::number(y + 20) +
                   "] /C [1 0 0] /CA 0.5 /F 4 /BS << /W 2 >> /T (Kim) /Contents (note " + QByteArray::number(i) +
                   ") >>");
  }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
  return pdfFromObjects(objects);
}

void row(const QByteArray& name, double value, const char* goal) {
  std::printf("%s\t%.3f\t%s\n", name.constData(), value, goal);
  std::fflush(stdout);
}

void send(QWindow& window, QEvent::Type type, const QPointF& at) {
  QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  initEngineOnce();
  const int count = option("--annots", QStringLiteral("10000")).toInt();
  const int presses = option("--presses", QStringLiteral("400")).toInt();
  QTemporaryDir dir;
  const QString path = writeFile(QDir(dir.path()), QStringLiteral("squares.pdf"), pageOfSquares(count));
  EditorDocument document;
  if (path.isEmpty() || document.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "no document\n");
    return 1;
  }
  QQuickWindow window;
  window.resize(kWindow);
  auto* view = new PdfView(window.contentItem());
  view->setSize(QSizeF(kWindow));
  view->setZoomMode(2);  // the whole page in view
  view->setDocument(&document);
  window.show();
  spin([&] { return window.isExposed(); }, 10000);
  spin([&] { return view->renderComplete(); }, 60000);

  // Points over the page: on squares and in the gaps between them.
  QRandomGenerator random(54);
  const QRectF box = document.pageBox(0);
  QList<QPointF> points;
  for (int i = 0; i < presses; ++i)
    points << QPointF(box.left() + random.bounded(box.width()), box.top() + random.bounded(box.height()));

  QList<double> hitMs;
  int hits = 0;
  QElapsedTimer clock;
  for (const QPointF& point : std::as_const(points)) {
    clock.start();
    hits += document.annots()->annotAt(0, point) > 0 ? 1 : 0;
    hitMs << double(clock.nsecsElapsed()) / 1e6;
  }

  // The property read a selection makes, for the annotations hit.
  QList<double> infoMs;
  for (const QPointF& point : std::as_const(points)) {
    const int id = document.annots()->annotAt(0, point);
    if (id <= 0)
      continue;
    clock.start();
    document.annots()->annotInfo(0, id);
    infoMs << double(clock.nsecsElapsed()) / 1e6;
  }

  QList<double> pressMs;
  int selected = 0;
  for (const QPointF& point : std::as_const(points)) {
    const QPointF at = view->pageToView(0, point);
    clock.start();
    send(window, QEvent::MouseButtonPress, at);
    pressMs << double(clock.nsecsElapsed()) / 1e6;
    selected += view->selectedAnnotId() > 0 ? 1 : 0;
    // Random points lie apart, so no press counts as a double click.
    send(window, QEvent::MouseButtonRelease, at);
    QCoreApplication::processEvents();
  }

  std::printf("measure\tvalue\tgoal\n");
  row("annots", count, "");
  row("presses", presses, "");
  row("annotAt_hits", hits, "");
  row("annotAt_p50_ms", percentile(hitMs, 0.5), "");
  row("annotAt_p95_ms", percentile(hitMs, 0.95), "<= 5");
  row("annotAt_max_ms", percentile(hitMs, 1.0), "");
  row("annotInfo_p50_ms", percentile(infoMs, 0.5), "");
  row("annotInfo_p95_ms", percentile(infoMs, 0.95), "");
  row("press_selected", selected, "");
  row("press_p50_ms", percentile(pressMs, 0.5), "");
  row("press_p95_ms", percentile(pressMs, 0.95), "<= 5");
  row("press_max_ms", percentile(pressMs, 1.0), "");
  std::fprintf(stderr, "%d annotations: annotAt p50 %.3f p95 %.3f ms (%d hits); press p50 %.3f p95 %.3f ms\n", count,
               percentile(hitMs, 0.5), percentile(hitMs, 0.95), hits, percentile(pressMs, 0.5),
               percentile(pressMs, 0.95));
  delete view;
  RenderQueue::instance()->forgetDocument(document.docId());
  return 0;
}
