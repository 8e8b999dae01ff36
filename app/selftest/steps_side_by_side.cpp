/*
 * Makes a second document and checks that it can be viewed beside the first. One step creates a
 * blank one-page PDF, returns to tab 0 and opens the side view; the next polls until that view has
 * drawn, then checks, photographs and empties it. The second step depends on the tabs and the view
 * that the first one left open.
 */
#include <QElapsedTimer>
#include <QLocale>
#include <QQuickItem>
#include <QUrl>
#include <memory>

#include "editor/editor_document.h"
#include "shell/app_controller.h"
#include "steps_ai.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kSideOpenMs = 1500;
constexpr int kSidePollMs = 100;
// The side view draws its pages on the render pool, slow under asan.
constexpr int kSideRenderMs = 5000;
constexpr int kAfterCloseMs = 300;
constexpr double kMinSideWidth = 200;

// Whether the document is open in a tab and is not the current one.
bool isOtherOpenDocument(const AppController* app, const EditorDocument* document) {
  if (!app || !document || document == app->current())
    return false;
  for (int i = 0; i < app->count(); ++i)
    if (app->documentAt(i) == document)
      return true;
  return false;
}

}  // namespace

void appendBlankAndSideBySide(Runner& run, SharedRecords&) {
  run.addStep([&run] {
    const int before = run.app ? run.app->count() : 0;
    const bool made = run.app && run.app->createBlankPdf(QUrl::fromLocalFile(run.outDir + "/blank.pdf"), 1, false);
    const int after = run.app ? run.app->count() : 0;
    EditorDocument* current = run.app ? run.app->current() : nullptr;
    run.check(made && after == before + 1 && current && current->pageCount() == 1,
              QStringLiteral("new blank document (tabs %1 -> %2)").arg(before).arg(after));
    // Leaves the blank document open but no longer current when other tabs exist, which is what
    // isOtherOpenDocument later asks of the side view's document.
    if (run.app)
      run.app->setCurrentIndex(0);
    if (QObject* root = run.root())
      QMetaObject::invokeMethod(root, "openSideBySide");
    return kSideOpenMs;
  });
  // Shared so that repeated runs of the step read one clock. It starts on the step's first run,
  // not when the step is added.
  auto clock = std::make_shared<QElapsedTimer>();
  run.addStep([&run, clock] {
    auto* side = qobject_cast<PdfView*>(run.findItem("objectName", QStringLiteral("sideView"), true));
    if (!clock->isValid())
      clock->start();
    const bool drawn = side && side->isVisible() && side->renderComplete();
    // After 5000 ms the step stops polling and goes on with drawn false, so a slow view ends in a
    // failed check.
    if (!drawn && clock->elapsed() < kSideRenderMs)
      return -kSidePollMs;
    const bool shown = side && side->isVisible() && side->width() > kMinSideWidth;
    const bool other = side && isOtherOpenDocument(run.app, side->document());
    const QString width = side ? QString::number(side->width(), 'g', QLocale::FloatingPointShortest) : QStringLiteral("-1");
    // The label names one cause at a time: a view that is hidden or too narrow shows just its
    // width, and a wrong document comes before unfinished drawing.
    QString label = QStringLiteral("side by side view (w=%1)").arg(width);
    if (shown && !other)
      label += QStringLiteral(": no other open document in it");
    else if (shown && !drawn)
      label += QStringLiteral(": pages not drawn within %1 ms").arg(kSideRenderMs);
    run.check(shown && other && drawn, label);
    run.shot(QStringLiteral("34_side_by_side"));
    if (QObject* root = run.root())
      root->setProperty("sideDoc", QVariant::fromValue<QObject*>(nullptr));
    return kAfterCloseMs;
  });
}

}  // namespace SelfTest
