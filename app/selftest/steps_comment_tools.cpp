// The comment tools driven by the mouse on the first page: a highlight
// dragged over the line holding "시험하기", a pen stroke, and a click with
// "select" on the square the annotation steps moved.

#include <QtMath>
#include <memory>

#include "editor/editor_document.h"
#include "page_probes.h"
#include "runner.h"
#include "selftest_groups.h"
#include "steps_history_annots.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// The pen stroke's ends across the page; the ink it leaves must reach both
// within the tolerance.
constexpr double kPenLeft = 100;
constexpr double kPenRight = 250;
constexpr double kPenTolerance = 1;

QList<QPointF> penStroke() {
  QList<QPointF> points;
  for (int k = 0; k <= 30; ++k)
    points.append(QPointF(kPenLeft + 5 * k, 300 + 18 * std::sin(k / 3.0)));
  return points;
}

// The one comment an action must have added: of the type and meeting the
// test, and nothing else added beside it.
bool addedOne(const QList<QVariantMap>& added, const QString& type, const std::function<bool(QRectF)>& where) {
  if (added.size() != 1 || added.first().value(QStringLiteral("type")).toString() != type)
    return false;
  return where(added.first().value(QStringLiteral("rect")).toRectF());
}

}  // namespace

void appendCommentTools(Runner& run, SharedRecords& records) {
  // The page's comments before the pen, for the check after it commits.
  auto beforePen = std::make_shared<CommentSnapshot>();

  // 37
  run.addStep([&run] {
    chooseTool(run, QStringLiteral("comment"), QStringLiteral("highlight"));
    return 300;
  });
  // 38: one new highlight, over the line dragged across.
  run.addStep([&run] {
    const QString label = QStringLiteral("UI: highlight by dragging");
    const CurrentPage page = currentOrFail(run, label);
    if (!page)
      return 400;
    const CommentSnapshot before = comments(page.document, 0);
    const PageTextLine line = lineWith(page.document, QStringLiteral("시험하기"));
    const QRectF box = line.box;
    const double y = box.top() + box.height() / 2;
    // Without the line, a drag that stays at the page's corner.
    const QPointF from = line.found ? QPointF(box.left() + 1, y) : QPointF();
    const QPointF to = line.found ? QPointF(box.right() - 1, y) : QPointF();
    run.drag(pageToWindow(page.view, from), pageToWindow(page.view, to));
    const CommentSnapshot after = comments(page.document, 0);
    const QList<QVariantMap> added = addedComments(before, after);
    const bool overLine = line.found && addedOne(added, QStringLiteral("highlight"),
                                                 [&box](QRectF rect) { return rect.intersects(box); });
    run.check(overLine && after.size() == before.size() + 1,
              QStringLiteral("%1 (%2 -> %3, added %4)")
                  .arg(label)
                  .arg(before.size())
                  .arg(after.size())
                  .arg(describeComments(added)));
    return 400;
  });
  // 39
  run.addStep([&run] {
    chooseTool(run, QString(), QStringLiteral("ink"));
    return 200;
  });
  // 40: the stroke is written once the pen has rested.
  run.addStep([&run, beforePen] {
    const CurrentPage page = currentOrFail(run, QStringLiteral("UI: pen stroke"));
    *beforePen = comments(page.document, 0);
    if (!page)
      return 1700;
    QList<QPointF> points;
    for (QPointF point : penStroke())
      points.append(pageToWindow(page.view, point));
    run.mouseDrag(points);
    run.log(QStringLiteral("annotations before pen: %1").arg(beforePen->size()));
    return 1700;
  });
  // 41: one new ink annotation spanning the stroke.
  run.addStep([&run, beforePen] {
    const QString label = QStringLiteral("UI: pen stroke committed");
    const CurrentPage page = currentOrFail(run, label);
    if (page) {
      const CommentSnapshot after = comments(page.document, 0);
      const QList<QVariantMap> added = addedComments(*beforePen, after);
      const bool spans = addedOne(added, QStringLiteral("ink"), [](QRectF rect) {
        return rect.left() <= kPenLeft + kPenTolerance && rect.right() >= kPenRight - kPenTolerance;
      });
      run.check(spans && after.size() == beforePen->size() + 1,
                QStringLiteral("%1 (%2, added %3)").arg(label).arg(after.size()).arg(describeComments(added)));
    }
    chooseTool(run, QString(), QStringLiteral("select"));
    return 300;
  });
  // 42
  run.addStep([&run] {
    if (PdfView* view = run.view())
      view->goToPage(0, 380, false);
    return 300;
  });
  // 43: inside the square as moved.
  run.addStep([&run] {
    if (PdfView* view = run.view())
      run.click(pageToWindow(view, {410, 520}));
    return 500;
  });
  // 44
  run.addStep([&run, annotIds = records.annotIds] {
    PdfView* view = run.view();
    const QVariantMap selected = view ? view->selectedAnnot() : QVariantMap();
    const QString type = selected.value(QStringLiteral("type")).toString();
    // The square the annotation steps moved, when they ran.
    const int square = annotIds->value(QStringLiteral("moved square"));
    const bool thatSquare = square <= 0 || selected.value(QStringLiteral("id")).toInt() == square;
    run.check(type == QLatin1String("square") && thatSquare,
              QStringLiteral("UI: click selects annotation (%1)").arg(type));
    run.shot(QStringLiteral("12_annotation_selected"));
    chooseTool(run, QStringLiteral("view"), QStringLiteral("select"));
    return 200;
  });
}

}  // namespace SelfTest
