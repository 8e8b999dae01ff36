// PdfView's one selected annotation: choosing and dropping it, its live
// bounds, and its direct manipulation by pointer (moving the body, resizing
// by eight handles, turning an image stamp by the rotate handle) with the
// commits to the document, deleting, restyling and turning by value.

#include "annotations/document_annotations.h"
#include "pdf_view.h"

#include <QCursor>
#include <QMouseEvent>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the selection as a page and id, a property map and annotRect, the stored rectangle in page
// points. A press picks a drag mode, moves change only the live values (dragOffset, liveRect,
// liveRotation), and the release writes the result to the document; a cancelled drag writes
// nothing. After a write other than a deletion, refreshSelectedAnnot reads the annotation back, so
// the view shows what the document holds. An id of -1 means nothing is selected, and most methods
// return early on it.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kHandleFrame = 3;      // the handles sit on the bounds grown by this (pixels)
constexpr double kRotateStem = 26;      // the rotate handle's height above that frame
constexpr double kRotateReach = 10;     // distance that picks the rotate handle
constexpr double kHandleReach = 7;      // distance on both axes that picks an edge or corner handle
constexpr double kMinMove = 0.5;        // page points; a smaller drag moves nothing
constexpr double kMinSize = 2;          // page points; a resize must stay larger
constexpr double kMinTurn = 0.05;       // degrees; a smaller turn writes nothing

bool isTrue(const QVariantMap& map, const char* key) { return map.value(QLatin1String(key)).toBool(); }

}  // namespace

// The bounds in view pixels. Outside a move dragOffset is zero, so one formula serves both rest
// and move; only a resize replaces the stored rectangle. At 1.5 pixels per point, 100 x 50 points
// become 150 x 75 pixels.
QRectF PdfView::selectedAnnotBounds() const {
  if (m_selectedAnnotId < 0 || m_selectedAnnotPage < 0)
    return {};
  const QRectF rect = dragMode == DragMode::ResizeAnnot ? liveRect : annotRect.translated(dragOffset);
  return {pageToView(m_selectedAnnotPage, rect.topLeft()), rect.size() * pixelsPerPoint()};
}

QRectF PdfView::handleFrame() const {
  return selectedAnnotBounds().adjusted(-kHandleFrame, -kHandleFrame, kHandleFrame, kHandleFrame);
}

bool PdfView::selectedAnnotRotatable() const { return m_selectedAnnotId >= 0 && isTrue(m_selectedAnnot, "rotatable"); }

// An empty answer means the annotation can no longer be read, and the selection is dropped.
// Callers must therefore check m_selectedAnnotId again afterwards, as selectAnnot does before it
// scrolls.
void PdfView::refreshSelectedAnnot() {
  if (!m_document || m_selectedAnnotId < 0)
    return;
  const QVariantMap info = m_document->annots()->annotInfo(m_selectedAnnotPage, m_selectedAnnotId);
  if (info.isEmpty()) {
    deselectAnnot();
    return;
  }
  m_selectedAnnot = info;
  annotRect = info.value(QStringLiteral("rect")).toRectF();
  emit annotSelectionChanged();
  emit overlayGeometryChanged();
  update();
  repaintOverlay();
}

void PdfView::selectAnnot(int page, int id, bool scrollTo) {
  if (!m_document || page < 0 || id <= 0)
    return;
  m_selectedAnnotPage = page;
  m_selectedAnnotId = id;
  // Must be cleared before the refresh, since selectedAnnotBounds adds it to the new rectangle.
  dragOffset = {};
  refreshSelectedAnnot();
  if (scrollTo && m_selectedAnnotId >= 0 && !QRectF(0, 0, width(), height()).contains(selectedAnnotBounds()))
    goToPage(page, annotRect.top(), true);
}

void PdfView::deselectAnnot() {
  if (m_selectedAnnotId < 0)
    return;
  m_selectedAnnotPage = -1;
  m_selectedAnnotId = -1;
  m_selectedAnnot.clear();
  annotRect = {};
  dragOffset = {};
  emit annotSelectionChanged();
  emit overlayGeometryChanged();
  update();
  repaintOverlay();
}

void PdfView::deleteSelectedAnnot() {
  if (!m_document || m_selectedAnnotId < 0)
    return;
  // Copied first because deselectAnnot resets both members to -1.
  const int page = m_selectedAnnotPage;
  const int id = m_selectedAnnotId;
  deselectAnnot();
  if (!m_document->annots()->deleteAnnot(page, id))
    emit notice(m_document->lastError());
}

bool PdfView::setSelectedAnnotProperty(const QString& name, const QVariant& value) {
  if (!m_document || m_selectedAnnotId < 0)
    return false;
  const bool done = m_document->annots()->setAnnotProperty(m_selectedAnnotPage, m_selectedAnnotId, name, value);
  // Runs after a refused change too, so the properties shown are the stored ones; the return value
  // still reports the write.
  refreshSelectedAnnot();
  return done;
}

void PdfView::setSelectedAnnotRotation(double degrees) {
  if (!m_document || !selectedAnnotRotatable())
    return;
  if (std::abs(degrees - m_selectedAnnot.value(QStringLiteral("rotation")).toDouble()) < kMinTurn)
    return;
  if (!m_document->annots()->setAnnotRotation(m_selectedAnnotPage, m_selectedAnnotId, degrees))
    emit notice(m_document->lastError());
  refreshSelectedAnnot();
}

void PdfView::rotateSelectedAnnot(double delta) {
  if (selectedAnnotRotatable())
    setSelectedAnnotRotation(m_selectedAnnot.value(QStringLiteral("rotation")).toDouble() + delta);
}

// The rotate handle is tested first and by round distance, the others by a square reach. Where
// small bounds make handles overlap, the lowest number wins. resizedRect and setAnnotCursor rely
// on this numbering: even numbers are corners, odd ones edge middles.
int PdfView::handleAt(const QPointF& viewPoint) const {
  if (m_selectedAnnotId < 0 || !isTrue(m_selectedAnnot, "resizable"))
    return kNoHandle;
  if (isTrue(m_selectedAnnot, "rotatable") && QLineF(viewPoint, rotateHandlePos()).length() <= kRotateReach)
    return kRotateHandle;
  const QRectF b = handleFrame();
  const double cx = b.center().x();
  const double cy = b.center().y();
  const QPointF handles[8] = {b.topLeft(),     {cx, b.top()},     b.topRight(),   {b.right(), cy},
                              b.bottomRight(), {cx, b.bottom()}, b.bottomLeft(), {b.left(), cy}};
  for (int handle = 0; handle < 8; ++handle)
    if (std::abs(viewPoint.x() - handles[handle].x()) <= kHandleReach &&
        std::abs(viewPoint.y() - handles[handle].y()) <= kHandleReach)
      return handle;
  return kNoHandle;
}

QPointF PdfView::rotateHandlePos() const {
  const QRectF b = handleFrame();
  return {b.center().x(), b.top() - kRotateStem};
}

// Works in page points. With keepAspect the caller must pass a rectangle of non-zero width and
// height, as both are divisors. Example: for a 100 x 50 rectangle at the origin, handle 4 dragged
// to (150, 60) gives u = 1.5 and v = 1.2, so s = 1.5 and the result is 150 x 75.
QRectF PdfView::resizedRect(const QRectF& rect, int handle, const QPointF& p, bool keepAspect) {
  if (!keepAspect) {
    QRectF r = rect;
    if (handle == 0 || handle == 6 || handle == 7)
      r.setLeft(p.x());
    if (handle >= 2 && handle <= 4)
      r.setRight(p.x());
    if (handle <= 2)
      r.setTop(p.y());
    if (handle >= 4 && handle <= 6)
      r.setBottom(p.y());
    // An edge dragged past its opposite gives a negative size; this turns it into a proper
    // rectangle.
    return r.normalized();
  }
  // The side or corner opposite the handle stays; the rectangle scales from it.
  const double ax = (handle == 0 || handle == 6 || handle == 7) ? rect.right()
                    : (handle >= 2 && handle <= 4)               ? rect.left()
                                                                 : rect.center().x();
  const double ay = handle <= 2 ? rect.bottom() : (handle >= 4 && handle <= 6) ? rect.top() : rect.center().y();
  const double w = rect.width();
  const double h = rect.height();
  const double u = std::abs(p.x() - ax) / w;
  const double v = std::abs(p.y() - ay) / h;
  const bool corner = handle % 2 == 0;
  // A corner follows the axis that was pulled further, an edge only its own axis.
  const double s = corner ? std::max(u, v) : (handle == 3 || handle == 7) ? u : v;
  // The signs put the result on the pointer's side of the fixed point, so dragging across it flips
  // the rectangle over.
  const double sx = ax > p.x() ? -1 : 1;
  const double sy = ay > p.y() ? -1 : 1;
  if (corner)
    return QRectF(QPointF(ax, ay), QPointF(ax + sx * s * w, ay + sy * s * h)).normalized();
  // An edge handle also scales the other side, evenly about the middle: handle 3 at s = 1.5 turns
  // a height of 50 into 75, 12.5 more above and below.
  if (handle == 3 || handle == 7)
    return QRectF(ax, ay - s * h / 2, sx * s * w, s * h).normalized();
  return QRectF(ax - s * w / 2, ay, s * w, sy * s * h).normalized();
}

// With Shift the angle goes to the nearest multiple of 15, so 52 becomes 45. Without it only
// angles within 3 degrees of a right angle are pulled: 88 becomes 90, 86 stays.
double PdfView::snappedRotation(double degrees, bool shift) {
  if (shift)
    return std::round(degrees / 15) * 15;
  const double right = std::round(degrees / 90) * 90;
  return std::abs(degrees - right) <= 3 ? right : degrees;
}

QString PdfView::rotationLabel(double degrees) {
  // Near-whole angles lose their decimal: 44.97 reads as 45, while 44.9 keeps it.
  const bool whole = std::abs(degrees - std::round(degrees)) <= 0.05;
  // Adding zero turns a rounded -0 into 0.
  return QString::number(whole ? std::round(degrees) + 0.0 : degrees, 'f', whole ? 0 : 1) + QChar(0x00B0);
}

// The select tool's press on a page: a handle of the selection first, then
// the topmost annotation under the point.
bool PdfView::pressAnnot(QMouseEvent* event) {
  // Returns false only when no annotation is hit. A handle other than kNoHandle implies a
  // selection, so the two branches below need no check of their own.
  const QPointF position = event->position();
  const int handle = handleAt(position);
  if (handle == kRotateHandle) {
    dragMode = DragMode::RotateAnnot;
    // Both start equal, so a release without a turn stays under kMinTurn and writes no rotation.
    rotationAtPress = liveRotation = m_selectedAnnot.value(QStringLiteral("rotation")).toDouble();
    const QPointF centre = selectedAnnotBounds().center();
    pressAngle = std::atan2(position.y() - centre.y(), position.x() - centre.x()) * kDegreesPerRadian;
    rotationSnapshot = m_document->annots()->annotImage(m_selectedAnnotPage, m_selectedAnnotId);
    setCursor(QCursor(Qt::ClosedHandCursor));
    repaintOverlay();
    return true;
  }
  if (handle != kNoHandle) {
    dragMode = DragMode::ResizeAnnot;
    activeHandle = handle;
    liveRect = annotRect;
    return true;
  }
  const int id = m_document->isPdf() ? m_document->annots()->annotAt(pressPage, pressPagePos) : -1;
  if (id <= 0) {
    deselectAnnot();
    return false;
  }
  clearSelection();
  // A click already shows the annotation: the view stays where it is.
  selectAnnot(pressPage, id, false);
  const QString type = m_selectedAnnot.value(QStringLiteral("type")).toString();
  if (clickCount >= 2 && (type == QLatin1String("note") || type == QLatin1String("freetext"))) {
    editAnnotContents(pressPage, id);
    return true;
  }
  // An annotation that is not movable is still selected by the press, but no drag starts.
  if (isTrue(m_selectedAnnot, "movable")) {
    dragMode = DragMode::MoveAnnot;
    dragOffset = {};
    setCursor(QCursor(Qt::SizeAllCursor));
  }
  return true;
}

void PdfView::moveAnnotDrag(const QPointF& position, Qt::KeyboardModifiers modifiers) {
  if (m_selectedAnnotId < 0)
    return;
  switch (dragMode) {
  case DragMode::MoveAnnot:
    // Measured from the press point on every move, so errors do not add up.
    dragOffset = viewToPage(m_selectedAnnotPage, position) - viewToPage(m_selectedAnnotPage, pressPos);
    break;
  case DragMode::ResizeAnnot: {
    const double rotation = m_selectedAnnot.value(QStringLiteral("rotation")).toDouble();
    const bool stamp = m_selectedAnnot.value(QStringLiteral("type")).toString() == QLatin1String("stamp");
    // Stamps keep their proportions unless Shift is held, other annotations
    // only with it, turned pictures always.
    const bool keep = annotRect.width() > 0 && annotRect.height() > 0 &&
                      (std::abs(rotation) > 0.01 || stamp != bool(modifiers & Qt::ShiftModifier));
    // Starts from the stored rectangle each time, not from the last liveRect, so flips and scaling
    // do not accumulate.
    liveRect = resizedRect(annotRect, activeHandle, viewToPage(m_selectedAnnotPage, position), keep);
    break;
  }
  case DragMode::RotateAnnot: {
    const QPointF centre = selectedAnnotBounds().center();
    const double angle = std::atan2(position.y() - centre.y(), position.x() - centre.x()) * kDegreesPerRadian;
    // Wraps the turn into -180 to 180 across the jump in atan2. Pressed at 170 and now at -170
    // with no earlier rotation: -170 - 170 + 540 = 200, less 180 gives a turn of 20.
    const double raw = std::fmod(angle + rotationAtPress - pressAngle + 540, 360) - 180;
    liveRotation = snappedRotation(raw, modifiers & Qt::ShiftModifier);
    repaintOverlay();
    // The frame does not change during a turn, so only the overlay needs repainting.
    return;
  }
  default:
    return;
  }
  emit overlayGeometryChanged();
  update();
  repaintOverlay();
}

void PdfView::releaseAnnotDrag(DragMode ended) {
  const bool selected = m_document && m_selectedAnnotId >= 0;
  const int page = m_selectedAnnotPage;
  const int id = m_selectedAnnotId;
  // Whether the document was asked to change: the selection then reads its
  // properties again, whatever the answer.
  bool asked = false;
  switch (ended) {
  case DragMode::MoveAnnot: {
    // Zeroed before the refresh, or the move would count twice: a left edge at 100 moved by 20 is
    // read back as 120 and would be shown at 140.
    const QPointF offset = std::exchange(dragOffset, QPointF());
    asked = selected && (std::abs(offset.x()) > kMinMove || std::abs(offset.y()) > kMinMove);
    if (asked && !m_document->annots()->moveAnnot(page, id, offset))
      emit notice(m_document->lastError());
    break;
  }
  case DragMode::ResizeAnnot:
    activeHandle = kNoHandle;
    // Both sides must exceed the minimum; otherwise liveRect is not written and annotRect stays in
    // force.
    asked = selected && liveRect.width() > kMinSize && liveRect.height() > kMinSize;
    if (asked && !m_document->annots()->resizeAnnot(page, id, liveRect))
      emit notice(m_document->lastError());
    break;
  case DragMode::RotateAnnot:
    rotationSnapshot = QImage();
    asked = selected;
    if (selected && std::abs(liveRotation - rotationAtPress) > kMinTurn &&
        !m_document->annots()->setAnnotRotation(page, id, liveRotation))
      emit notice(m_document->lastError());
    break;
  default:
    return;
  }
  if (asked)
    refreshSelectedAnnot();
  emit overlayGeometryChanged();
  update();
  repaintOverlay();
}

// A drag of the selection given up: the live values go, nothing is written.
void PdfView::cancelAnnotDrag() {
  // liveRect and liveRotation can stay: the bounds and the overlay read them only in their own
  // drag modes, and the next press on a handle sets them anew.
  dragOffset = {};
  activeHandle = kNoHandle;
  rotationSnapshot = QImage();
  emit overlayGeometryChanged();
  repaintOverlay();
}

void PdfView::requestContextMenu(const QPointF& position) {
  bool onSelection = false;
  bool onAnnot = false;
  if (pressPage >= 0) {
    for (const QRectF& rect : selectedRects.value(pressPage))
      if (rect.adjusted(-3, -3, 3, 3).contains(pressPagePos)) {
        onSelection = true;
        break;
      }
    // Selected text under the pointer takes precedence, so the annotation beneath it is then
    // neither looked up nor selected.
    const int id = !onSelection && m_document->isPdf() ? m_document->annots()->annotAt(pressPage, pressPagePos) : -1;
    if (id > 0) {
      selectAnnot(pressPage, id, false);
      // Compared again because selectAnnot drops an annotation whose properties cannot be read.
      onAnnot = m_selectedAnnotId == id;
    }
  }
  emit contextMenuRequested(position.x(), position.y(), onSelection, onAnnot);
}

// Opposite handles share a cursor. The default serves corners 0 and 4, but would also take
// kNoHandle, so callers pass only a real handle.
void PdfView::setAnnotCursor(int handle) {
  switch (handle) {
  case kRotateHandle:
    setCursor(QCursor(Qt::OpenHandCursor));
    break;
  case 1:
  case 5:
    setCursor(QCursor(Qt::SizeVerCursor));
    break;
  case 3:
  case 7:
    setCursor(QCursor(Qt::SizeHorCursor));
    break;
  case 2:
  case 6:
    setCursor(QCursor(Qt::SizeBDiagCursor));
    break;
  default:
    setCursor(QCursor(Qt::SizeFDiagCursor));
    break;
  }
}

