#pragma once
// The item lookups the text-styling and large-text steps share: the
// inline text editor as it stands, the properties panel's tag, size
// buttons and colour swatches. Each reads the window at the moment of the
// call and writes no report line.

#include <QColor>
#include <QPointF>
#include <QString>

class QQuickItem;
class Runner;

namespace SelfTest {

class TextStepLookups {
 public:
  explicit TextStepLookups(Runner& run) : run_(run) {}

  // The editor box ("textEditor") exists and is visible.
  bool editorOpen() const;
  // Its typing area ("textEditorArea") has the keyboard.
  bool editorFocused() const;
  // The area's font pixel size; 0 without an area.
  double editorFontPx() const;
  QQuickItem* findEditorArea() const;
  // The properties panel's tag ("propertiesTag") text; empty without one.
  QString panelTagText() const;
  // The visible size button for size n ("fontSize" + n), or null.
  QQuickItem* findSizeButton(int n) const;
  // Clicks the n-th swatch (from 0) of the visible "colorSwatches" row,
  // counting only children with a valid "c", and returns its colour; an
  // invalid colour, and no click, when the row is missing or too short.
  QColor pickSwatch(int n) const;

 private:
  // The editor lives over the view, so it is searched from the view's
  // parent, hidden items included.
  QQuickItem* overView(const QString& name) const;

  Runner& run_;
};

// Clicks the point of page 0 (page units from its top-left); nothing
// without a view.
void clickPagePoint(Runner& run, QPointF pagePoint);
// Clicks the item's centre; false, with no click, for none.
bool clickCentre(Runner& run, QQuickItem* item);
// A size as labels write it: the general number form (30, 12.5).
QString sizeText(double size);

// What one text group's steps hand on to each other; each group makes its
// own, so a group run alone starts from the same point.
struct TextStepState {
  // On page 0 in page units; later steps move it onto the words written.
  QPointF textPoint{90, 160};
  QColor pickedColor;
};

}  // namespace SelfTest
