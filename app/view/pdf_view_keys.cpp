// PdfView's moving keys, history keys and buttons, and panning with the
// middle button.

#include "pdf_view.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr double kLineStep = 80;         // Up, Down and sideways scrolling
constexpr double kScreenOverlap = 60;    // a screen step keeps this much in view

}  // namespace

void PdfView::keyPressEvent(QKeyEvent* event) {
  event->ignore();
  if (!m_document)
    return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const int key = event->key();
  if ((mods & Qt::AltModifier) && (key == Qt::Key_Left || key == Qt::Key_Right)) {
    key == Qt::Key_Left ? goBack() : goForward();
    event->accept();
    return;
  }
  const double screen = height() - kScreenOverlap;
  switch (key) {
  case Qt::Key_Space:
    scrollBy(0, (mods & Qt::ShiftModifier) ? -screen : screen);
    break;
  case Qt::Key_PageDown:
    scrollBy(0, screen);
    break;
  case Qt::Key_PageUp:
    scrollBy(0, -screen);
    break;
  case Qt::Key_Down:
    scrollBy(0, kLineStep);
    break;
  case Qt::Key_Up:
    scrollBy(0, -kLineStep);
    break;
  case Qt::Key_Left:
  case Qt::Key_Right: {
    const int direction = key == Qt::Key_Right ? 1 : -1;
    if (m_contentWidth > width() + 1)
      scrollBy(direction * kLineStep, 0);
    else
      goToPage(m_currentPage + direction * (m_layoutMode >= 2 ? 2 : 1), -1, true);
    break;
  }
  case Qt::Key_Home:
    recordHistory();
    goToPage(0, -1, false);
    break;
  case Qt::Key_End:
    recordHistory();
    goToPage(pageCount() - 1, -1, false);
    break;
  case Qt::Key_Back:
    goBack();
    break;
  case Qt::Key_Forward:
    goForward();
    break;
  default:
    return;
  }
  event->accept();
}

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
  lastMovePos = event->position();
  if (event->button() == Qt::MiddleButton) {
    dragMode = DragMode::Pan;
    setCursor(QCursor(Qt::ClosedHandCursor));
    event->accept();
  }
}

void PdfView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF delta = event->position() - lastMovePos;
  lastMovePos = event->position();
  if (dragMode != DragMode::Pan) {
    event->ignore();
    return;
  }
  setContentX(m_contentX - delta.x());
  setContentY(m_contentY - delta.y());
}

void PdfView::mouseReleaseEvent(QMouseEvent* event) {
  if (dragMode == DragMode::None) {
    event->ignore();
    return;
  }
  dragMode = DragMode::None;
  unsetCursor();
}
