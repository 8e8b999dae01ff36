#pragma once
// What the steps working on the first page read and where they point: the
// current document (a failed check without one), page points as window
// positions, the text line found down a vertical of the page, and the
// page's comments with their information, to tell what an action added.

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include "document/text_records.h"

class EditorDocument;
class PdfView;
class Runner;

namespace SelfTest {

// The current document and the view showing it; with either missing,
// "[FAIL] <what>: no current document" and both null.
struct CurrentPage {
  EditorDocument* document = nullptr;
  PdfView* view = nullptr;
  explicit operator bool() const { return document && view; }
};
CurrentPage currentOrFail(Runner& run, const QString& what);

// The root's `mode` and `tool`; an empty mode stays as it is. Nothing
// without a window.
void chooseTool(Runner& run, const QString& mode, const QString& tool);

// A point of page 0 (points from its box's top-left) as a window position;
// the view's own corner without a view.
QPointF pageToWindow(PdfView* view, QPointF pagePoint);

// The first text line of page 0 holding `wanted` (case-sensitive), asked
// for at 150 points from the box's left edge every 4 points down from 60
// points below its top; without one a line not found, its box empty at the
// page point (0, 0).
PageTextLine lineWith(EditorDocument* document, const QString& wanted);

// The page's comments (what annotInfo describes: links, pop-ups and form
// widgets not) by id, each with its information, enumerated by the page's
// ids under the engine lock; empty for a null document.
using CommentSnapshot = QMap<int, QVariantMap>;
CommentSnapshot comments(EditorDocument* document, int page);
// The comments of after whose ids before lacks, in id order.
QList<QVariantMap> addedComments(const CommentSnapshot& before, const CommentSnapshot& after);
// "type id" of each, joined by ", "; "none" for no comment.
QString describeComments(const QList<QVariantMap>& added);

}  // namespace SelfTest
