// PdfView's pointer input: click counting, the press dispatch, the select
// tool's press (annotations, added text, form fields, text selection or
// panning), moves with auto-scroll, the release, the cursor over text and
// handles, and the text line the "edittext" tool would open.

#include "pdf_view.h"

#include <QCursor>
#include <QMouseEvent>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kMultiClickMs = 450;
constexpr double kMultiClickDistance = 6;  // Manhattan, view pixels
constexpr double kMoveThreshold = 3;       // Manhattan, view pixels
constexpr double kAutoScrollEdge = 24;
constexpr double kAutoScrollStep = 40;

bool debugTrace() {
  static const bool on = qEnvironmentVariableIsSet("KESTREL_DEBUG");
  return on;
}

}  // namespace

void PdfView::mousePressEvent(QMouseEvent* event) {
  forceActiveFocus(Qt::MouseFocusReason);
  event->ignore();
  if (!m_document)
    return;
  if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
    event->button() == Qt::BackButton ? goBack() : goForward();
    event->accept();
    return;
  }
  stopAnimation();
  // A press on a field gives it the keys again.
  dropFieldFocus();
  const QPointF position = event->position();
  if (clickTimer.isValid() && clickTimer.elapsed() < kMultiClickMs &&
      (position - lastPressPos).manhattanLength() < kMultiClickDistance)
    ++clickCount;
  else
    clickCount = 1;
  clickTimer.start();
  lastPressTimestamp = event->timestamp();
  lastPressPos = pressPos = lastMovePos = position;
  moved = false;
  pressedLink = -1;
  pressPage = pageAt(position, false);
  pressPagePos = pressPage >= 0 ? viewToPage(pressPage, position) : QPointF();
  if (debugTrace())
    qWarning("press tool=%s page=%d view=(%.0f,%.0f) clicks=%d", qPrintable(m_tool), pressPage, position.x(),
             position.y(), clickCount);

  const bool select = m_tool == QLatin1String("select");
  if (event->button() == Qt::RightButton && m_tool != QLatin1String("hand")) {
    requestContextMenu(position);
    event->accept();
    return;
  }
  if (event->button() == Qt::MiddleButton || m_tool == QLatin1String("hand") ||
      (event->button() == Qt::LeftButton && pressPage < 0)) {
    if (select && event->button() == Qt::LeftButton) {
      clearSelection();
      deselectAnnot();
    }
    dragMode = DragMode::Pan;
    setCursor(QCursor(Qt::ClosedHandCursor));
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  if (select)
    selectPress(event);
  else if (isMarkupTool())
    pressMarkup();
  else
    pressDrawingTool();
  event->accept();
}

// The select tool's press on a page: the selected annotation's handles and
// the annotations first, then a fillable form field; then panning where a
// single click finds no text, else a selection of characters, words or
// lines by the click count.
void PdfView::selectPress(QMouseEvent* event) {
  if (pressAnnot(event))
    return;
  // A double click on words changed earlier in a picture opens them again;
  // on words added earlier it opens them for rewriting.
  if (clickCount > 1) {
    if (const QVariantMap edit = imageEditAt(pressPage, pressPagePos); !edit.isEmpty()) {
      clearSelection();
      setImageEditHint(-1, {});
      emit imageEditRequested(pressPage, edit);
      return;
    }
  }
  if (clickCount > 1 && m_document->isPdf()) {
    if (const int added = addedTextAt(pressPage, pressPagePos); added >= 0) {
      editAddedText(added);
      return;
    }
  }
  if (pressWidget())
    return;
  pressedLink = linkAt(pressPage, pressPagePos);
  // Off text a press pans; on a link, a release where it was follows it.
  if (clickCount == 1 && !m_document->textPages().hasTextAt(pressPage, pressPagePos)) {
    if (pressedLink < 0) {
      clearSelection();
      setCursor(QCursor(Qt::ClosedHandCursor));
    }
    dragMode = DragMode::Pan;
    return;
  }
  const int granularity = std::min(clickCount, 3) - 1;
  if (clickCount == 1 && (event->modifiers() & Qt::ShiftModifier) && selectionAnchorPage >= 0) {
    setSelection(selectionAnchorPage, selectionAnchor, pressPage, pressPagePos, selectionGranularity);
    offerSelection();
    return;
  }
  if (clickCount == 1)
    clearSelection();
  dragMode = DragMode::SelectText;
  selectionAnchorPage = pressPage;
  selectionAnchor = pressPagePos;
  selectionGranularity = granularity;
  if (granularity > 0)
    setSelection(pressPage, pressPagePos, pressPage, pressPagePos, granularity);
}

// Qt delivers the second press of a double click twice, as a press and as a
// double click; only one of them counts.
void PdfView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->timestamp() == lastPressTimestamp && event->position() == lastPressPos) {
    event->setAccepted(dragMode != DragMode::None);
    return;
  }
  mousePressEvent(event);
}

void PdfView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  const QPointF delta = position - lastMovePos;
  lastMovePos = position;
  if ((position - pressPos).manhattanLength() > kMoveThreshold)
    moved = true;
  switch (dragMode) {
  case DragMode::Pan:
    if (pressedLink >= 0 && !moved)
      break;
    setCursor(QCursor(Qt::ClosedHandCursor));
    setContentX(m_contentX - delta.x());
    setContentY(m_contentY - delta.y());
    break;
  case DragMode::SelectText:
  case DragMode::MarkupDrag:
    selectMove(position);
    break;
  case DragMode::Ink:
    moveInk(position);
    break;
  case DragMode::AreaDrag:
  case DragMode::PlaceImage:
    repaintOverlay();
    break;
  case DragMode::MoveAnnot:
  case DragMode::ResizeAnnot:
  case DragMode::RotateAnnot:
    moveAnnotDrag(position, event->modifiers());
    break;
  case DragMode::None:
    // A press of the area tools starts no drag: the pointer keeps leading
    // the rubber point while the button is down.
    moveRubberPoint(position);
    event->ignore();
    break;
  default:
    break;
  }
}

void PdfView::selectMove(const QPointF& position) {
  if (!m_document || (!moved && selectionGranularity == 0))
    return;
  const int page = pageAt(position, true);
  setSelection(selectionAnchorPage, selectionAnchor, page, viewToPage(page, position), selectionGranularity);
  if (position.y() < kAutoScrollEdge)
    scrollBy(0, -std::min(kAutoScrollStep, kAutoScrollEdge + 4 - position.y()), false);
  else if (position.y() > height() - kAutoScrollEdge)
    scrollBy(0, std::min(kAutoScrollStep, position.y() - height() + kAutoScrollEdge + 4), false);
}

void PdfView::hoverEditText(const QPointF& viewPoint) {
  const int page = pageAt(viewPoint, false);
  if (page < 0) {
    forgetHoveredLine();
    return;
  }
  const PageTextLine line = m_document->textPages().lineAt(page, viewToPage(page, viewPoint));
  if (line.found == hoveredLine.found && line.box == hoveredLine.box && page == hoveredLinePage)
    return;
  hoveredLine = line;
  hoveredLinePage = page;
  update();
}

void PdfView::forgetHoveredLine() {
  if (hoveredLinePage < 0 && !hoveredLine.found)
    return;
  hoveredLine = {};
  hoveredLinePage = -1;
  update();
}

void PdfView::mouseReleaseEvent(QMouseEvent* event) {
  if (dragMode == DragMode::None) {
    event->ignore();
    return;
  }
  finishRelease(event->position());
}

void PdfView::finishRelease(const QPointF& position) {
  if (debugTrace())
    qWarning("release drag=%d moved=%d sel=%d ink=%d", int(dragMode), moved ? 1 : 0, int(selectedRects.size()),
             int(inkStrokes.size()));
  const DragMode ended = std::exchange(dragMode, DragMode::None);
  if (ended == DragMode::Pan && !moved) {
    followPressedLink();
  } else if (ended == DragMode::SelectText && !moved && selectionGranularity == 0) {
    // A click that selected characters selects nothing: it only clears,
    // and follows a link it was on.
    clearSelection();
    followPressedLink();
  } else if (ended == DragMode::SelectText) {
    offerSelection();
  } else if (ended == DragMode::Ink) {
    inkTimer.start();
  } else if (ended == DragMode::AreaDrag) {
    releaseAreaTool(position);
  } else if (ended == DragMode::PlaceImage) {
    releasePlaceImage(position);
  }
  if (ended == DragMode::MarkupDrag)
    releaseMarkup(position);
  releaseAnnotDrag(ended);
  setToolCursor();
  updateHover(position);
  repaintOverlay();
  update();
}

void PdfView::hoverMoveEvent(QHoverEvent* event) {
  updateHover(event->position());
  QQuickItem::hoverMoveEvent(event);
}

void PdfView::updateHover(const QPointF& viewPoint) {
  m_hovering = true;
  m_hoverPoint = viewPoint;
  if (!m_document || dragMode != DragMode::None)
    return;
  if (isPolyTool())
    moveRubberPoint(viewPoint);
  // The placement preview follows the pointer.
  if (m_tool == QLatin1String("place"))
    repaintOverlay();
  if (m_tool == QLatin1String("edittext"))
    hoverEditText(viewPoint);
  if (m_tool != QLatin1String("select")) {
    setHoverLink({});
    setImageEditHint(-1, {});
    return;
  }
  const int handle = handleAt(viewPoint);
  if (handle != kNoHandle) {
    setHoverLink({});
    setAnnotCursor(handle);
    return;
  }
  const int page = pageAt(viewPoint, false);
  hoverImageEdit(page, page >= 0 ? viewToPage(page, viewPoint) : QPointF());
  if (page < 0)
    setHoverLink({});
  else if (hoverOverLink(page, viewToPage(page, viewPoint)))
    return;
  if (page >= 0 && m_selectedAnnotId >= 0 && selectedAnnotBounds().contains(viewPoint))
    setCursor(QCursor(Qt::SizeAllCursor));
  else if (page >= 0 && m_document->textPages().hasTextAt(page, viewToPage(page, viewPoint)))
    setCursor(QCursor(Qt::IBeamCursor));
  else
    setCursor(QCursor(Qt::ArrowCursor));
}
