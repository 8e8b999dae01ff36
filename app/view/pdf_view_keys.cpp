// PdfView's keys: moving, history, the polygon being clicked's (Escape,
// Return, Enter, Backspace), the selected annotation's (delete, turn), the
// form field's with the keys (pdf_view_field_keys.cpp) and the text
// selection's (select all, copy, Escape).

#include "pdf_view.h"

#include <QKeyEvent>

namespace {

constexpr double kLineStep = 80;         // Up, Down and sideways scrolling
constexpr double kScreenOverlap = 60;    // a screen step keeps this much in view

}  // namespace

// Home and End are also the window's keys, for its current view whatever
// has the focus; a view with the focus takes them for its own document.
bool PdfView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && m_document) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return QQuickItem::event(event);
}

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
  if (polyKey(event) || annotKey(event) || fieldKey(event) || selectionKey(event)) {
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
    goToStart();
    break;
  case Qt::Key_End:
    goToEnd();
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

// The selected annotation's keys: Backspace and Delete delete it; "[" and
// "]" turn an image stamp by a degree, 15 with Shift. True when used.
bool PdfView::annotKey(QKeyEvent* event) {
  if (m_selectedAnnotId < 0)
    return false;
  const int key = event->key();
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    deleteSelectedAnnot();
    return true;
  }
  if (!selectedAnnotRotatable() || (event->modifiers() & Qt::ControlModifier))
    return false;
  const double step = (event->modifiers() & Qt::ShiftModifier) ? 15 : 1;
  if (key == Qt::Key_BracketLeft || key == Qt::Key_BraceLeft)
    rotateSelectedAnnot(-step);
  else if (key == Qt::Key_BracketRight || key == Qt::Key_BraceRight)
    rotateSelectedAnnot(step);
  else
    return false;
  return true;
}

// Ctrl+A, Ctrl+C and Escape; true when the key was used.
bool PdfView::selectionKey(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
  case Qt::Key_A:
    if (!control)
      return false;
    selectAllOnPage();
    return true;
  case Qt::Key_C:
    return control && copySelection();
  case Qt::Key_Escape:
    if (dragMode != DragMode::None) {
      dragMode = DragMode::None;
      cancelAnnotDrag();  // repaints the overlay
      setToolCursor();
      update();
    } else if (!inkStrokes.isEmpty()) {
      commitInk();
    } else if (m_selectedAnnotId >= 0) {
      deselectAnnot();
    } else if (hasSelection()) {
      clearSelection();
    } else if (m_tool == QLatin1String("select")) {
      return false;
    } else {
      setTool(QStringLiteral("select"));
      emit toolFinished();
    }
    return true;
  default:
    return false;
  }
}
