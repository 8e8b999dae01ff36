/*
 * Small helpers that large-text steps are built from: they look the document, view or item up
 * through the Runner at the moment of use and give null, 0 or a failed check when it is missing.
 */
#include "text_big_step_tools.h"

#include <QQuickItem>

#include "early_step_tools.h"
#include "page_probes.h"
#include "runner.h"
#include "view/pdf_view.h"

namespace SelfTest {

EditorDocument* documentOrFail(Runner& run, const QString& label) {
  EditorDocument* document = run.view() ? currentDocument(run) : nullptr;
  if (!document)
    run.check(false, label + QStringLiteral(" (no document)"));
  return document;
}

// The body refers to run and does not copy it, so run must outlive the step. The delay is returned
// without a document too, which keeps the sequence's timing.
Runner::StepBody quietStep(Runner& run, std::function<void(PdfView&)> act, int delayMs) {
  return [&run, act = std::move(act), delayMs] {
    if (currentDocument(run) && run.view())
      act(*run.view());
    return delayMs;
  };
}

QQuickItem* visibleWithText(Runner& run, const QString& text) { return run.findItem("text", text); }

QQuickItem* editorBox(Runner& run) {
  PdfView* view = run.view();
  QQuickItem* over = view ? view->parentItem() : nullptr;
  return over ? run.findItem("objectName", QStringLiteral("textEditor"), true, over) : nullptr;
}

double pixelsPerUnit(const Runner& run) {
  const PdfView* view = run.view();
  // At 96 pixels and 72 units to the inch, zoom 1.5 gives 144 / 72 = 2.
  return view ? view->zoom() * 96 / 72 : 0;
}

void chooseTextTool(Runner& run, const QString& mode, const QString& tool) {
  chooseTool(run, mode, tool);
  if (QObject* root = run.root()) {
    root->setProperty("textSize", 14);
    root->setProperty("textFont", QStringLiteral("auto"));
  }
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace SelfTest
