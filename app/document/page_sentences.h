#pragma once
// A page's text lines joined into paragraphs and cut into sentences, for
// reading a page aloud sentence by sentence and for scripted checks.

#include <kxengine.h>

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

// Working record of one paragraph while a page is read; not kept.
struct Paragraph {
  QString text;
  // One box per UTF-16 unit of text (a null rectangle for an inserted space).
  QList<QRectF> boxes;
  // One line number per UTF-16 unit of text (-1 for an inserted space).
  QList<int> lineIds;
  QRectF lastLineBox;
  double maxRight = 0;
  // A table cell (a one-line block beside another block's line, or a
  // block of lines side by side) neither continues a paragraph nor is
  // continued by the next block, and its short cuts stay its own.
  bool closed = false;

  // Each line end inside the paragraph: the ended line's right edge, the
  // width of its last character and, for a space put between two Hangul
  // syllables there, that space's index in text (else -1).
  struct LineEnd {
    double right = 0;
    double lastWidth = 0;
    int hangulSpace = -1;
  };
  QList<LineEnd> lineEnds;

  // Joins a line: hyphenated words and Korean words split after one
  // syllable are joined directly, other lines after a space.
  void appendLine(const QRectF& lineBox, int lineId, const QString& lineText, const QList<QRectF>& charBoxes);
  // Whether the first line of a new block merely continues this paragraph.
  bool continuesWith(const QRectF& lineBox, const QString& lineText) const;
  // Once the paragraph is whole: when it is set as text wrapped inside
  // words (three lines or more, each but the last ending within one
  // syllable of the widest), its Hangul line ends are joined directly.
  void joinHangulWraps();
};

// The text blocks of a page as paragraphs; image blocks are skipped.
QList<Paragraph> buildParagraphs(KxTextPage* textPage);

// (start, end) index pairs of the sentences of a paragraph's text, end
// exclusive; a run without sentence ends is cut near 180 units.
QList<QPair<int, int>> sentenceSpans(const QString& text);

// Whether a line starts like a list item ("1. ", "가) ", a bullet).
bool looksLikeListItem(const QString& lineText);

inline bool isHangulSyllable(char32_t codePoint) { return codePoint >= 0xAC00 && codePoint <= 0xD7A3; }
