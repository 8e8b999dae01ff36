#pragma once
// What the large-text steps share besides the text lookups: the current
// document or a failed check, clicks on page points and on items, the
// visible item showing a text, the editor box itself, the view's scale and
// the root's text tool.

#include <QPointF>
#include <QString>
#include <functional>

#include "runner.h"
#include "text_step_lookups.h"

class EditorDocument;
class PdfView;
class QQuickItem;

namespace SelfTest {

// The current document; null, after "[FAIL] <label> (no document)", when
// none is open, so that a step without one writes its first check failed
// and returns.
EditorDocument* documentOrFail(Runner& run, const QString& label);

// A step without a check of its own: act on the view, then delayMs;
// nothing without a document.
Runner::StepBody quietStep(Runner& run, std::function<void(PdfView&)> act, int delayMs);

// The first visible item, depth first from the window's content item,
// whose "text" is text: an entry of an open list.
QQuickItem* visibleWithText(Runner& run, const QString& text);
// The editor box ("textEditor"), searched over the view, hidden included.
QQuickItem* editorBox(Runner& run);

// View pixels per page unit at the view's zoom now; 0 without a view.
double pixelsPerUnit(const Runner& run);

// The root's mode and tool, with the text size 14 and the font "auto".
void chooseTextTool(Runner& run, const QString& mode, const QString& tool);

// With one decimal.
QString oneDecimal(double value);

}  // namespace SelfTest
