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
  for (const Paragraph& paragraph : buildParagraphs(textPage.get())) {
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
      // before it, even one of the paragraph before.
      if (sentence.text.size() > 2 || sentences.isEmpty()) {
        sentences.append(std::move(sentence));
      } else {
        PageSentence& previous = sentences.back();
        previous.text += QLatin1Char(' ') + sentence.text;
        previous.boxes += sentence.boxes;
      }
    }
  }
  return sentences;
}
