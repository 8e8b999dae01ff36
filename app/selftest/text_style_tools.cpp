/*
 * Runs one text-styling step against the current page and offers the clicks, root properties and
 * comparisons such steps use. runStyleStep looks the document and view up anew for each step and
 * calls its act only when both are there, so act may use the page's pointers unchecked.
 */
#include "text_style_tools.h"

#include <QQuickItem>
#include <cmath>
#include <cstdlib>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "runner.h"
#include "view/pdf_view.h"

namespace SelfTest {

int runStyleStep(StyleSteps& s, const StyleStep& step) {
  // A null label becomes an empty string here, so the pointer itself is asked below whether the
  // step checks anything.
  const QString first = QString::fromUtf8(step.firstLabel);
  const StylePage page{currentDocument(s.run), s.run.view()};
  if (page)
    step.act(s, page, first);
  else if (step.firstLabel)
    s.run.check(false, first + QStringLiteral(" (no document)"));
  return step.delayMs;
}

void clickSizeButton(StyleSteps& s, int n) { clickCentre(s.run, s.look.findSizeButton(n)); }

QQuickItem* shownItem(Runner& run, const char* objectName) {
  return run.findItem("objectName", QString::fromLatin1(objectName));
}

bool panelShown(Runner& run) {
  const QQuickItem* panel = run.findItem("objectName", QStringLiteral("propertiesPanel"), true);
  return panel && panel->isVisible();
}

bool typeIntoSizeBox(Runner& run, const QString& typed) {
  if (!clickCentre(run, shownItem(run, "fontSizeField")))
    return false;
  // Selects the old number, so that the typed text replaces it instead of joining it.
  run.key(Qt::Key_A, Qt::ControlModifier);
  run.typeText(typed);
  run.key(Qt::Key_Return);
  return true;
}

void setRootProperty(Runner& run, const char* name, const QVariant& value) {
  // A name the root does not declare is added as a dynamic property, so a misspelt one makes no
  // error.
  if (QObject* root = run.root())
    root->setProperty(name, value);
}

double rootNumber(Runner& run, const char* name) {
  const QObject* root = run.root();
  return root ? root->property(name).toDouble() : 0;
}

PageTextLine lineAtPoint(EditorDocument* document, QPointF pagePoint) {
  return document ? document->textPages().lineAt(0, pagePoint) : PageTextLine{};
}

// The limit itself counts: 12.5 is within 0.5 of 12.
bool within(double value, double wanted, double tolerance) { return std::abs(value - wanted) <= tolerance; }

// Alpha is left out, so colours differing only in opacity are the same.
bool sameColour(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor colourOf(const QVariant& value) {
  if (value.metaType().id() == QMetaType::QColor)
    return value.value<QColor>();
  // A text that names no colour gives an invalid one.
  return QColor::fromString(value.toString());
}

}  // namespace SelfTest
