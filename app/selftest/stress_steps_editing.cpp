// The stress run's editing steps: zooming and scrolling while comments
// are drawn, 200 edits undone and redone, saves while the view renders.

#include <QColor>
#include <QDir>
#include <QRandomGenerator>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "kxengine.h"
#include "stress_run.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// A random number below n, from the top bits of the next value.
int randomBelow(quint32 n) { return int((quint64(QRandomGenerator::global()->generate()) * n) >> 32); }

int clampedPage(const EditorDocument* document, const PdfView* view) {
  const int page = view ? view->currentPage() : 0;
  return std::clamp(page, 0, std::max(document->pageCount() - 1, 0));
}

}  // namespace

void Stress::zoomEdit() {
  EditorDocument* document = open(copyFixture(docPath, QStringLiteral("zoomedit.pdf")));
  check(document != nullptr, QStringLiteral("zoom/edit document opens"));
  if (!document)
    return;
  const int before = annotationCount(document);
  int created = 0;
  for (int n = 0; n < 150; ++n) {
    PdfView* shown = view();
    if (shown) {
      shown->zoomTo(0.4 + 0.1 * randomBelow(36), n % 2 == 0);
      const int dx = randomBelow(200) - 100;
      const int dy = randomBelow(1200) - 400;
      shown->scrollBy(dx, dy, n % 3 == 0);
    }
    if (n % 3 == 0) {
      const int page = clampedPage(document, shown);
      const double x = 40 + randomBelow(300);
      const double y = 60 + randomBelow(500);
      const QString kind = n % 2 == 1 ? QStringLiteral("square") : QStringLiteral("circle");
      if (document->annots()->createShape(page, kind, {x, y}, {x + 40, y + 30}, QColor(Qt::red),
                                          QColor(Qt::transparent), 1.5f, 1.0f) > 0)
        ++created;
    }
    if (n % 10 == 0) {
      const int page = clampedPage(document, shown);
      const QList<QList<QPointF>> strokes{{{50, 50}, {80, 90}, {120, 60}}};
      if (document->annots()->createInk(page, strokes, QColor(Qt::blue), 2.0f, 1.0f) > 0)
        ++created;
    }
    pauseMs(4 + int(QRandomGenerator::global()->generate() >> 28));
  }
  check(annotationCount(document) == before + created,
        QStringLiteral("zoom/scroll while editing: %1 annotations created").arg(created));
  int undone = 0;
  while (document->canUndo() && undone < 1000) {
    document->undo();
    if (++undone % 10 == 0)
      pauseMs(5);
  }
  check(annotationCount(document) == before, QStringLiteral("all %1 edits undone (%2 steps)").arg(created).arg(undone));
  waitUntil([this] { return viewRendered(); }, 15000);
  close(document);
}

void Stress::undoRedo() {
  EditorDocument* document = open(copyFixture(docPath, QStringLiteral("undo200.pdf")));
  check(document != nullptr, QStringLiteral("undo/redo document opens"));
  if (!document)
    return;
  DocumentAnnotations* annots = document->annots();
  const int before = annotationCount(document);
  const int pages = std::max(document->pageCount(), 1);
  int made = 0;
  for (int j = 0; j < 200; ++j) {
    const double x = (j % 10) * 45 + 30;
    const double y = (j / 10) * 30 + 40;
    const int page = j % pages;
    int id = -1;
    switch (j % 4) {
      case 0:
        id = annots->createNote(page, {x, y}, QStringLiteral("메모 %1").arg(j), QColor(Qt::yellow));
        break;
      case 1:
        id = annots->createShape(page, QStringLiteral("line"), {x, y}, {x + 30, y + 10}, QColor(Qt::darkGreen),
                                 QColor(Qt::transparent), 1.0f, 1.0f);
        break;
      case 2:
        id = annots->createFreeText(page, QRectF(x, y, 80, 20), QStringLiteral("글상자 %1").arg(j), 9, QColor(Qt::black));
        break;
      default:
        id = annots->createMarkup(page, QStringLiteral("highlight"), {QRectF(x, y, 60, 12)}, QColor(Qt::yellow), 0.5f);
        break;
    }
    if (j % 25 == 0)
      pauseMs(5);
    if (id > 0)
      ++made;
  }
  check(made == 200 && annotationCount(document) == before + 200,
        QStringLiteral("200 edits made (%1 succeeded)").arg(made));

  QElapsedTimer took;
  took.start();
  int undone = 0;
  for (; undone < 200 && document->canUndo(); ++undone) {
    document->undo();
    if (undone % 20 == 0)
      pauseMs(2);
  }
  check(undone == 200 && annotationCount(document) == before, QStringLiteral("200 undo steps in %1 ms").arg(took.elapsed()));
  took.restart();
  int redone = 0;
  for (; redone < 200 && document->canRedo(); ++redone) {
    document->redo();
    if (redone % 20 == 0)
      pauseMs(2);
  }
  check(redone == 200 && annotationCount(document) == before + 200,
        QStringLiteral("200 redo steps in %1 ms").arg(took.elapsed()));

  for (int i = 0; i < 100; ++i)
    document->undo();
  annots->createNote(0, {10, 10}, QStringLiteral("new branch"), QColor(Qt::cyan));
  check(!document->canRedo() && annotationCount(document) == before + 101,
        QStringLiteral("a new edit after 100 undos drops the redo branch"));
  close(document);
}

void Stress::saveRender() {
  EditorDocument* document = open(copyFixture(docPath, QStringLiteral("saverender.pdf")));
  check(document != nullptr, QStringLiteral("save/render document opens"));
  if (!document)
    return;
  bool allSaved = true;
  for (int n = 0; n < 12; ++n) {
    const double offset = 100 + 5 * n;
    if (PdfView* shown = view()) {
      shown->zoomTo(1.5 + n % 4, false);
      shown->scrollBy(0, 700, false);
    }
    document->annots()->createShape(n % std::max(document->pageCount(), 1), QStringLiteral("square"), {100, offset},
                                    {160, offset + 40}, QColor(Qt::magenta), QColor(Qt::transparent), 1.0f, 1.0f);
    pauseMs(3);
    bool saved = false;
    QString error;
    switch (n % 3) {
      case 0:
        saved = document->save();
        error = document->lastError();
        break;
      case 1:
        saved = document->saveAs(QDir(workDir).filePath(QStringLiteral("saverender_copy%1.pdf").arg(n)), {}, &error);
        break;
      default:
        saved = document->saveAs(document->filePath(), {}, &error);
        break;
    }
    if (!saved)
      line(QStringLiteral("  save %1 failed: %2").arg(n).arg(error));
    allSaved = allSaved && saved;
  }
  check(allSaved, QStringLiteral("%1 saves while rendering").arg(12));
  check(waitUntil([this] { return viewRendered(); }, 20000), QStringLiteral("view renders completely after the saves"));

  KxDocument* handle = nullptr;
  const bool reopened =
      kx_open(QDir::toNativeSeparators(document->filePath()).toUtf8().constData(), nullptr, &handle) == 0 && handle;
  check(reopened && kx_doc_page_count(handle) == document->pageCount(),
        QStringLiteral("saved file reopens with %1 pages").arg(document->pageCount()));
  close(document);
  if (handle)
    kx_close(handle);
}

}  // namespace SelfTest
