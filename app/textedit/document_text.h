#pragma once
// The document's text editing: a line retyped in place, text the program
// wrote earlier rewritten, a paragraph found and laid out anew, and the
// tools over the whole text (addresses made links, counting, replacing,
// blank pages, the page order reversed). Made and owned by its PdfDocument,
// which QML reaches as `doc.textEdits`; it reaches the engine only through
// the document's public members, so each edit is one undo step of the
// document and each failure leaves its reason in the document's lastError.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "document/pdf_document.h"

class DocumentText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Text edits belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentText)

public:
  using TextLine = PageTextLine;
  using KeepGoing = PdfDocument::KeepGoing;

  explicit DocumentText(PdfDocument* document);

  // ---- Editing text lines (text_lines.cpp) ----
  // One line of the page retyped in place, one undoable step: the old glyphs
  // removed and the new text written on the old baseline, in the old
  // direction and, where the page allows it, the old font; size 0 or less
  // and an invalid colour keep the line's. An empty text deletes the line.
  // *notice, when given, says which characters came from another font and
  // whether a mixed-style line became uniform (empty when neither). False
  // for a line not found (no step, no error) or with lastError when the
  // engine failed; a failure leaves the page as it was.
  bool editTextLine(int page, const TextLine& line, const QString& newText, QString* notice, float size,
                    const QColor& color);
  // The font of the first character of the first text line whose box holds
  // the point, as a new reference the caller drops; null for none. For a
  // font text writing embedded since the open, the whole font it came from.
  KxFont* lineFontAt(int page, QPointF point) const;
  // Text the program inserted earlier rewritten, one undoable step: the
  // characters of oldSize (within 0.6 pt) whose centre lies in the box
  // removed, and newText (when not empty) written at origin in fontKey's
  // font. Fails with "고칠 글자를 찾지 못했습니다." when the box holds no such
  // character, and with the engine's reason when it fails; then the page
  // stays as it was.
  bool replaceTextInRegion(int page, QRectF box, float oldSize, QPointF origin, const QString& newText, float size,
                           const QColor& color, const QString& fontKey);

  // ---- Paragraph blocks (text_paragraphs.cpp) ----
  // The run of neighbouring horizontal lines under a point that look like
  // one paragraph (same size and colour, regular line spacing, overlapping
  // across), its text rebuilt into paragraphs (line feeds between them) and
  // how it was set: the first line's look, the mean baseline pitch, the
  // alignment (0 left, 1 centred, 2 right) and per paragraph the x of its
  // first line and of its other lines. The view may change fontSize,
  // lineSpacing and color before handing it to editBlock.
  struct TextBlock {
    bool found = false;
    QRectF rect;
    QList<TextLine> lines;
    QString text;
    float fontSize = 12;
    float lineSpacing = 15;
    QColor color = Qt::black;
    bool bold = false;
    bool serif = false;
    int alignment = 0;
    QList<QPointF> indents;
  };
  // One line of a text page with its characters' boxes and its look; not
  // found for a line without characters.
  static TextLine readTextLine(KxTextPage* textPage, int block, int line);
  // The block whose nearest line lies within a weighted distance of 4
  // points (vertical distance counted double); not found otherwise.
  TextBlock blockAt(int page, const QPointF& point) const;
  // One undoable step "문단 편집": the block's glyphs redacted and the new
  // text laid out into its width, indents and alignment; an empty text only
  // removes it, and a block of one line goes to editTextLine. On failure the
  // page stays as it was and lastError says why; *notice, when given, tells
  // what a successful write could not keep.
  bool editBlock(int page, const TextBlock& block, const QString& newText, QString* notice = nullptr);

  // ---- Text tools: links, counts, replacing, blank pages, reversing (text_tools.cpp) ----
  // Web and e-mail addresses printed in the page text turned into link
  // annotations in one step "링크 자동 만들기"; an address already under a
  // link is left alone. The links added, 0 for none and on an engine
  // failure (lastError, no link of the call kept).
  Q_INVOKABLE int autoLinkUrls() { return autoLinkUrls({}); }
  int autoLinkUrls(const KeepGoing& keepGoing);
  // Occurrences of find in the text lines of the first maxPages pages
  // (every page for 0), overlapping ones included; never across two lines.
  Q_INVOKABLE int countText(const QString& find, bool matchCase, int maxPages = 0) const {
    return countText(find, matchCase, maxPages, {});
  }
  int countText(const QString& find, bool matchCase, int maxPages, const KeepGoing& keepGoing) const;
  // Every line holding find retyped through editTextLine with each
  // occurrence, left to right without overlaps, replaced: all of them one
  // undoable step "찾아 바꾸기" (also when keepGoing stops it), lastReplaceSteps
  // 1, or 0 when nothing was written. The replacements written (lines that
  // failed not counted nor kept, lastError "%1줄은 바꾸지 못했습니다.";
  // otherwise the last substitution notice or empty).
  Q_INVOKABLE int replaceText(const QString& find, const QString& replacement, bool matchCase) {
    return replaceText(find, replacement, matchCase, {});
  }
  int replaceText(const QString& find, const QString& replacement, bool matchCase, const KeepGoing& keepGoing);
  // The undo steps the last replaceText took: 1, or 0 for none. A plain
  // value, no lock.
  Q_INVOKABLE int lastReplaceSteps() const { return m_lastReplaceSteps; }
  // The pages without text on which at most 0.3 % of the pixels (rendered at
  // a quarter of their size) are darker than 235 in any channel, ascending.
  Q_INVOKABLE QList<int> findBlankPages() const { return findBlankPages({}); }
  QList<int> findBlankPages(const KeepGoing& keepGoing) const;
  // The pages in the opposite order, one step "페이지 역순 정렬"; false for
  // fewer than two pages (lastError untouched) and on an engine failure.
  Q_INVOKABLE bool reversePages();

private:
  // lineFontAt, with the object number of that font's dictionary (0 when
  // it is direct) into *fontObject when given.
  KxFont* lineFontAt(int page, QPointF point, int* fontObject) const;
  // Points glyphFont at the line's own font dictionary (fontObject, the
  // codes the page draws with it) when it writes with the line's font, so
  // that the new words need no program embedded anew: a program the engine
  // cannot embed would leave them to the fallback font, set at the line
  // font's widths.
  void writeWithLineFont(int page, KxFont* lineFont, int fontObject, PdfDocument::GlyphFont& glyphFont) const;

  PdfDocument* const m_document;
  int m_lastReplaceSteps = 0;
};
