// PdfView's share of filling in forms: the widgets of the pages in view, kept
// per page stamp; the tint over the fillable fields with the select tool; the
// select press that toggles a check box or radio button, chooses the row of a
// list box, or opens a text field's input or a combo box's options.

#include "pdf_view.h"

#include <algorithm>
#include <utility>

namespace {

const QColor kFieldTint(61, 90, 254, 26);

// Text sizes of a field's input, in points: a multi-line field's, and the
// bounds of a single line's, which follows the field's height.
constexpr double kMultilineSize = 12;
constexpr double kLineSizeShare = 0.6;
constexpr double kMinLineSize = 9;
constexpr double kMaxLineSize = 14;

double inputSize(const DocumentForms::Widget& widget) {
  if (widget.multiline)
    return kMultilineSize;
  return std::clamp(kLineSizeShare * widget.rect.height(), kMinLineSize, kMaxLineSize);
}

}  // namespace

bool PdfView::fillable(const DocumentForms::Widget& widget) {
  return !widget.readOnly && widget.type != KX_WIDGET_BUTTON && widget.type != KX_WIDGET_SIGNATURE;
}

std::optional<QList<DocumentForms::Widget>> PdfView::widgetsFor(int page) const {
  if (!m_document)
    return std::nullopt;
  const qint64 revision = m_document->pageRevision(page);
  const auto found = widgetCache.constFind(page);
  if (found != widgetCache.cend() && found->revision == revision)
    return found->widgets;
  std::optional<QList<DocumentForms::Widget>> ready = m_document->forms()->readyWidgets(page);
  if (!ready) {
    m_document->forms()->prepareWidgets(page);
    return std::nullopt;
  }
  widgetCache.insert(page, {revision, *ready});
  return ready;
}

void PdfView::forgetWidgets(const QList<int>& pages) {
  if (pages.isEmpty()) {
    widgetCache.clear();
    return;
  }
  for (int page : pages)
    widgetCache.remove(page);
}

void PdfView::collectFieldRects(const PageRange& visible) {
  fieldRects.clear();
  if (!m_document || !m_document->isPdf() || m_tool != QLatin1String("select"))
    return;
  for (int page = visible.first; page <= visible.last; ++page) {
    // A page whose widgets are still being read gets its tint with the
    // polish that follows the read.
    const std::optional<QList<DocumentForms::Widget>> widgets = widgetsFor(page);
    if (!widgets)
      continue;
    QList<QRectF> rects;
    for (const DocumentForms::Widget& widget : *widgets)
      if (fillable(widget))
        rects.append(widget.rect);
    if (!rects.isEmpty())
      fieldRects.insert(page, rects);
  }
}

void PdfView::paintFieldRects(QSGNode* root, int page) {
  if (m_tool != QLatin1String("select"))
    return;
  const auto rects = fieldRects.constFind(page);
  if (rects == fieldRects.cend())
    return;
  const double scale = pixelsPerPoint();
  for (const QRectF& rect : *rects)
    addRectNode(root, QRectF(pageToView(page, rect.topLeft()), rect.size() * scale).normalized(), kFieldTint);
}

bool PdfView::pressWidget() {
  if (!m_document->isPdf())
    return false;
  DocumentForms::Widget widget;
  if (m_document->forms()->widgetAt(pressPage, pressPagePos, &widget) < 0 || widget.readOnly)
    return false;
  switch (widget.type) {
  case KX_WIDGET_CHECKBOX:
  case KX_WIDGET_RADIOBUTTON:
    clearSelection();
    focusField(pressPage, widget, false);
    if (!m_document->forms()->toggleWidget(pressPage, widget.id) && !m_document->lastError().isEmpty())
      emit notice(m_document->lastError());
    update();
    return true;
  case KX_WIDGET_LISTBOX:
    // The rows are on the page: a press chooses the one under it (a single
    // value, all the engine's fill takes). A box whose rows are not known
    // offers its options as a combo box does.
    if (widget.rowHeight > 0) {
      clearSelection();
      focusField(pressPage, widget, false);
      const int option = DocumentForms::listRowAt(widget, pressPagePos);
      if (option >= 0 && widget.options.at(option) != widget.value &&
          !m_document->forms()->setWidgetChoice(pressPage, widget.id, widget.options.at(option)) &&
          !m_document->lastError().isEmpty())
        emit notice(m_document->lastError());
      update();
      return true;
    }
    [[fallthrough]];
  case KX_WIDGET_COMBOBOX:
  case KX_WIDGET_TEXT:
    clearSelection();
    focusField(pressPage, widget, false);
    openWidgetInput(pressPage, widget);
    return true;
  default:
    return false;
  }
}

void PdfView::openWidgetInput(int page, const DocumentForms::Widget& widget) {
  if (widget.type == KX_WIDGET_TEXT) {
    openTextInput(QStringLiteral("widget"), page, widget.rect);
    textInput.widgetId = widget.id;
    emit inputStyleChanged();
    emit textInputRequested(textInput.kind, widget.value, pixelsPerPoint() * inputSize(widget), QColor(Qt::black),
                            widget.multiline, false);
    emit overlayGeometryChanged();
    update();
    return;
  }
  openTextInput(QStringLiteral("choice"), page, widget.rect);
  textInput.widgetId = widget.id;
  emit inputStyleChanged();
  // The interface places the options under inputRect.
  emit overlayGeometryChanged();
  emit choiceRequested(widget.options, widget.value);
}

void PdfView::commitChoice(const QString& value) {
  const TextInput input = std::exchange(textInput, TextInput{});
  emit inputStyleChanged();
  emit overlayGeometryChanged();
  if (!m_document || input.kind != QLatin1String("choice"))
    return;
  if (!m_document->forms()->setWidgetChoice(input.page, input.widgetId, value) && !m_document->lastError().isEmpty())
    emit notice(m_document->lastError());
  update();
}
