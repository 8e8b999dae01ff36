// The seal on a signature line replaced: a blank document (269) gets a name
// line ending in "(인)" with a seal baked over it (270); the area eraser
// wipes the seal and the mark but keeps the name (271–273), and the bar over
// the spot types "(인)" again at the old size, centred (274–275).

#include "steps_stamp_swap.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QUrl>
#include <cmath>

#include "annotations/document_annotations.h"
#include "images/stamp_images.h"
#include "page_probes.h"
#include "pages/document_pages.h"
#include "run_folder.h"
#include "seal_spots.h"
#include "shell/app_controller.h"
#include "stamp_swap_state.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// The pauses are in milliseconds: a step returns its own, and the next step then looks at what
// this one set going.
constexpr int kAfterBlankMs = 1200;
constexpr int kAfterLineMs = 700;
constexpr int kAfterShotMs = 50;
constexpr int kAfterEraseMs = 600;
constexpr int kAfterErasedMs = 500;
constexpr int kAfterTypingMs = 400;
constexpr int kAfterTypedMs = 300;
constexpr double kLineSize = 14;
constexpr double kSpotMargin = 3;
constexpr double kSpotZoom = 1.5;
// The spot sits this far below the top of the view.
constexpr double kSpotBelowTop = 150;
// Around the 14 points of kLineSize, 13.5 and 14.5 pass, 13 and 15 do not.
constexpr double kSizeTolerance = 0.6;
constexpr double kCentreToleranceX = 4;
constexpr double kCentreToleranceY = 6;
constexpr int kPaperChannel = 245;

const QString kFileName = QStringLiteral("stamp-swap.pdf");
const QPointF kLineOrigin(250, 400);

QString sampleLine() { return QStringLiteral("성명: ") + kFirstSealName + QStringLiteral("     ") + kMark; }

// The chain of 270, each link only after the one before it; empty when all
// held, else the link that failed.
QString drawOldSeal(EditorDocument& doc, QRectF& spot) {
  // The line is inserted first because the search below finds the mark in the page's text, and the
  // seal is placed from where it was found.
  const bool written = doc.insertText(0, kLineOrigin, sampleLine(), kLineSize, Qt::black, QStringLiteral("malgun"));
  const QList<PageSearchHit> hits = doc.textPages().searchPage(0, kMark);
  const QRectF box = hits.isEmpty() ? QRectF() : unionOf(hits.first().rects);
  const QRectF square = sealSquareAround(box, 46, -22, -24);
  // Set even when a link fails. It covers the mark and the seal with 3 points to spare on each
  // side: a union of 40 x 46 becomes 46 x 52. All later steps aim at this rectangle.
  spot = box.united(square).adjusted(-kSpotMargin, -kSpotMargin, kSpotMargin, kSpotMargin);
  if (!written)
    return QStringLiteral("line not written");
  if (box.isEmpty())
    return QStringLiteral("no ") + kMark;
  if (doc.annots()->createImage(0, square, sealImage(kFirstSealName, 0, QString()), kSealLabel) < 0)
    return QStringLiteral("seal not placed");
  // Baking turns the seal into page content, so the eraser has to clear the page itself, and page
  // 0 is left without annotations, which afterErasing() counts on.
  if (!doc.annots()->flattenAnnotations())
    return QStringLiteral("not flattened");
  // Index 1 is the second page. Nothing in the erasing part uses it; sealOnTurnedPage() needs it
  // turned.
  if (!doc.pages()->rotatePages({1}, 90))
    return QStringLiteral("page 2 not turned");
  return QString();
}

bool visibleItem(Runner& run, const char* name) {
  return run.findItem("objectName", QString::fromLatin1(name)) != nullptr;
}

int blankDocument(Runner& run, StampSwap& swap) {
  // A file of that name that cannot go (a link) is never written through.
  const bool cleared = removeFromRunFolder(run.outDir, kFileName);
  const QString path = outFile(run, kFileName);
  // Two pages: the first for the signature line, the second to be turned. If the old file could
  // not be removed, nothing is created.
  const bool made = cleared && run.app && run.app->createBlankPdf(QUrl::fromLocalFile(path), 2, false);
  EditorDocument* current = made ? run.app->current() : nullptr;
  // Accepted only if the current document really is the new file; another open document would
  // otherwise be drawn on and erased. Left null, it makes each later step fail by itself.
  swap.document = current && QFileInfo(current->filePath()) == QFileInfo(path) ? current : nullptr;
  run.check(!swap.document.isNull(), QStringLiteral("stamp swap: blank document"));
  return kAfterBlankMs;
}

int oldSealLine(Runner& run, StampSwap& swap, EditorDocument& doc) {
  const QString failed = drawOldSeal(doc, swap.spot);
  run.check(failed.isEmpty() && doc.pageText(0).contains(kMark),
            QStringLiteral("stamp swap: old seal line (%1)").arg(failed));
  if (PdfView* view = run.view()) {
    view->zoomTo(kSpotZoom, false);
    // With the spot's top at 370 the page is shown from 220, which leaves the spot within reach of
    // the drag in eraseSpot().
    view->goToPage(0, swap.spot.top() - kSpotBelowTop, false);
  }
  // Chosen here, a step ahead, so that the drag in eraseSpot() wipes the area.
  chooseTool(run, QStringLiteral("edit"), QStringLiteral("erase"));
  return kAfterLineMs;
}

int eraseSpot(Runner& run, StampSwap& swap, EditorDocument&) {
  PdfView* view = run.view();
  run.drag(pageToWindow(view, swap.spot.topLeft()), pageToWindow(view, swap.spot.bottomRight()));
  return kAfterEraseMs;
}

int afterErasing(Runner& run, StampSwap& swap, EditorDocument& doc) {
  const QString text = doc.pageText(0);
  run.check(!text.contains(kMark) && text.contains(kFirstSealName),
            QStringLiteral("stamp swap: '(인)' erased, the name kept"));
  // One sample at the middle of the spot. All three channels must exceed 245, so a pale red rest
  // with low green or blue fails.
  const QColor centre = doc.colorAt(0, swap.spot.center());
  run.check(centre.isValid() && centre.red() > kPaperChannel && centre.green() > kPaperChannel &&
                centre.blue() > kPaperChannel,
            QStringLiteral("stamp swap: seal erased (%1)").arg(centre.name()));
  // The old seal was baked in, so any annotation found now was left by the erasing.
  const qsizetype marks = Runner::annotsOnPage(&doc, 0).size();
  run.check(marks == 0, QStringLiteral("stamp swap: no redaction mark left (%1)").arg(marks));
  run.check(visibleItem(run, "eraseNextBar"), QStringLiteral("stamp swap: next-step bar shown"));
  // Taken before the click, while the bar still stands over the erased spot.
  run.shot(QStringLiteral("41_stamp_swap_erased"));
  QQuickItem* addText = run.findItem("objectName", QStringLiteral("eraseAddText"));
  run.check(addText != nullptr, QStringLiteral("stamp swap: '(인) 글자 넣기' button"));
  if (addText)
    run.click(addText->mapToScene(QPointF(addText->width() / 2, addText->height() / 2)));
  return kAfterErasedMs;
}

int typingMark(Runner& run, StampSwap&, EditorDocument&) {
  run.shot(QStringLiteral("41b_stamp_swap_typing"));
  const QQuickItem* panel = run.findItem("objectName", QStringLiteral("propertiesPanel"), true);
  const PdfView* view = run.view();
  // Without a view the size is 0, which is 14 away from the wanted size and fails.
  const double size = view ? view->inputFontSize() : 0;
  run.check(panel && panel->isVisible() && std::abs(size - kLineSize) < kSizeTolerance,
            QStringLiteral("stamp swap: '(인)' box with the panel, at the old size (%1 pt)").arg(size, 0, 'g'));
  // Return ends the typing; markTypedAgain() then looks for the mark in the page's text.
  run.key(Qt::Key_Return);
  return kAfterTypingMs;
}

int markTypedAgain(Runner& run, StampSwap& swap, EditorDocument& doc) {
  run.check(doc.pageText(0).contains(kMark), QStringLiteral("stamp swap: '(인)' typed again"));
  QRectF box;
  // All hits are joined, so a second mark elsewhere on the page would pull the centre away and
  // fail the check.
  for (const PageSearchHit& hit : doc.textPages().searchPage(0, kMark))
    box = box.united(unionOf(hit.rects));
  const QPointF typed = box.center();
  const QPointF spot = swap.spot.center();
  // For a spot centred at (300, 400), a mark centred at (297, 405) passes and one at (295, 400)
  // does not.
  run.check(!box.isEmpty() && std::abs(typed.x() - spot.x()) < kCentreToleranceX &&
                std::abs(typed.y() - spot.y()) < kCentreToleranceY,
            QStringLiteral("stamp swap: '(인)' centred in the spot (%1,%2 vs %3,%4)")
                .arg(typed.x(), 0, 'f', 1)
                .arg(typed.y(), 0, 'f', 1)
                .arg(spot.x(), 0, 'f', 1)
                .arg(spot.y(), 0, 'f', 1));
  run.check(visibleItem(run, "eraseAddStamp") && !visibleItem(run, "eraseAddText"),
            QStringLiteral("stamp swap: bar now offers only the seal"));
  return kAfterTypedMs;
}

}  // namespace

// The document is tested when the step runs, not when it is added, since blankDocument() fills it
// in only later. The label serves the missing-document failure alone; the body makes its own
// checks. A body's negative return is passed on, so it may poll. The state is captured as a shared
// pointer and lives as long as the steps do.
void addSwapStep(Runner& run, const SwapState& state, const QString& what, int afterMs, SwapBody body) {
  run.addStep([&run, state, what, afterMs, body = std::move(body)] {
    if (state->document.isNull()) {
      run.check(false, what + QStringLiteral(" (no document)"));
      return afterMs;
    }
    return body(run, *state, *state->document);
  });
}

void addSwapShot(Runner& run, const SwapState& state, const QString& name, int afterMs) {
  addSwapStep(run, state, QStringLiteral("stamp swap: screenshot ") + name, afterMs,
              [name, afterMs](Runner& run, StampSwap&, EditorDocument&) {
                // Name and pause are captured by value because this runs long after addSwapShot()
                // has returned.
                run.shot(name);
                return afterMs;
              });
}

void appendSwapErase(Runner& run, const SwapState& state) {
  // Added directly: through addSwapStep() it would fail for want of the document it is about to
  // make.
  run.addStep([&run, state] { return blankDocument(run, *state); });
  addSwapStep(run, state, QStringLiteral("stamp swap: old seal line"), kAfterLineMs, oldSealLine);
  addSwapShot(run, state, QStringLiteral("40_stamp_swap_before"), kAfterShotMs);
  addSwapStep(run, state, QStringLiteral("stamp swap: erase the spot"), kAfterEraseMs, eraseSpot);
  addSwapStep(run, state, QStringLiteral("stamp swap: after erasing"), kAfterErasedMs, afterErasing);
  addSwapStep(run, state, QStringLiteral("stamp swap: typing '(인)'"), kAfterTypingMs, typingMark);
  addSwapStep(run, state, QStringLiteral("stamp swap: '(인)' typed again"), kAfterTypedMs, markTypedAgain);
}

void appendStampSwapSteps(Runner& run, SharedRecords&) {
  // One state for all three parts, 7 + 9 + 5 = 21 steps. The seal part needs the spot erased by
  // the first, and the last goes on in the same document, so their order is fixed.
  const SwapState state = std::make_shared<StampSwap>();
  appendSwapErase(run, state);
  appendSwapSeal(run, state);
  appendSwapSurroundings(run, state);
}

}  // namespace SelfTest
