// Short steps that the comment, page-label, signing, comparison and
// palette groups place among their own.

#include <QQuickItem>

#include "page_probes.h"
#include "shell/app_controller.h"
#include "steps_short.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kVertexClickMs = 550;
constexpr int kPageLabelBoxMs = 700;
constexpr int kSealShotMs = 300;
constexpr int kSignedShotMs = 50;
constexpr int kCompareShotMs = 500;
constexpr int kPaletteReturnMs = 900;
constexpr int kPaletteClickMs = 700;
// The palette's field takes the top of its content; the first row's
// middle lies this far below the content's top.
constexpr qreal kPaletteFirstRowY = 82;
// Typing "1" in the page box goes to the page labelled "1", page index 2
// of the labelled document the group made.
constexpr int kLabelOnePage = 2;

void showThumbnails(Runner& run) {
  if (QObject* root = run.root())
    root->setProperty("leftPanel", QStringLiteral("thumbs"));
}

// Finds the object at any depth below the root. A missing one is passed over without a failed
// check, so callers learn nothing from it.
void closeNamed(Runner& run, const QString& objectName) {
  QObject* root = run.root();
  if (QObject* object = root ? root->findChild<QObject*>(objectName) : nullptr)
    QMetaObject::invokeMethod(object, "close");
}

}  // namespace

void appendAreaVertexClicks(Runner& run) {
  // Corners of a 90 by 60 rectangle in page coordinates; their order is the order of the clicks.
  const QPointF vertices[] = {{240, 200}, {330, 200}, {330, 260}, {240, 260}};
  for (const QPointF vertex : vertices) {
    // The vertex is copied because the array ends with this function. Its window position is
    // worked out when the step runs, so it follows the scroll and zoom of that moment.
    run.addStep([&run, vertex] {
      if (PdfView* view = run.view())
        run.click(pageToWindow(view, vertex));
      return kVertexClickMs;
    });
  }
}

Runner::StepBody pageLabelBoxStep(Runner& run) {
  return [&run] {
    PdfView* view = run.view();
    // Page indexes start at 0 and the message adds 1: the expected index 2 reads "page 3", and a
    // missing view (-1) reads "page 0" and fails.
    const int page = view ? view->currentPage() : -1;
    run.check(page == kLabelOnePage, QStringLiteral("UI: typing label '1' in the page box -> page %1").arg(page + 1));
    QObject* root = run.root();
    // The dialog is taken from a property of the root, which gives null until it is loaded;
    // opening is then skipped without a failed check.
    if (QObject* dialog = root ? root->property("pageLabelsDialog").value<QObject*>() : nullptr)
      QMetaObject::invokeMethod(dialog, "openFor");
    return kPageLabelBoxMs;
  };
}

Runner::StepBody sealDialogShotStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("33_seal_dialog"));
    closeNamed(run, QStringLiteral("sealAllDialog"));
    return kSealShotMs;
  };
}

Runner::StepBody signedShotStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("13_signed"));
    showThumbnails(run);
    return kSignedShotMs;
  };
}

Runner::StepBody compareShotStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("14_compare"));
    if (run.app) {
      run.app->clearCompare();
      // The index is asked for after the comparison is cleared, so it is the tab current at that
      // point that closes.
      run.app->closeDocument(run.app->currentIndex(), true);
    }
    showThumbnails(run);
    return kCompareShotMs;
  };
}

Runner::StepBody paletteReturnStep(Runner& run) {
  return [&run] {
    run.key(Qt::Key_Return);
    return kPaletteReturnMs;
  };
}

Runner::StepBody paletteRowClickStep(Runner& run) {
  return [&run] {
    QObject* root = run.root();
    QObject* palette = root ? root->findChild<QObject*>(QStringLiteral("palette")) : nullptr;
    auto* content = palette ? palette->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content) {
      // Without the content there is no place to click, so the failure is reported here and the
      // run goes on after the usual pause.
      run.check(false, QStringLiteral("palette: content item"));
      return kPaletteClickMs;
    }
    // The point is local to the content and must become a window position. For a content 600 wide
    // at (200, 100), the local point (300, 82) becomes (500, 182), if nothing is scaled.
    run.click(content->mapToScene(QPointF(content->width() / 2, kPaletteFirstRowY)));
    return kPaletteClickMs;
  };
}

}  // namespace SelfTest
