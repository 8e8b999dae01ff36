// PdfView's field with the keys: the form field a press or Tab reached last,
// Tab and Shift+Tab through the fillable fields in each page's tab order
// (the page's widget order, as the tab order dialog lists it), the keys
// that act on the field, and its outline.

#include "pdf_view.h"

#include <QKeyEvent>

namespace {

constexpr double kFocusOutline = 2;  // view pixels, outside the field

}  // namespace

bool PdfView::tabStop(const DocumentForms::Widget& widget) { return fillable(widget) && !widget.hidden; }

void PdfView::focusField(int page, const DocumentForms::Widget& widget, bool outlined) {
  fieldFocus = {page, widget.id, widget.rect, outlined};
  update();
}

void PdfView::dropFieldFocus() {
  if (fieldFocus.page < 0)
    return;
  fieldFocus = {};
  update();
}

QList<DocumentForms::Widget> PdfView::widgetsNow(int page) const {
  const auto kept = widgetCache.constFind(page);
  if (kept != widgetCache.cend() && kept->revision == m_document->pageRevision(page))
    return kept->widgets;
  if (std::optional<QList<DocumentForms::Widget>> ready = m_document->forms()->readyWidgets(page))
    return *ready;
  return m_document->forms()->widgets(page);
}

bool PdfView::stepField(bool backward) {
  if (!m_document || !m_document->isPdf() || fieldFocus.page < 0 || fieldFocus.page >= m_document->pageCount() ||
      m_tool != QLatin1String("select"))
    return false;
  const int pages = m_document->pageCount();
  const int direction = backward ? -1 : 1;
  int page = fieldFocus.page;
  QList<DocumentForms::Widget> widgets = widgetsNow(page);
  int from = -1;
  for (int i = 0; i < widgets.size(); ++i)
    if (widgets[i].id == fieldFocus.id)
      from = i;
  // A field that went meanwhile: its page is walked from its start (or end).
  if (from < 0)
    from = backward ? int(widgets.size()) : -1;
  // The rest of the page, the other pages round the document, then the
  // whole first page again, the field itself last.
  for (int walked = 0; walked <= pages; ++walked) {
    if (walked > 0) {
      page = (page + direction + pages) % pages;
      widgets = widgetsNow(page);
      from = backward ? int(widgets.size()) : -1;
    }
    for (int i = from + direction; i >= 0 && i < widgets.size(); i += direction) {
      const DocumentForms::Widget& widget = widgets[i];
      if (!tabStop(widget))
        continue;
      clearSelection();
      deselectAnnot();
      focusField(page, widget, true);
      revealRect(page, widget.rect);
      if (widget.type == KX_WIDGET_TEXT)
        openWidgetInput(page, widget);
      return true;
    }
  }
  return false;
}

bool PdfView::actOnFocusedField() {
  DocumentForms::Widget widget;
  for (const DocumentForms::Widget& candidate : widgetsNow(fieldFocus.page))
    if (candidate.id == fieldFocus.id)
      widget = candidate;
  if (widget.id < 0 || !tabStop(widget)) {
    dropFieldFocus();
    return false;
  }
  if (widget.type == KX_WIDGET_CHECKBOX || widget.type == KX_WIDGET_RADIOBUTTON) {
    if (!m_document->forms()->toggleWidget(fieldFocus.page, widget.id) && !m_document->lastError().isEmpty())
      emit notice(m_document->lastError());
    update();
    return true;
  }
  revealRect(fieldFocus.page, widget.rect);
  openWidgetInput(fieldFocus.page, widget);
  return true;
}

bool PdfView::fieldKey(QKeyEvent* event) {
  if (fieldFocus.page < 0 || m_tool != QLatin1String("select") || !m_document->isPdf())
    return false;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool plain = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  switch (event->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return plain && stepField(event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // A field that only a press reached leaves Space to scroll.
    return plain && fieldFocus.outlined && actOnFocusedField();
  case Qt::Key_Escape:
    // The key goes on to the selection and the tool as before.
    dropFieldFocus();
    return false;
  default:
    return false;
  }
}

void PdfView::paintFieldFocus(QSGNode* root, int page) {
  if (fieldFocus.page != page || !fieldFocus.outlined || !hasActiveFocus() || m_tool != QLatin1String("select"))
    return;
  const QRectF rect(pageToView(page, fieldFocus.rect.topLeft()), fieldFocus.rect.size() * pixelsPerPoint());
  addOutline(root, rect.normalized(), m_accentColor, kFocusOutline);
}
