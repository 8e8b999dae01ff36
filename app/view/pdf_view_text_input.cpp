// PdfView's text input box: the record the text tools open (a text box, a
// note's or a text box's contents, new text written into the page, a form
// field's value), the interface's editor moving, sizing and restyling it,
// and the commit that hands the typed text to the document.

#include "pdf_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMinInputSize = 2;
constexpr double kMaxInputSize = 400;
constexpr double kLinePitch = 1.35;  // a text box's lines, in font sizes
constexpr double kBoxPadding = 8;

bool sameSize(double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b)); }

}  // namespace

QRectF PdfView::inputRect() const {
  if (textInput.kind.isEmpty() || textInput.page < 0)
    return {};
  return {pageToView(textInput.page, textInput.rect.topLeft()), textInput.rect.size() * pixelsPerPoint()};
}

void PdfView::openTextInput(const QString& kind, int page, const QRectF& rect) {
  textInput = TextInput{};
  textInput.kind = kind;
  textInput.page = page;
  textInput.rect = rect;
}

void PdfView::requestTextInput(const QString& text, bool multiline, bool bold) {
  emit inputStyleChanged();
  emit textInputRequested(textInput.kind, text, pixelsPerPoint() * textInput.fontSize, textInput.color, multiline,
                          bold);
  emit overlayGeometryChanged();
  update();
}

void PdfView::releaseTextTool(const QPointF& position) {
  const QString tool = m_tool;
  if (tool == QLatin1String("freetext")) {
    openTextInput(tool, pressPage, dragRect(position, QSizeF(200, m_fontSize * 1.6)));
    textInput.fontSize = m_fontSize;
    textInput.color = m_toolColor;
    requestTextInput(QString(), true, false);
  } else if (tool == QLatin1String("note")) {
    const int id = m_document->createNote(pressPage, pressPagePos, QString(), m_toolColor);
    if (id < 0)
      return;
    selectAnnot(pressPage, id, false);
    openTextInput(tool, pressPage, QRectF(pressPagePos.x() + 24, pressPagePos.y(), 220, 90));
    textInput.annotId = id;
    emit inputStyleChanged();
    emit textInputRequested(tool, QString(), 14, QColor(30, 30, 30), true, false);
    emit overlayGeometryChanged();
  } else {
    openTextInput(tool, pressPage,
                  QRectF(pressPagePos.x(), pressPagePos.y() - m_fontSize * 0.8, 260, m_fontSize * 1.5));
    textInput.fontSize = m_fontSize;
    textInput.color = m_toolColor;
    textInput.fontKey = m_fontKey;
    requestTextInput(QString(), true, false);
  }
}

void PdfView::editAnnotContents(int page, int id) {
  if (!m_document)
    return;
  const QVariantMap info = m_document->annotInfo(page, id);
  if (info.isEmpty())
    return;
  openTextInput(QStringLiteral("annotcontents"), page, info.value(QStringLiteral("rect")).toRectF());
  textInput.annotId = id;
  const double size = info.value(QStringLiteral("fontSize"), 12.0).toDouble();
  emit inputStyleChanged();
  emit textInputRequested(textInput.kind, info.value(QStringLiteral("contents")).toString(), pixelsPerPoint() * size,
                          info.value(QStringLiteral("color")).value<QColor>(), true, false);
  emit overlayGeometryChanged();
}

void PdfView::beginTextAt(int page, const QRectF& area, const QString& text, double fontSize, const QColor& color) {
  if (!m_document || page < 0 || page >= m_document->pageCount())
    return;
  deselectAnnot();
  const QRectF r = area.normalized();
  const double size = fontSize > 0.5 ? fontSize : m_fontSize;
  // Measured with the font the key writes with, at the whole size nearest.
  const float measureSize = float(std::max(1.0, std::round(size)));
  const QList<float> widths = m_document->lineWidths(m_document->fontFor(m_fontKey, text, false), text, measureSize, 0);
  const double advance = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
  const double x = std::max(r.center().x() - advance / 2, r.left());
  openTextInput(QStringLiteral("addtext"), page,
                QRectF(x, r.center().y() - size * 0.55, std::max(120.0, r.right() - x), size * 1.5));
  textInput.fontSize = size;
  textInput.color = color.isValid() ? color : m_toolColor;
  textInput.fontKey = m_fontKey;
  requestTextInput(text, false, false);
}

void PdfView::commitTextInput(const QString& typed) {
  const TextInput input = std::exchange(textInput, TextInput{});
  emit inputStyleChanged();
  emit overlayGeometryChanged();
  if (!m_document || input.kind.isEmpty())
    return;
  const double f = input.fontSize > 0 ? input.fontSize : m_fontSize;
  const QColor color = input.color.isValid() ? input.color : m_toolColor;
  QString message;
  if (input.kind == QLatin1String("freetext")) {
    if (!typed.trimmed().isEmpty()) {
      QRectF rect = input.rect;
      rect.setHeight(std::max(rect.height(), double(typed.count(QLatin1Char('\n')) + 1) * f * kLinePitch + kBoxPadding));
      const int id = m_document->createFreeText(input.page, rect, typed, float(f), color);
      if (id >= 0)
        selectAnnot(input.page, id, false);
      else
        message = m_document->lastError();
    }
  } else if (input.kind == QLatin1String("addtext")) {
    QString text = typed;
    while (text.endsWith(QLatin1Char('\n')))
      text.chop(1);
    const QString key = input.fontKey.isEmpty() ? m_fontKey : input.fontKey;
    const QPointF origin(input.rect.left(), input.rect.top() + f * 0.95);
    if (!text.trimmed().isEmpty()) {
      if (m_document->insertText(input.page, origin, text, float(f), color, key)) {
        const QRectF bounds = m_document->textBounds(origin, text, float(f), key);
        m_addedTexts.append({input.page, bounds, origin.x(), origin.y(), text, f, color, key});
        emit textWritten(input.page, bounds);
      } else {
        message = m_document->lastError();
      }
    }
  } else if (input.kind == QLatin1String("widget")) {
    if (!m_document->setWidgetText(input.page, input.widgetId, typed))
      message = m_document->lastError();
  } else if (input.kind == QLatin1String("note") || input.kind == QLatin1String("annotcontents")) {
    if (!m_document->setAnnotProperty(input.page, input.annotId, QStringLiteral("contents"), typed))
      message = m_document->lastError();
    else
      refreshSelectedAnnot();
  }
  if (!message.isEmpty())
    emit notice(message);
  update();
}

void PdfView::cancelTextInput() {
  textInput = TextInput{};
  emit inputStyleChanged();
  emit overlayGeometryChanged();
  update();
}

void PdfView::moveInputTo(double x, double y) {
  if (!m_document || (textInput.kind != QLatin1String("addtext") && textInput.kind != QLatin1String("freetext")))
    return;
  const QRectF box = m_document->pageBox(textInput.page);
  const QPointF point = viewToPage(textInput.page, QPointF(x, y));
  QRectF& rect = textInput.rect;
  rect.moveTopLeft({std::clamp(point.x(), box.left() - rect.width() + 10, box.right() - 10),
                    std::clamp(point.y(), box.top(), box.bottom() - 10)});
  emit overlayGeometryChanged();
}

void PdfView::setInputViewSize(double width, double height) {
  if (textInput.kind != QLatin1String("freetext"))
    return;
  const double s = pixelsPerPoint();
  textInput.rect.setSize(
      {std::max(width / s, 2 * textInput.fontSize), std::max(height / s, 1.4 * textInput.fontSize)});
  emit overlayGeometryChanged();
}

void PdfView::setInputFontSize(double size) {
  if (textInput.kind.isEmpty())
    return;
  size = std::clamp(size, kMinInputSize, kMaxInputSize);
  if (sameSize(size, textInput.fontSize))
    return;
  const double old = textInput.fontSize;
  const double k = std::max(old, 1.0);
  QRectF& rect = textInput.rect;
  if (textInput.kind == QLatin1String("addtext")) {
    rect.setHeight(std::max(1.5 * size, rect.height() * size / k));
    // The baseline stays where it was.
    rect.moveTop(rect.top() + (old - size) * 0.95);
  } else if (textInput.kind == QLatin1String("freetext")) {
    rect.setHeight(std::max(1.5 * size, rect.height() * size / k));
  } else {
    rect.setHeight(rect.height() * size / k);
  }
  textInput.fontSize = size;
  emit inputStyleChanged();
  emit overlayGeometryChanged();
}

void PdfView::setInputColor(const QColor& color) {
  if (textInput.kind.isEmpty() || !color.isValid() || color == textInput.color)
    return;
  textInput.color = color;
  emit inputStyleChanged();
}

void PdfView::setInputFont(const QString& key) {
  if (textInput.kind.isEmpty() || key == textInput.fontKey)
    return;
  textInput.fontKey = key;
  emit inputStyleChanged();
}
