/*
 * Walks the pages one at a time, forward or backward, until one has a sentence to read, and
 * returns it with that page's whole list. A point on the page is first turned into a sentence
 * index by sentenceAt.
 */
#include "sentence_seek.h"

namespace sentence_seek {

int sentenceAt(const QList<PageSentence>& sentences, const QPointF& from) {
  for (int i = 0; i < sentences.size(); ++i)
    for (const QRectF& box : sentences[i].boxes)
      if (box.adjusted(-2, -2, 2, 2).contains(from) || box.top() > from.y()) return i;
  return int(sentences.size());
}

Result seek(const PdfDocument& doc, const Request& request, const std::function<bool()>& keepGoing) {
  Result result;
  const int count = doc.pageCount();
  if (request.backward) {
    for (int p = request.page - 1; p >= 0; --p) {
      if (!keepGoing()) {
        result.documentGone = true;
        return result;
      }
      QList<PageSentence> sentences = doc.textPages().pageSentences(p);
      if (!sentences.isEmpty()) {
        result.page = p;
        result.sentence = int(sentences.size()) - 1;
        result.sentences = std::move(sentences);
        return result;
      }
    }
    // No earlier page has text, so the request's own page is read from sentence 0; end is set only
    // if it is empty as well.
    result.page = request.page;
    result.sentences = doc.textPages().pageSentences(request.page);
    result.end = result.sentences.isEmpty();
    return result;
  }
  int sentence = request.sentence;
  for (int p = request.page; p < count; ++p) {
    if (!keepGoing()) {
      result.documentGone = true;
      return result;
    }
    QList<PageSentence> sentences = doc.textPages().pageSentences(p);
    if (p == request.page && request.from.x() >= 0) sentence = sentenceAt(sentences, request.from);
    // An index past the last sentence moves on to the next page's start: sentence 5 of a page with
    // 5 leads to sentence 0 of the next, and the page left is not counted as skipped.
    if (p != request.page) sentence = 0;
    if (sentence < sentences.size()) {
      result.page = p;
      result.sentence = sentence;
      result.sentences = std::move(sentences);
      return result;
    }
    if (sentences.isEmpty() && (p != request.page || request.countFirst)) ++result.skipped;
  }
  result.end = true;
  return result;
}

}  // namespace sentence_seek
