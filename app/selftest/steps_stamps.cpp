// Stamps on page 0 of the current document: a picture stamp made in code,
// the two text stamps of the sign toolbar placed by clicks and resized by
// corner drags, the stamp maker's sheet, and the placed stamps removed.

#include "steps_stamps.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <memory>

#include "annotations/document_annotations.h"
#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// The same 2.5:1 shape as the 300x120 picture put into it, so the picture fills it without
// distortion.
const QRectF kImageStampRect(380, 200, 150, 60);
// In page units, applied to each edge and size on its own: a left edge read back as 380.4 matches
// 380, one at 380.6 does not.
constexpr double kRectTolerance = 0.5;
// A resize by a corner may change a stamp's ratio by less than this share.
constexpr double kRatioDrift = 0.03;

// The text serves twice: it finds the toolbar button by its "text" property and names the stamp in
// the check messages. The point is where the click lands on page 0.
struct TextStampRow {
  const char* text;
  QPointF pagePoint;
};
const TextStampRow kTextStamps[] = {
    {"오늘 날짜", {200, 420}},
    {"이름", {200, 520}},
};

struct SheetStamp {
  const char* text;
  QColor color;
  bool boxed;
};
// The third row repeats what the stamp maker step passes to "make": 61, 90, 254 is #3D5AFE.
const SheetStamp kSheetStamps[] = {
    {"2026. 10. 01.", QColor(20, 20, 20), false},
    {"김하늘", QColor(20, 20, 20), false},
    {"검토 완료", QColor(61, 90, 254), true},
    {"승인", QColor(22, 163, 74), true},
};

// What the placement steps hand to the removal step: page 0's comments
// before the first placement (-1 when unknown).
struct Placements {
  // Staying at -1 makes the removal check fail, since no real count equals it.
  int countBefore = -1;
};

// The floor of 1 on the height avoids dividing by zero, so an empty rectangle gives 0. Real
// heights below 1 are also treated as 1.
double ratio(const QRectF& rect) { return rect.width() / std::max(rect.height(), 1.0); }

bool sameRect(const QRectF& a, const QRectF& b) {
  return std::abs(a.left() - b.left()) <= kRectTolerance && std::abs(a.top() - b.top()) <= kRectTolerance &&
         std::abs(a.width() - b.width()) <= kRectTolerance && std::abs(a.height() - b.height()) <= kRectTolerance;
}

QString rectText(const QRectF& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.left(), 0, 'f', 1)
      .arg(rect.top(), 0, 'f', 1)
      .arg(rect.width(), 0, 'f', 1)
      .arg(rect.height(), 0, 'f', 1);
}

// "a<sep>b -> c<sep>d" with the decimals given, for a corner or a size
// before and after a drag.
QString changeText(QPointF before, QPointF after, QChar separator, int decimals) {
  // Each arg() call fills every occurrence of the lowest marker left, so the single separator
  // lands in both pairs: (10, 20) to (30, 40) with a comma and one decimal gives "10.0,20.0 ->
  // 30.0,40.0".
  return QStringLiteral("%1%2%3 -> %4%2%5")
      .arg(before.x(), 0, 'f', decimals)
      .arg(separator)
      .arg(before.y(), 0, 'f', decimals)
      .arg(after.x(), 0, 'f', decimals)
      .arg(after.y(), 0, 'f', decimals);
}

QPointF sizeOf(const QRectF& rect) { return {rect.width(), rect.height()}; }

// Drags the selected stamp's corner (a page point) by offset; the
// selection's rectangle before and after.
struct Resize {
  QRectF before;
  // Stays empty when no drag was made, which the callers' growth checks then reject.
  QRectF after;
};
// The corner comes as a function because it must be taken from the rectangle measured here, after
// any earlier drag has changed it. Both ends of the drag are converted from page points
// separately, so the offset holds whatever the view's scale.
Resize dragCorner(Runner& run, QPointF (*corner)(const QRectF&), QPointF offset) {
  Resize resize;
  PdfView* view = run.view();
  resize.before = run.selectedAnnotRect();
  if (!view || resize.before.isEmpty())
    return resize;
  const QPointF from = corner(resize.before);
  run.drag(pageToWindow(view, from), pageToWindow(view, from + offset));
  resize.after = run.selectedAnnotRect();
  return resize;
}

QPointF bottomRight(const QRectF& rect) { return rect.bottomRight(); }
QPointF topLeft(const QRectF& rect) { return rect.topLeft(); }

bool keepsRatio(const Resize& resize) {
  const double before = ratio(resize.before);
  // The empty test must come first, as it keeps a zero ratio out of the division. Going from
  // 120x40 (3.0) to 180x61 (about 2.95) drifts 1.6% and passes; 180x50 (3.6) drifts 20% and fails.
  // An empty rectangle after the drag counts as a drift of 100%.
  return !resize.before.isEmpty() && std::abs(ratio(resize.after) - before) / before < kRatioDrift;
}

// Expects a data address: everything after the first comma is read as base64, and the image format
// is detected from the bytes. Without a comma, or with bytes that don't decode, the result is a
// null image.
QImage decodeStamp(const QString& address) {
  const int comma = address.indexOf(QLatin1Char(','));
  QImage image;
  if (comma >= 0)
    image.loadFromData(QByteArray::fromBase64(address.mid(comma + 1).toLatin1()));
  return image;
}

// The contact sheet of the four text stamps, one below the other; whether
// every stamp decoded.
bool drawStampSheet(Runner& run) {
  QImage sheet(900, 520, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  bool all = true;
  int y = 10;
  for (const SheetStamp& stamp : kSheetStamps) {
    const QImage image =
        run.app ? decodeStamp(run.app->makeTextStamp(QString::fromUtf8(stamp.text), stamp.color, stamp.boxed))
                : QImage();
    // A null image fails the result but doesn't stop the loop, so the remaining stamps still reach
    // the sheet. It has height 0 and moves the next one down by just the gap of 6.
    all = all && !image.isNull();
    painter.drawImage(10, y, image);
    y += image.height() + 6;
  }
  // Painting has to be finished before the image is written out.
  painter.end();
  sheet.save(run.outDir + QStringLiteral("/14b_text_stamps.png"));
  return all;
}

// Adds two steps, one that clicks the toolbar button and one that clicks the page. The split gives
// the interface time between them to switch tools.
void appendPlacement(Runner& run, const TextStampRow& row) {
  const QString text = QString::fromUtf8(row.text);
  run.addStep([&run, text] {
    QQuickItem* button = run.findItem("text", text);
    run.check(button != nullptr, QStringLiteral("sign toolbar has '%1'").arg(text));
    if (button)
      run.click(run.sceneCenter(button));
    return 600;
  });
  run.addStep([&run, text, point = row.pagePoint] {
    PdfView* view = run.view();
    const QString tool = view ? view->tool() : QString();
    run.check(tool == QLatin1String("place"),
              QStringLiteral("UI: '%1' stamp ready to place (tool=%2)").arg(text, tool));
    // Counted before the click so that exactly one new comment can be demanded afterwards.
    const int before = run.countAnnots(0);
    // Without the tool the click would select or start something else.
    if (view && currentDocument(run) && tool == QLatin1String("place"))
      run.click(pageToWindow(view, point));
    // Relies on a newly placed stamp being the selection; its type, rectangle and id are all read
    // from there.
    const QVariantMap selected = view ? view->selectedAnnot() : QVariantMap();
    const QRectF rect = selected.value(QStringLiteral("rect")).toRectF();
    // The width test expects a shape clearly wider than tall: 60x20 passes (60 > 30), 25x20 fails.
    // With nothing selected the rectangle is empty, and 0 > 0 fails too.
    const bool placed = currentDocument(run) && tool == QLatin1String("place") && run.countAnnots(0) == before + 1 &&
                        selected.value(QStringLiteral("type")).toString() == QLatin1String("stamp") &&
                        rect.width() > 1.5 * rect.height();
    run.check(placed, QStringLiteral("UI: '%1' stamp placed (%2x%3)")
                          .arg(text)
                          .arg(rect.width(), 0, 'f', 0)
                          .arg(rect.height(), 0, 'f', 0));
    // Only ids confirmed as new stamps are kept, because the last step deletes every id in this
    // list.
    if (placed)
      run.placedStamps.append(selected.value(QStringLiteral("id")).toInt());
    return 400;
  });
}

}  // namespace

void appendStampSteps(Runner& run, SharedRecords&) {
  // Shared ownership, because the steps run after this function has returned: one writes the count
  // and the last one reads it.
  auto placements = std::make_shared<Placements>();
  // 45
  run.addStep([&run] {
    EditorDocument* document = currentDocument(run);
    if (!document) {
      run.check(false, QStringLiteral("image stamp (no current document)"));
      return 50;
    }
    QImage picture(300, 120, QImage::Format_ARGB32);
    picture.fill(QColor(220, 38, 38, 200));
    DocumentAnnotations* annots = document->annots();
    const int id = annots->createImage(0, kImageStampRect, picture, QStringLiteral("스탬프"));
    // A negative id means creation failed; the empty map then gives an empty rectangle and type,
    // and the check below fails.
    const QVariantMap info = id >= 0 ? annots->annotInfo(0, id) : QVariantMap();
    const QRectF rect = info.value(QStringLiteral("rect")).toRectF();
    run.check(
        info.value(QStringLiteral("type")).toString() == QLatin1String("stamp") && sameRect(rect, kImageStampRect),
        QStringLiteral("image stamp (id %1, %2)").arg(id).arg(rectText(rect)));
    return 50;
  });
  // 46
  run.addStep([&run, placements] {
    // The sign mode must be on before the next steps look for the toolbar's buttons.
    if (QObject* root = run.root())
      root->setProperty("mode", QStringLiteral("sign"));
    if (PdfView* view = run.view())
      view->goToPage(0, 300, false);
    run.placedStamps.clear();
    // Taken after the image stamp was created, so that stamp belongs to the baseline. It isn't in
    // placedStamps either and stays on the page after the removal step.
    placements->countBefore = currentDocument(run) ? run.countAnnots(0) : -1;
    return 700;
  });
  // 47–50
  for (const TextStampRow& row : kTextStamps)
    appendPlacement(run, row);
  // 51
  run.addStep([&run] {
    run.shot(QStringLiteral("14_text_stamps"));
    return 50;
  });
  // 52
  run.addStep([&run] {
    // The drag is nearly horizontal on purpose. Followed literally it would turn a 120x40 stamp
    // into 180x44, a ratio of 4.09 instead of 3, so the check passes only if the height is
    // adjusted along with the width. The drag acts on the stamp still selected from the last
    // placement.
    const Resize resize = dragCorner(run, bottomRight, {60, 4});
    run.check(resize.after.width() > resize.before.width() + 30 && keepsRatio(resize),
              QStringLiteral("UI: corner resize keeps stamp ratio (%1 -> %2)")
                  .arg(ratio(resize.before), 0, 'f', 3)
                  .arg(ratio(resize.after), 0, 'f', 3));
    return 300;
  });
  // 53
  run.addStep([&run] {
    const Resize resize = dragCorner(run, topLeft, {-30, -30});
    run.check(resize.after.width() > resize.before.width() && keepsRatio(resize),
              QStringLiteral("UI: top-left corner resize keeps ratio (%1 -> %2)")
                  .arg(ratio(resize.before), 0, 'f', 3)
                  .arg(ratio(resize.after), 0, 'f', 3));
    // Dragging the top-left corner must leave the bottom-right one where it was, within 1.5 points
    // on each axis.
    const bool anchored = !resize.before.isEmpty() && std::abs(resize.after.right() - resize.before.right()) < 1.5 &&
                          std::abs(resize.after.bottom() - resize.before.bottom()) < 1.5;
    run.check(anchored, QStringLiteral("UI: resize anchored at the opposite corner (%1)")
                            .arg(changeText(resize.before.bottomRight(), resize.after.bottomRight(), u',', 1)));
    return 300;
  });
  // 54
  run.addStep([&run] {
    run.mouseModifiers = Qt::ShiftModifier;
    const Resize resize = dragCorner(run, bottomRight, {0, 40});
    // Reset at once, since the modifiers are kept on the runner and would otherwise apply to later
    // mouse input.
    run.mouseModifiers = Qt::NoModifier;
    // The drag goes straight down by 40, so a free stretch adds height (more than 30 is asked for)
    // and leaves the width within 1.5. A resize that kept the ratio would widen the stamp and
    // fail.
    const bool free = !resize.before.isEmpty() && std::abs(resize.after.width() - resize.before.width()) < 1.5 &&
                      resize.after.height() > resize.before.height() + 30;
    run.check(free, QStringLiteral("UI: Shift+resize stretches freely (%1)")
                        .arg(changeText(sizeOf(resize.before), sizeOf(resize.after), u'x', 0)));
    return 300;
  });
  // 55
  run.addStep([&run] {
    QObject* root = run.root();
    QObject* maker = root ? root->findChild<QObject*>(QStringLiteral("stampMaker")) : nullptr;
    run.check(maker != nullptr, QStringLiteral("stamp maker present"));
    // Called by name, so the argument types must match the maker's "make": text, colour, boxed.
    if (maker)
      QMetaObject::invokeMethod(maker, "make", Q_ARG(QString, QStringLiteral("검토 완료")),
                                Q_ARG(QColor, QColor(QStringLiteral("#3D5AFE"))), Q_ARG(bool, true));
    PdfView* view = run.view();
    run.check(view && view->tool() == QLatin1String("place"), QStringLiteral("boxed stamp ready to place"));
    // The boxed stamp is only made ready, never placed. Going back to "select" keeps later clicks
    // from placing it and leaves the tool that the header promises.
    if (view)
      view->setTool(QStringLiteral("select"));
    run.check(drawStampSheet(run), QStringLiteral("text stamps render"));
    return 100;
  });
  // 56: every placed stamp gone, and page 0 back to its count before them.
  run.addStep([&run, placements] {
    const QString label = QStringLiteral("placed stamps removed");
    EditorDocument* document = currentDocument(run);
    PdfView* view = run.view();
    if (!document || !view) {
      run.check(false, label + QStringLiteral(" (no current document)"));
      return 100;
    }
    // Deleting works on the current selection, so each id has to be selected right before its own
    // delete.
    for (int id : run.placedStamps) {
      view->selectAnnot(0, id, false);
      view->deleteSelectedAnnot();
    }
    // Read back from the document once all deletes are done, so the message can name each stamp
    // that survived.
    QStringList left;
    for (int id : run.placedStamps)
      if (!document->annots()->annotInfo(0, id).isEmpty())
        left.append(QString::number(id));
    const int count = run.countAnnots(0);
    // The list must not be empty, or a run that placed nothing would pass with an unchanged count.
    // With 5 comments before and 2 stamps placed, the count must come back from 7 to 5.
    run.check(!run.placedStamps.isEmpty() && left.isEmpty() && count == placements->countBefore,
              QStringLiteral("%1 (%2 placed, left: %3, page 0: %4 -> %5)")
                  .arg(label)
                  .arg(run.placedStamps.size())
                  .arg(left.isEmpty() ? QStringLiteral("none") : left.join(QStringLiteral(", ")))
                  .arg(placements->countBefore)
                  .arg(count));
    return 100;
  });
}

}  // namespace SelfTest
