// A page's text as sentences with the boxes they cover, one per line
// segment, for reading aloud and scripted checks.

#include "page_sentences.h"
#include "document_text_pages.h"

#include "pdf_document.h"

namespace {

bool holdsLetterOrDigit(const QString& text) {
  for (const char32_t codePoint : text.toUcs4())
    if (QChar::isLetter(codePoint) || QChar::isDigit(codePoint))
      return true;
  return false;
}

}  // namespace

QList<PageSentence> DocumentTextPages::pageSentences(int page) const {
  // Held to the end: the paragraphs read the text page character by character.
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  QList<PageSentence> sentences;
  // Whether the paragraph of the last sentence may lend it to a short cut
  // of the next one: a table cell's may not.
  bool openBefore = false;
  for (const Paragraph& paragraph : buildParagraphs(textPage.get())) {
    bool first = true;
    for (const auto& [start, end] : sentenceSpans(paragraph.text)) {
      PageSentence sentence;
      sentence.text = paragraph.text.mid(start, end - start).simplified();
      if (!holdsLetterOrDigit(sentence.text))
        continue;
      int lastLine = -1;
      for (int k = start; k < end; ++k) {
        const int line = paragraph.lineIds.value(k, -1);
        const QRectF box = paragraph.boxes.value(k);
        if (line < 0 || !(box.width() > 0 && box.height() > 0))
          continue;
        if (!sentence.boxes.isEmpty() && line == lastLine)
          sentence.boxes.back() = sentence.boxes.back().united(box);
        else
          sentence.boxes.append(box);
        lastLine = line;
      }
      // A cut of two units or less ("1.", "a)") belongs to the sentence
      // before it, even one of the paragraph before unless a table cell's
      // edge lies between them.
      const bool mayJoin = !first || (openBefore && !paragraph.closed);
      first = false;
      if (sentence.text.size() > 2 || sentences.isEmpty() || !mayJoin) {
        sentences.append(std::move(sentence));
      } else {
        PageSentence& previous = sentences.back();
        previous.text += QLatin1Char(' ') + sentence.text;
        previous.boxes += sentence.boxes;
      }
    }
    openBefore = !paragraph.closed;
  }
  return sentences;
}
