// PdfView's text input box: the record the text tools open (a text box, a
// note's or a text box's contents, new text written into the page or
// rewritten, a page's own line or paragraph, a form field's value), the
// interface's editor moving, sizing and restyling it, and the commit that
// hands the typed text to the document.

#include "annotations/document_annotations.h"
#include "pdf_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Only setInputFontSize applies these two limits; a size taken from the page or from an earlier
// record opens as it is.
constexpr double kMinInputSize = 2;
constexpr double kMaxInputSize = 400;
constexpr double kLinePitch = 1.35;  // a text box's lines, in font sizes
constexpr double kBoxPadding = 8;

// The tolerance is relative, so it works alike for small and large sizes; two zeros are equal,
// while zero and any other size differ.
bool sameSize(double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b)); }

}  // namespace

// The input rectangle is held in page units and mapped to the view on each call, so it follows
// scrolling and zooming without being stored again. Without an open input the result is an empty
// rectangle.
QRectF PdfView::inputRect() const {
  if (textInput.kind.isEmpty() || textInput.page < 0)
    return {};
  return {pageToView(textInput.page, textInput.rect.topLeft()), textInput.rect.size() * pixelsPerPoint()};
}

// Starts from a fresh record so that no annotation id, replace index, line or block of the
// previous input leaks into this one. Callers therefore fill in size, colour, font and target
// after this call, not before.
void PdfView::openTextInput(const QString& kind, int page, const QRectF& rect) {
  textInput = TextInput{};
  textInput.kind = kind;
  textInput.page = page;
  textInput.rect = rect;
}

// Announces the record in textInput to the interface, so its size and colour must already be set.
// The size goes out in view pixels: 12 at 1.5 pixels per point is sent as 18.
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
    // The note exists in the document, with empty contents, before its editor opens. The commit
    // only fills the contents in through annotId, and cancelling the input leaves the empty note
    // in place.
    const int id = m_document->annots()->createNote(pressPage, pressPagePos, QString(), m_toolColor);
    if (id < 0)
      return;
    selectAnnot(pressPage, id, false);
    openTextInput(tool, pressPage, QRectF(pressPagePos.x() + 24, pressPagePos.y(), 220, 90));
    textInput.annotId = id;
    emit inputStyleChanged();
    // A note's editor gets a fixed size and colour instead of the record's, so it does not scale
    // with the zoom.
    emit textInputRequested(tool, QString(), 14, QColor(30, 30, 30), true, false);
    emit overlayGeometryChanged();
  } else if (tool == QLatin1String("edittext")) {
    // Words changed earlier in a picture open in their own editor.
    if (!requestImageEdit(pressPage, pressPagePos))
      releaseEditText();
  } else if (const int added = addedTextAt(pressPage, pressPagePos); added >= 0) {
    // A press on words added earlier reopens them, so that new text is not laid over them.
    editAddedText(added);
  } else {
    // The commit puts the baseline 0.95 sizes below the top of this rectangle. At size 20 the top
    // lies 16 above the press and the baseline 19 below that, so the text sits 3 under the pressed
    // point.
    openTextInput(tool, pressPage,
                  QRectF(pressPagePos.x(), pressPagePos.y() - m_fontSize * 0.8, 260, m_fontSize * 1.5));
    textInput.fontSize = m_fontSize;
    textInput.color = m_toolColor;
    textInput.fontKey = m_fontKey;
    requestTextInput(QString(), true, false);
  }
}

// Image text waits for its own tool: the release goes straight to the page's
// text.
void PdfView::releaseEditText() {
  const DocumentText::TextBlock block = m_document->textEdits()->blockAt(pressPage, pressPagePos);
  // A paragraph editor is worth opening only for several lines; a block of one line falls through
  // to the line editor below.
  if (block.found && block.lines.size() > 1 && block.rect.contains(pressPagePos)) {
    openTextInput(QStringLiteral("editblock"), pressPage, block.rect);
    textInput.block = block;
    textInput.fontSize = block.fontSize;
    textInput.color = block.color;
    requestTextInput(block.text, true, block.bold);
    return;
  }
  const PageTextLine line = m_document->textPages().lineAt(pressPage, pressPagePos);
  if (!line.found) {
    emit notice(tr("이 위치에는 편집할 텍스트가 없습니다. 스캔 문서라면 먼저 OCR을 실행하세요."));
    return;
  }
  openTextInput(QStringLiteral("edittext"), pressPage, line.box);
  // The line as it was read is kept whole: commitLineEdit compares the typed text and style with
  // it and hands it back to the document to say which line is meant.
  textInput.line = line;
  textInput.fontSize = line.fontSize;
  textInput.color = line.color;
  requestTextInput(line.text, false, line.bold);
}

// Returns the index in m_addedTexts of the added text under a page point, or -1. It searches from
// the newest record back, so where two overlap the later one wins.
int PdfView::addedTextAt(int page, const QPointF& point) const {
  if (!m_document)
    return -1;
  std::optional<PageTextLine> line;
  for (int i = int(m_addedTexts.size()) - 1; i >= 0; --i) {
    const AddedText& added = m_addedTexts[i];
    // The box is grown by 2 page units on each side, so a near miss still hits.
    if (added.page != page || !added.box.adjusted(-2, -2, 2, 2).contains(point))
      continue;
    // The record alone is not enough: an undo may have taken its words.
    if (!line)
      line = m_document->textPages().lineAt(page, point);
    if (!line->found || !line->box.intersects(added.box))
      continue;
    // Touching boxes do not prove that the words are still there, since a neighbouring line can
    // overlap the record. At least one character must have its centre inside the record's own box.
    if (std::any_of(line->charBoxes.begin(), line->charBoxes.end(),
                    [&](const QRectF& box) { return added.box.contains(box.center()); }))
      return i;
  }
  return -1;
}

// Reopens an added text under the "addtext" kind; replaceIndex is what makes the commit rewrite
// that record instead of inserting a new one.
void PdfView::editAddedText(int index) {
  if (index < 0 || index >= m_addedTexts.size())
    return;
  deselectAnnot();
  if (hasSelection())
    clearSelection();
  const AddedText& added = m_addedTexts[index];
  // The top is set 0.95 sizes above the stored baseline, the inverse of what commitAddedText does:
  // a baseline at 700 with size 20 gives a top of 681, and 681 + 19 is 700 again.
  openTextInput(QStringLiteral("addtext"), added.page,
                QRectF(added.box.left(), added.y - added.size * 0.95, added.box.width(),
                       std::max(added.size * 1.5, added.box.height())));
  textInput.fontSize = added.size;
  textInput.color = added.color;
  textInput.fontKey = added.fontKey;
  textInput.replaceIndex = index;
  requestTextInput(added.text, true, false);
}

void PdfView::editAnnotContents(int page, int id) {
  if (!m_document)
    return;
  const QVariantMap info = m_document->annots()->annotInfo(page, id);
  if (info.isEmpty())
    return;
  openTextInput(QStringLiteral("annotcontents"), page, info.value(QStringLiteral("rect")).toRectF());
  textInput.annotId = id;
  // The size only styles the editor, with 12 where the annotation reports none. It is not put in
  // the record, because this kind's commit writes nothing but the contents.
  const double size = info.value(QStringLiteral("fontSize"), 12.0).toDouble();
  emit inputStyleChanged();
  emit textInputRequested(textInput.kind, info.value(QStringLiteral("contents")).toString(), pixelsPerPoint() * size,
                          info.value(QStringLiteral("color")).value<QColor>(), true, false);
  emit overlayGeometryChanged();
}

// Opens new text centred across an area, with its text already filled in. A size of 0.5 or less
// means the tool's current size.
void PdfView::beginTextAt(int page, const QRectF& area, const QString& text, double fontSize, const QColor& color) {
  if (!m_document || page < 0 || page >= m_document->pageCount())
    return;
  deselectAnnot();
  const QRectF r = area.normalized();
  const double size = fontSize > 0.5 ? fontSize : m_fontSize;
  // Measured with the font the key writes with, at the whole size nearest.
  const float measureSize = float(std::max(1.0, std::round(size)));
  const QList<float> widths =
      m_document->fonts().lineWidths(m_document->fonts().fontFor(m_fontKey, text, false), text, measureSize, 0);
  const double advance = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
  // Text wider than the area starts at its left edge instead of spilling out on both sides. In an
  // area from 100 to 300, an advance of 80 gives x = 160, and an advance of 260 gives x = 100.
  const double x = std::max(r.center().x() - advance / 2, r.left());
  openTextInput(QStringLiteral("addtext"), page,
                QRectF(x, r.center().y() - size * 0.55, std::max(120.0, r.right() - x), size * 1.5));
  textInput.fontSize = size;
  textInput.color = color.isValid() ? color : m_toolColor;
  textInput.fontKey = m_fontKey;
  requestTextInput(text, false, false);
}

// Takes the record out before anything else, so the input is closed whether or not the edit
// succeeds, and a second commit finds an empty kind and does nothing. The branches leave a failure
// in message, which is shown once at the end.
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
      // The box only grows to fit the typed lines; a taller one keeps the height it was given.
      // Lines are counted by newlines, not by wrapping.
      rect.setHeight(std::max(rect.height(), double(typed.count(QLatin1Char('\n')) + 1) * f * kLinePitch + kBoxPadding));
      const int id = m_document->annots()->createFreeText(input.page, rect, typed, float(f), color);
      if (id >= 0)
        selectAnnot(input.page, id, false);
      else
        message = m_document->lastError();
    }
  } else if (input.kind == QLatin1String("addtext")) {
    commitAddedText(input, typed, f, color, &message);
  } else if (input.kind == QLatin1String("edittext")) {
    commitLineEdit(input, typed, f, color, &message);
  } else if (input.kind == QLatin1String("editblock")) {
    commitBlockEdit(input, typed, f, color, &message);
  } else if (input.kind == QLatin1String("widget")) {
    if (!m_document->forms()->setWidgetText(input.page, input.widgetId, typed))
      message = m_document->lastError();
  } else if (input.kind == QLatin1String("note") || input.kind == QLatin1String("annotcontents")) {
    // Empty text is written too, which is how contents are cleared.
    if (!m_document->annots()->setAnnotProperty(input.page, input.annotId, QStringLiteral("contents"), typed))
      message = m_document->lastError();
    else
      refreshSelectedAnnot();
  }
  if (!message.isEmpty())
    emit notice(message);
  update();
}

// Inserts new words or rewrites earlier ones, keeping m_addedTexts in step with the page: a record
// is added or updated only after the document accepted the change.
void PdfView::commitAddedText(const TextInput& input, const QString& typed, double size, const QColor& color,
                              QString* message) {
  QString text = typed;
  while (text.endsWith(QLatin1Char('\n')))
    text.chop(1);
  const QString key = input.fontKey.isEmpty() ? m_fontKey : input.fontKey;
  const QPointF origin(input.rect.left(), input.rect.top() + size * 0.95);
  const float f = float(size);
  // An index outside the list means new text. Blank text then writes nothing, whereas blank text
  // for an existing record erases its words further down.
  if (input.replaceIndex < 0 || input.replaceIndex >= m_addedTexts.size()) {
    if (text.trimmed().isEmpty())
      return;
    if (m_document->insertText(input.page, origin, text, f, color, key)) {
      const QRectF bounds = m_document->fonts().textBounds(origin, text, f, key);
      m_addedTexts.append({input.page, bounds, origin.x(), origin.y(), text, size, color, key});
      emit textWritten(input.page, bounds);
    } else {
      *message = m_document->lastError();
    }
    return;
  }
  // This reference points into the list, so it must not be used after a removeAt; both removals
  // below are followed by a return without touching it.
  AddedText& added = m_addedTexts[input.replaceIndex];
  // The position may differ by 0.05 page units, which absorbs the rounding of turning a baseline
  // into a rectangle and back. An unchanged input leaves the document alone.
  if (text == added.text && sameSize(size, added.size) && color == added.color && key == added.fontKey &&
      std::abs(origin.x() - added.x) <= 0.05 && std::abs(origin.y() - added.y) <= 0.05)
    return;
  const bool blank = text.trimmed().isEmpty();
  if (!m_document->textEdits()->replaceTextInRegion(input.page, added.box, float(added.size), origin,
                                                    blank ? QString() : text, f, color, key)) {
    // Without its words on the page the record is stale (an undo took
    // them): kept, it would lay the next rewrite over the page's own text.
    const QString error = m_document->lastError();
    // The error is recognised by its translated wording in PdfDocument's context, so this string
    // has to stay identical to the one the document reports. After other errors the record stays
    // and can be edited again.
    if (error == PdfDocument::tr("고칠 글자를 찾지 못했습니다."))
      m_addedTexts.removeAt(input.replaceIndex);
    // Shown here directly, with message left empty, so commitTextInput does not add a second
    // notice.
    emit notice(tr("글자를 고치지 못했습니다: %1").arg(error));
    return;
  }
  if (blank) {
    m_addedTexts.removeAt(input.replaceIndex);
    return;
  }
  const QRectF bounds = m_document->fonts().textBounds(origin, text, f, key);
  added = {input.page, bounds, origin.x(), origin.y(), text, size, color, key};
  emit textWritten(input.page, bounds);
}

void PdfView::commitLineEdit(const TextInput& input, const QString& typed, double size, const QColor& color,
                             QString* message) {
  const PageTextLine& line = input.line;
  // The style goes along only if size or colour changed; otherwise the call gets 0 and an invalid
  // colour. A change to either one sends both.
  const bool restyled = !sameSize(size, line.fontSize) || color != line.color;
  if (typed == line.text && !restyled)
    return;
  if (!m_document->textEdits()->editTextLine(input.page, line, typed, message, restyled ? float(size) : 0,
                                             restyled ? color : QColor()))
    emit notice(tr("텍스트를 편집하지 못했습니다: %1").arg(m_document->lastError()));
}

void PdfView::commitBlockEdit(const TextInput& input, const QString& typed, double size, const QColor& color,
                              QString* message) {
  const DocumentText::TextBlock& block = input.block;
  const bool restyled = !sameSize(size, block.fontSize) || color != block.color;
  if (typed.trimmed() == block.text && !restyled)
    return;
  // The edit works on a copy, so the block as read remains available for the old size and spacing.
  DocumentText::TextBlock edited = block;
  // A spacing of 14 at size 10 becomes 21 at size 15; a change of colour alone leaves it as it
  // was. The floor of 0.1 avoids dividing by zero.
  if (restyled) {
    // The lines keep their spacing in proportion to the new size.
    edited.lineSpacing = float(block.lineSpacing * size / std::max(double(block.fontSize), 0.1));
    edited.fontSize = float(size);
    edited.color = color;
  }
  if (!m_document->textEdits()->editBlock(input.page, edited, typed, message))
    emit notice(tr("문단을 편집하지 못했습니다: %1").arg(m_document->lastError()));
}

// Drops the record without touching the document.
void PdfView::cancelTextInput() {
  textInput = TextInput{};
  emit inputStyleChanged();
  emit overlayGeometryChanged();
  update();
}

// Takes a point in view pixels. Only new or added text and text boxes can be moved; the other
// kinds are tied to something already on the page.
void PdfView::moveInputTo(double x, double y) {
  if (!m_document || (textInput.kind != QLatin1String("addtext") && textInput.kind != QLatin1String("freetext")))
    return;
  const QRectF box = m_document->pageBox(textInput.page);
  const QPointF point = viewToPage(textInput.page, QPointF(x, y));
  QRectF& rect = textInput.rect;
  // Keeps the input reachable: at least 10 page units of its width stay over the page. On a page
  // from 0 to 600, a box 200 wide can have its left edge anywhere from -190 to 590.
  rect.moveTopLeft({std::clamp(point.x(), box.left() - rect.width() + 10, box.right() - 10),
                    std::clamp(point.y(), box.top(), box.bottom() - 10)});
  emit overlayGeometryChanged();
}

void PdfView::setInputViewSize(double width, double height) {
  if (textInput.kind != QLatin1String("freetext"))
    return;
  const double s = pixelsPerPoint();
  // At least two font sizes wide and 1.4 high, so one line still fits. At 1.5 pixels per point,
  // 300 by 60 pixels become 200 by 40 page units.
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
  // Floored at 1 because the old size is a divisor below and may be zero or tiny.
  const double k = std::max(old, 1.0);
  QRectF& rect = textInput.rect;
  if (textInput.kind == QLatin1String("addtext")) {
    // Going from size 12 to 24 turns a height of 18 into 36 and moves the top up by 11.4. The
    // baseline was 11.4 below the old top and is now 22.8 below the new one, which is the same
    // place.
    rect.setHeight(std::max(1.5 * size, rect.height() * size / k));
    // The baseline stays where it was.
    rect.moveTop(rect.top() + (old - size) * 0.95);
  } else if (textInput.kind == QLatin1String("freetext")) {
    // A text box grows downwards from its top edge, since it is placed by its rectangle and not by
    // a baseline.
    rect.setHeight(std::max(1.5 * size, rect.height() * size / k));
  } else {
    rect.setHeight(rect.height() * size / k);
  }
  // Stored only after the rectangle is rescaled, which needs the old size.
  textInput.fontSize = size;
  emit inputStyleChanged();
  emit overlayGeometryChanged();
}

void PdfView::setInputColor(const QColor& color) {
  if (textInput.kind.isEmpty() || !color.isValid() || color == textInput.color)
    return;
  // Only the style signal follows, because a colour does not change the rectangle.
  textInput.color = color;
  emit inputStyleChanged();
}

void PdfView::setInputFont(const QString& key) {
  if (textInput.kind.isEmpty() || key == textInput.fontKey)
    return;
  // Of the commits here, only commitAddedText reads this key; an empty one falls back to the
  // tool's current font there.
  textInput.fontKey = key;
  emit inputStyleChanged();
}
