/*
 * Drives the command palette through a chain of steps in which one step opens it with a query, the
 * next presses Enter or clicks a row, and the one after checks the view and opens the next query.
 * The checks therefore belong to actions of earlier steps, and the steps can't be reordered on
 * their own. The last step asks for top hits and compares their wording.
 */
#include "steps_palette.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "shared_lookups.h"
#include "steps_short.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// These are the numbers PdfView takes and returns for its zoom modes, so they must stay in step
// with the view.
constexpr int kFreeZoom = 0;
constexpr int kFitWidth = 1;
constexpr int kFitPage = 2;
// ":7" goes to the seventh page.
constexpr int kJumpPage = 6;

constexpr int kFitWidthMs = 400;
constexpr int kFocusMs = 600;
constexpr int kPageMs = 400;
constexpr int kFitPageMs = 500;
constexpr int kSearchWordsMs = 50;

// Opens the palette with the query; "[FAIL] palette exists" without one.
void openPalette(Runner& run, const QString& query) {
  QObject* root = run.root();
  QObject* palette = root ? root->findChild<QObject*>(QStringLiteral("palette")) : nullptr;
  if (!palette) {
    run.check(false, QStringLiteral("palette exists"));
    return;
  }
  // Called by name with the query wrapped in a QVariant, the type that untyped parameters of a QML
  // function have.
  QMetaObject::invokeMethod(palette, "openPalette", Q_ARG(QVariant, QVariant(query)));
}

// Without a view the result is -1, which equals none of the modes, so the checks fail.
int zoomMode(Runner& run) {
  PdfView* view = run.view();
  return view ? view->zoomMode() : -1;
}

// The view in free zoom, so that the command the palette runs is what
// changes the mode.
void freeZoom(Runner& run) {
  if (PdfView* view = run.view())
    view->setZoomMode(kFreeZoom);
}

Runner::StepBody fitWidthStep(Runner& run) {
  return [&run] {
    freeZoom(run);
    openPalette(run, QStringLiteral("너비에 맞추기"));
    return kFitWidthMs;
  };
}

// Which item has the focus is written first: when Enter misses the
// palette's field, the zoom check after it fails and this line says why.
Runner::StepBody focusStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("29_palette_before_enter"));
    QQuickWindow* window = run.window();
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    run.log(QStringLiteral("focus: %1")
                .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none")));
    run.key(Qt::Key_Return);
    return kFocusMs;
  };
}

// Judges the Enter sent by focusStep, then opens ":7"; the page reached is checked in fitPageStep,
// after the Return step between them.
Runner::StepBody pageStep(Runner& run) {
  return [&run] {
    const int mode = zoomMode(run);
    run.check(mode == kFitWidth, QStringLiteral("palette: Enter runs command (zoomMode=%1)").arg(mode));
    openPalette(run, QStringLiteral(":7"));
    return kPageMs;
  };
}

Runner::StepBody fitPageStep(Runner& run) {
  return [&run] {
    PdfView* view = run.view();
    const int page = view ? view->currentPage() : -1;
    // The view counts from 0: index 6 is shown as 7, and a missing view as 0.
    run.check(page == kJumpPage, QStringLiteral("palette: go to page 7 (current=%1)").arg(page + 1));
    freeZoom(run);
    openPalette(run, QStringLiteral("페이지에 맞추기"));
    return kFitPageMs;
  };
}

Runner::StepBody searchWordsStep(Runner& run) {
  return [&run] {
    const int mode = zoomMode(run);
    run.check(mode == kFitPage, QStringLiteral("palette: click runs command (zoomMode=%1)").arg(mode));
    QObject* root = run.root();
    if (!root || !root->findChild<QObject*>(QStringLiteral("palette")))
      run.check(false, QStringLiteral("palette exists"));
    const QString initials = paletteTopHit(root, QStringLiteral("ㅎㅊ"));
    const QString password = paletteTopHit(root, QStringLiteral("비번"));
    const QString merge = paletteTopHit(root, QStringLiteral("병합"));
    // ㅎ and ㅊ are the first consonants of 합 and 치; 비번 and 병합 are other words for what the commands
    // call 암호 and 합치기.
    run.check(initials.contains(QStringLiteral("합치")) && password.contains(QStringLiteral("암호")) &&
                  merge.contains(QStringLiteral("합치")),
              QStringLiteral("palette initials/synonyms: ㅎㅊ→%1, 비번→%2, 병합→%3").arg(initials, password, merge));
    return kSearchWordsMs;
  };
}

}  // namespace

void appendPaletteSteps(Runner& run, SharedRecords&) {
  run.addStep(fitWidthStep(run));
  run.addStep(focusStep(run));
  run.addStep(pageStep(run));
  run.addStep(paletteReturnStep(run));
  run.addStep(fitPageStep(run));
  run.addStep(paletteRowClickStep(run));
  run.addStep(searchWordsStep(run));
}

}  // namespace SelfTest
