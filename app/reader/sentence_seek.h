#pragma once
// Finding where reading goes on: the page and sentence to read from, with
// that page's sentences. Text extraction is slow on long or scanned
// documents, so this runs on a pool thread under a lease of the document,
// never on the GUI thread.

#include <QList>
#include <QPointF>
#include <atomic>
#include <functional>

#include "document/pdf_document.h"

namespace sentence_seek {

struct Request {
  int page = 0;
  int sentence = 0;
  // With x >= 0: the sentence under or after this page point on `page`.
  QPointF from{-1, -1};
  // Back to the last sentence of the nearest earlier page with text; the
  // first sentence of `page` when there is none.
  bool backward = false;
  // Whether `page` itself counts as skipped when it holds no sentence (the
  // look-ahead's walk) or not (a restart's own page).
  bool countFirst = false;
};

struct Result {
  bool documentGone = false;
  bool end = false;  // no sentence from the requested point on
  int page = -1;
  int sentence = 0;
  QList<PageSentence> sentences;
  int skipped = 0;  // pages without sentences passed on the way
};

// The sentence a page point falls on or comes before: a box grown by 2 units
// that holds the point, or the first box whose top lies below it; the count
// of sentences when none does.
int sentenceAt(const QList<PageSentence>& sentences, const QPointF& from);

// keepGoing is asked before each page; false ends the walk as documentGone.
Result seek(const PdfDocument& doc, const Request& request, const std::function<bool()>& keepGoing);

}  // namespace sentence_seek
