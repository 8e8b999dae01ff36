// The new seal in the erased spot (276–277): turned by its handle and by
// the "[" and "]" keys (278–279), moved and resized keeping its angle and
// shape, both undone (280–281), saved and reopened with its angle (282),
// and a seal placed and turned on the turned second page (283–284).

#include <QVariantMap>
#include <cmath>
#include <numbers>

#include "annotations/document_annotations.h"
#include "page_probes.h"
#include "pixel_meters.h"
#include "seal_spots.h"
#include "shell/app_controller.h"
#include "stamp_swap_state.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kAfterPlacedMs = 500;
constexpr int kAfterShotMs = 50;
constexpr int kAfterTurnMs = 500;
constexpr int kAfterKeysMs = 300;
constexpr int kAfterMoveMs = 400;
constexpr int kAfterResizeMs = 400;
constexpr int kAfterSaveMs = 100;
constexpr int kAfterTurnedPageMs = 700;
// The handle sits this far above the selection frame, which the view draws
// this far outside the seal.
constexpr double kHandleAboveFrame = 26;
constexpr double kFrameMargin = 3;
// Sixteen points run from 0 to 15, so the last lies at 15 x 2 = 30 degrees, which is kHandleAngle.
// Change the count or the step and that angle changes too.
constexpr int kSweepPoints = 16;
constexpr double kSweepStepDegrees = 2;
constexpr double kHandleAngle = 30;
// From 30 degrees, two presses of "]" and one of "[" give 30 + 1 + 1 - 1 = 31. The move, the
// resize and the save must all keep this angle.
constexpr double kKeyedAngle = 31;
constexpr double kTurnedPageAngle = 20;
constexpr double kAngleTolerance = 0.05;
constexpr double kRectTolerance = 0.5;
// In page points: 40 to the left and 10 down.
const QPointF kMoveBy(-40, 10);
// Much wider than high, so a resize that followed the pointer freely would stretch the seal.
const QPointF kResizeBy(20, 2);
const QRectF kTurnedPageSquare(330, 260, 80, 80);
const QString kSavedName = QStringLiteral("stamp-swap-after.pdf");
const QString kReopenedShot = QStringLiteral("44_stamp_swap_reopened.png");
constexpr double kReopenedScale = 2;

// Without a view the map is empty, and its rotation then reads as 0 and its rectangle as empty. A
// check for angle 0 therefore needs a second condition.
QVariantMap selected(Runner& run) {
  const PdfView* view = run.view();
  return view ? view->selectedAnnot() : QVariantMap();
}

double rotationOf(const QVariantMap& info) { return info.value(QStringLiteral("rotation")).toDouble(); }
QRectF rectOf(const QVariantMap& info) { return info.value(QStringLiteral("rect")).toRectF(); }
// The floor of 1 keeps an empty rectangle from dividing by zero.
double ratio(const QRectF& rect) { return rect.width() / std::max(rect.height(), 1.0); }
QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

// Each edge may be off by half a point. Two empty rectangles do not count as the same, so a seal
// missing on both sides cannot pass.
bool sameRect(const QRectF& a, const QRectF& b) {
  return !a.isEmpty() && std::abs(a.left() - b.left()) <= kRectTolerance &&
         std::abs(a.top() - b.top()) <= kRectTolerance && std::abs(a.right() - b.right()) <= kRectTolerance &&
         std::abs(a.bottom() - b.bottom()) <= kRectTolerance;
}

QString describeRect(const QRectF& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(oneDecimal(rect.x()), oneDecimal(rect.y()), oneDecimal(rect.width()), oneDecimal(rect.height()));
}

// The handle sweep: pressed straight above the centre, moved clockwise by
// two degrees a point to 30 degrees, in scene points.
QList<QPointF> handleSweep(const PdfView& view) {
  // Measured on the seal before it is turned, while its handle still stands straight above the
  // centre.
  const QRectF frame = view.selectedAnnotBounds().adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
  const QPointF c = frame.center();
  // Half the frame's height plus 26. Bounds 100 high give a frame of 106 and a radius of 53 + 26 =
  // 79.
  const double r = c.y() - (frame.top() - kHandleAboveFrame);
  QList<QPointF> points;
  for (int i = 0; i < kSweepPoints; ++i) {
    const double a = i * kSweepStepDegrees * std::numbers::pi / 180;
    // Screen y grows downwards, so subtracting the cosine starts at the top and adding the sine
    // goes clockwise. With radius 79 the last point lies 39.5 right of the centre and 68.4 above
    // it.
    points.append(view.mapToScene(QPointF(c.x() + r * std::sin(a), c.y() - r * std::cos(a))));
  }
  return points;
}

// The saved file's checks, on a document of this step's own.
void checkReopened(Runner& run, const QString& path, const QRectF& savedRect) {
  QString error;
  // A second document read from disk: what is checked is what the file holds, not what the editor
  // still has in memory.
  const std::unique_ptr<EditorDocument> reopened = openForCheck(path, &error);
  run.check(reopened != nullptr, QStringLiteral("stamp swap: reopened %1").arg(error));
  QList<int> stamps;
  const QMap<int, QVariantMap> annots = Runner::annotsOnPage(reopened.get(), 0);
  for (auto it = annots.cbegin(); it != annots.cend(); ++it)
    if (it->value(QStringLiteral("type")).toString() == QLatin1String("stamp"))
      stamps.append(it.key());
  // Two stamps are as wrong as none: id stays -1 and the checks that need the seal fail. The old
  // seal does not count, as it was baked into the page.
  const int id = stamps.size() == 1 ? stamps.first() : -1;
  const QVariantMap info = annots.value(id);
  run.check(id >= 0 && sameRect(rectOf(info), savedRect),
            QStringLiteral("stamp swap: one stamp in the file, where it was saved (%1 stamps, %2)")
                .arg(stamps.size())
                .arg(describeRect(rectOf(info))));
  run.check(id >= 0 && std::abs(rotationOf(info) - kKeyedAngle) < kAngleTolerance,
            QStringLiteral("stamp swap: angle kept in the file (%1°)").arg(oneDecimal(rotationOf(info))));
  // The rectangle and the rendering must use the same scale, or the picture would show another
  // part of the page.
  const QRect device = deviceRectAt(rectOf(info), kReopenedScale);
  const QImage drawn = reopened && !device.isEmpty() ? reopened->render(0, kReopenedScale, device, false) : QImage();
  const int red = countSealRed(drawn, drawn.rect());
  // More than a twentieth of the pixels must be seal red: for a drawing of 160 x 160 that is more
  // than 1280.
  run.check(!drawn.isNull() && red > drawn.width() * drawn.height() / 20,
            QStringLiteral("stamp swap: turned seal drawn after reopening (%1 red px)").arg(red));
  saveRendering(run, drawn, kReopenedShot);
  // A move after loading must keep both the angle and the picture. It happens only in this
  // document; the file is not written again.
  const bool moved = id >= 0 && reopened->annots()->moveAnnot(0, id, QPointF(-20, 0));
  const QVariantMap after = moved ? reopened->annots()->annotInfo(0, id) : QVariantMap();
  run.check(moved && std::abs(rotationOf(after) - kKeyedAngle) < kAngleTolerance &&
                !reopened->annots()->annotImage(0, id).isNull(),
            QStringLiteral("stamp swap: reopened seal moves with its angle"));
}

int newSeal(Runner& run, StampSwap& swap, EditorDocument&) {
  PdfView* view = run.view();
  const QString picture = run.app->makeSeal(kSecondSealName, 0, QString());
  run.check(view && view->placeImageIn(picture, kSealLabel, 0, swap.spot),
            QStringLiteral("stamp swap: new seal into the spot"));
  // Reads back the selection, so the new seal is expected to be selected as soon as it is placed.
  const QVariantMap seal = selected(run);
  run.check(seal.value(QStringLiteral("rotatable")).toBool() && std::abs(rotationOf(seal)) < 0.01,
            QStringLiteral("stamp swap: seal selected, turnable"));
  const QRectF rect = rectOf(seal);
  // One point of slack around the spot, and at least four fifths of its height: in a spot 52 high
  // the seal must be taller than 41.6.
  run.check(
      !rect.isEmpty() && swap.spot.adjusted(-1, -1, 1, 1).contains(rect) && rect.height() > 0.8 * swap.spot.height(),
      QStringLiteral("stamp swap: seal fills the spot (%1x%2)").arg(qRound(rect.width())).arg(qRound(rect.height())));
  // The drags of the following steps have to grip the seal's handle, body and corner.
  chooseTool(run, QString(), QStringLiteral("select"));
  return kAfterPlacedMs;
}

// Only drags. The angle is read at the start of turnByKeys(), after the pause.
int turnByHandle(Runner& run, StampSwap&, EditorDocument&) {
  if (const PdfView* view = run.view())
    run.mouseDrag(handleSweep(*view));
  return kAfterTurnMs;
}

int turnByKeys(Runner& run, StampSwap&, EditorDocument&) {
  const double handled = rotationOf(selected(run));
  run.check(std::abs(handled - kHandleAngle) < 1,
            QStringLiteral("stamp swap: turned by the handle (%1°)").arg(oneDecimal(handled)));
  run.shot(QStringLiteral("43_stamp_swap_turned"));
  // Key presses go to the item with the focus, and the brackets must reach the view.
  if (PdfView* view = run.view())
    view->forceActiveFocus();
  run.key(Qt::Key_BracketRight);
  run.key(Qt::Key_BracketRight);
  run.key(Qt::Key_BracketLeft);
  const double keyed = rotationOf(selected(run));
  // Both keys are proved at once: counted from 30, a dead "]" would end at 29 and a dead "[" at
  // 32.
  run.check(std::abs(keyed - kKeyedAngle) < kAngleTolerance,
            QStringLiteral("stamp swap: [ and ] turn by a degree (%1°)").arg(oneDecimal(keyed)));
  return kAfterKeysMs;
}

int moveSeal(Runner& run, StampSwap& swap, EditorDocument&) {
  PdfView* view = run.view();
  const QRectF r0 = run.selectedAnnotRect();
  // Kept for saveAndReopen(), which compares it with the seal after the two undos.
  swap.beforeMove = r0;
  run.drag(pageToWindow(view, r0.center()), pageToWindow(view, r0.center() + kMoveBy));
  const QVariantMap seal = selected(run);
  const QRectF r1 = rectOf(seal);
  const double dx = r1.center().x() - r0.center().x();
  // Only the sideways shift is measured: -39 passes for the wanted -40, -38 does not. An unchanged
  // width shows that the drag moved the seal and did not resize it.
  run.check(
      !r0.isEmpty() && std::abs(dx - kMoveBy.x()) < 1.5 && std::abs(r0.width() - r1.width()) < kRectTolerance &&
          std::abs(rotationOf(seal) - kKeyedAngle) < kAngleTolerance,
      QStringLiteral("stamp swap: moved with its angle (%1, %2°)").arg(oneDecimal(dx), oneDecimal(rotationOf(seal))));
  return kAfterMoveMs;
}

// The corner drag, then both edits taken back and the seal selected again.
int resizeSeal(Runner& run, StampSwap&, EditorDocument& doc) {
  PdfView* view = run.view();
  const QRectF r0 = run.selectedAnnotRect();
  run.drag(pageToWindow(view, r0.bottomRight()), pageToWindow(view, r0.bottomRight() + kResizeBy));
  const QRectF r1 = run.selectedAnnotRect();
  // The width must grow by more than 10 so that a drag without effect cannot pass. A square seal
  // that became 60 x 58 would have a ratio of 1.034 and fail.
  run.check(!r0.isEmpty() && r1.width() > r0.width() + 10 && std::abs(ratio(r0) - ratio(r1)) < 0.03,
            QStringLiteral("stamp swap: turned seal resizes without stretching (%1 -> %2)")
                .arg(ratio(r0), 0, 'f', 3)
                .arg(ratio(r1), 0, 'f', 3));
  // Read before the undos, which may drop the selection; the next step needs this same seal
  // selected to compare its place.
  const int id = selected(run).value(QStringLiteral("id"), -1).toInt();
  doc.undo();
  doc.undo();
  if (view)
    view->selectAnnot(0, id, false);
  return kAfterResizeMs;
}

int saveAndReopen(Runner& run, StampSwap& swap, EditorDocument& doc) {
  // Two undos give back the seal as it was before the move only when the
  // move and the resize were one change each.
  const QVariantMap seal = selected(run);
  const QRectF back = rectOf(seal);
  run.check(sameRect(back, swap.beforeMove),
            QStringLiteral("stamp swap: the undos take back the resize and the move (%1 vs %2)")
                .arg(describeRect(back), describeRect(swap.beforeMove)));
  const int id = seal.value(QStringLiteral("id"), -1).toInt();
  // Taken from the document rather than the view's selection, so the file is compared with what
  // was saved. Without a seal it stays empty and matches nothing.
  const QRectF savedRect = id >= 0 ? rectOf(doc.annots()->annotInfo(0, id)) : QRectF();
  const QString path = outFile(run, kSavedName);
  QString error;
  run.check(doc.saveAs(path, PdfDocument::SaveSettings{}, &error), QStringLiteral("stamp swap: saved %1").arg(error));
  checkReopened(run, path, savedRect);
  return kAfterSaveMs;
}

int sealOnTurnedPage(Runner& run, StampSwap&, EditorDocument&) {
  PdfView* view = run.view();
  const QString picture = run.app->makeSeal(kSecondSealName, 1, QString());
  // Index 1 is the page that drawOldSeal() turned by 90 degrees; the seal must still report the 20
  // degrees it is given there.
  const bool placed = view && view->placeImageIn(picture, kSealLabel, 1, kTurnedPageSquare);
  run.check(placed, QStringLiteral("stamp swap: seal on a turned page"));
  // Only the new seal is turned, never one selected before.
  if (placed)
    view->setSelectedAnnotRotation(kTurnedPageAngle);
  run.check(placed && std::abs(rotationOf(selected(run)) - kTurnedPageAngle) < kAngleTolerance,
            QStringLiteral("stamp swap: turned on a turned page"));
  // Brings the second page into view for the screenshot that follows.
  if (view)
    view->goToPage(1, 200, false);
  return kAfterTurnedPageMs;
}

}  // namespace

// The order carries the angle: 0 when placed, 30 after the handle, 31 after the keys, then
// unchanged up to the reopened file. A step put in between that turns, moves or deselects the seal
// breaks the checks after it. The whole part must follow appendSwapErase(), which leaves the spot
// and the document ready.
void appendSwapSeal(Runner& run, const SwapState& state) {
  addSwapStep(run, state, QStringLiteral("stamp swap: new seal into the spot"), kAfterPlacedMs, newSeal);
  addSwapShot(run, state, QStringLiteral("42_stamp_swap_placed"), kAfterShotMs);
  addSwapStep(run, state, QStringLiteral("stamp swap: turned by the handle"), kAfterTurnMs, turnByHandle);
  addSwapStep(run, state, QStringLiteral("stamp swap: turned by the handle"), kAfterKeysMs, turnByKeys);
  addSwapStep(run, state, QStringLiteral("stamp swap: moved with its angle"), kAfterMoveMs, moveSeal);
  addSwapStep(run, state, QStringLiteral("stamp swap: turned seal resizes without stretching"), kAfterResizeMs,
              resizeSeal);
  addSwapStep(run, state, QStringLiteral("stamp swap: saved"), kAfterSaveMs, saveAndReopen);
  addSwapStep(run, state, QStringLiteral("stamp swap: seal on a turned page"), kAfterTurnedPageMs, sealOnTurnedPage);
  addSwapShot(run, state, QStringLiteral("45_stamp_on_turned_page"), kAfterShotMs);
}

}  // namespace SelfTest
