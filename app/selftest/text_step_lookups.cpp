/*
 * Finds the text editor, the panel's tag, its size buttons and its swatches by objectName, afresh
 * on each call, so no item pointer is held from one step to the next. Editor lookups go through
 * overView and start at the view's parent; the others search from the Runner's default start. The
 * free functions turn a page point or a found item into a click.
 */
#include "text_step_lookups.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>

#include "page_probes.h"
#include "runner.h"
#include "view/pdf_view.h"

namespace SelfTest {

QQuickItem* TextStepLookups::overView(const QString& name) const {
  PdfView* view = run_.view();
  QQuickItem* from = view ? view->parentItem() : nullptr;
  if (!from)
    return nullptr;
  return run_.findItem("objectName", name, true, from);
}

bool TextStepLookups::editorOpen() const {
  const QQuickItem* editor = overView(QStringLiteral("textEditor"));
  return editor && editor->isVisible();
}

bool TextStepLookups::editorFocused() const {
  const QQuickItem* area = findEditorArea();
  return area && area->hasActiveFocus();
}

double TextStepLookups::editorFontPx() const {
  const QQuickItem* area = findEditorArea();
  // A font sized in points has pixel size -1, so a negative result means an area is there but not
  // sized in pixels.
  return area ? area->property("font").value<QFont>().pixelSize() : 0;
}

QQuickItem* TextStepLookups::findEditorArea() const { return overView(QStringLiteral("textEditorArea")); }

QString TextStepLookups::panelTagText() const {
  const QQuickItem* tag = run_.findItem("objectName", QStringLiteral("propertiesTag"), true);
  if (!tag)
    return {};
  // The tag is a pill: its words are its own text or its label's.
  const QVariant own = tag->property("text");
  // An invalid value means the item has no such property. An empty text of its own is valid and is
  // returned as it is, without a look at the children.
  if (own.isValid())
    return own.toString();
  for (const QQuickItem* child : tag->childItems()) {
    const QVariant words = child->property("text");
    if (words.isValid())
      return words.toString();
  }
  return {};
}

QQuickItem* TextStepLookups::findSizeButton(int n) const {
  return run_.findItem("objectName", QStringLiteral("fontSize%1").arg(n));
}

void clickPagePoint(Runner& run, QPointF pagePoint) {
  if (PdfView* view = run.view())
    run.click(pageToWindow(view, pagePoint));
}

bool clickCentre(Runner& run, QQuickItem* item) {
  if (item)
    run.click(run.sceneCenter(item));
  return item;
}

QString sizeText(double size) { return QString::number(size); }

QColor TextStepLookups::pickSwatch(int n) const {
  QQuickItem* row = run_.findItem("objectName", QStringLiteral("colorSwatches"));
  if (!row || n < 0)
    return {};
  QList<QQuickItem*> swatches;
  for (QQuickItem* child : row->childItems()) {
    // Children without a colour take no index: for red, a plain item, blue, n = 1 is blue.
    if (child->property("c").isValid())
      swatches.append(child);
  }
  if (n >= swatches.size())
    return {};
  run_.click(run_.sceneCenter(swatches[n]));
  // Read from the swatch, so it tells what was clicked, not what the program made of it.
  return swatches[n]->property("c").value<QColor>();
}

}  // namespace SelfTest
