/*
 * Gives steps their footing on the first page: the open document with its view, places on the page
 * as window positions, and the comments found there. A step can look up a line with lineWith, turn
 * a point into a click position with pageToWindow, and compare two comments snapshots, taken
 * before and after an action, with addedComments.
 */
#include "page_probes.h"

#include <QStringList>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "runner.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// The line search's vertical, its start below the top and its pitch.
constexpr double kLineSearchX = 150;
constexpr double kLineSearchTop = 60;
constexpr double kLineSearchPitch = 4;

}  // namespace

CurrentPage currentOrFail(Runner& run, const QString& what) {
  CurrentPage page;
  page.document = currentDocument(run);
  page.view = run.view();
  if (!page) {
    run.check(false, what + QStringLiteral(": no current document"));
    // A fresh pair, since the document may be set while only the view is missing.
    return {};
  }
  return page;
}

void chooseTool(Runner& run, const QString& mode, const QString& tool) {
  QObject* root = run.root();
  if (!root)
    return;
  if (!mode.isEmpty())
    root->setProperty("mode", mode);
  // Written after the mode, so this tool stands even if a mode change picks another.
  root->setProperty("tool", tool);
}

QPointF pageToWindow(PdfView* view, QPointF pagePoint) {
  return view ? view->mapToScene(view->pageToView(0, pagePoint)) : QPointF();
}

PageTextLine lineWith(EditorDocument* document, const QString& wanted) {
  if (document && document->pageCount() > 0) {
    const QRectF box = document->pageBox(0);
    // Samples lie 60, 64, 68 and so on below the top. A tall line is asked for several times,
    // which is harmless as the first match returns.
    for (double y = box.top() + kLineSearchTop; y < box.bottom(); y += kLineSearchPitch) {
      PageTextLine line = document->textPages().lineAt(0, QPointF(box.left() + kLineSearchX, y));
      if (line.found && line.text.contains(wanted))
        return line;
    }
  }
  PageTextLine none;
  none.box = QRectF(0, 0, 0, 0);
  return none;
}

CommentSnapshot comments(EditorDocument* document, int page) { return Runner::annotsOnPage(document, page); }

QList<QVariantMap> addedComments(const CommentSnapshot& before, const CommentSnapshot& after) {
  QList<QVariantMap> added;
  // QMap runs by ascending key, which gives the id order. A comment that kept its id but changed
  // its information does not count as added.
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    if (!before.contains(it.key()))
      added.append(it.value());
  }
  return added;
}

QString describeComments(const QList<QVariantMap>& added) {
  if (added.isEmpty())
    return QStringLiteral("none");
  QStringList parts;
  for (const QVariantMap& info : added)
    parts << info.value(QStringLiteral("type")).toString() + QLatin1Char(' ') +
                 QString::number(info.value(QStringLiteral("id")).toInt());
  return parts.join(QStringLiteral(", "));
}

}  // namespace SelfTest
