#pragma once
// What the text-styling steps share: the run with its lookups and the
// state handed from step to step, the current document (a failed check
// without one), clicks on page points and items, and the comparisons and
// number forms of their labels.

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <span>

#include "document/text_records.h"
#include "text_step_lookups.h"

class EditorDocument;
class PdfView;
class QQuickItem;
class Runner;

namespace SelfTest {

// One per list of the group, held by each of its steps.
struct StyleSteps {
  explicit StyleSteps(Runner& r) : run(r), look(r) {}
  Runner& run;
  TextStepLookups look;
  TextStepState state;
};

// The current document and its view.
struct StylePage {
  EditorDocument* document = nullptr;
  PdfView* view = nullptr;
  explicit operator bool() const { return document && view; }
};

// One step of the group after the first, which works on the current page.
struct StyleStep {
  // Before the next step.
  int delayMs;
  // Its first check's label; null for a step that checks nothing.
  const char* firstLabel;
  void (*act)(StyleSteps& s, const StylePage& page, const QString& first);
};

// Steps 291–300 and 301–312, in run order.
std::span<const StyleStep> typingStyleSteps();
std::span<const StyleStep> restyleSteps();

// The step on the current page; without one, nothing but
// "[FAIL] <first label> (no document)" for a step that checks. Its delay.
int runStyleStep(StyleSteps& s, const StyleStep& step);

// The size button for n clicked when it is shown.
void clickSizeButton(StyleSteps& s, int n);
// The visible item of that objectName, from the window's content item.
QQuickItem* shownItem(Runner& run, const char* objectName);
// "propertiesPanel", hidden or not, is there and visible.
bool panelShown(Runner& run);
// The size box clicked, its text replaced by typed and Return pressed;
// false without a visible box.
bool typeIntoSizeBox(Runner& run, const QString& typed);

void setRootProperty(Runner& run, const char* name, const QVariant& value);
double rootNumber(Runner& run, const char* name);

PageTextLine lineAtPoint(EditorDocument* document, QPointF pagePoint);

bool within(double value, double wanted, double tolerance);
// Red, green and blue each differ by at most tolerance.
bool sameColour(const QColor& a, const QColor& b, int tolerance);
// A colour of a selected annotation's information, given as a colour or
// as its name.
QColor colourOf(const QVariant& value);

}  // namespace SelfTest
