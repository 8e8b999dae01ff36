#pragma once
// The text of one document's pages: a cache of text pages, the queries the
// view, the editing tools, search and the exports ask of them, and the
// recognition of a page region's pictured text. The document owns it and
// reaches it as textPages(); every member may be called on any thread and
// changes nothing in the document.

#include <kxengine.h>

#include "text_page.h"
#include "text_records.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <atomic>
#include <vector>

class PdfDocument;
class QThreadPool;

class DocumentTextPages {
public:
  explicit DocumentTextPages(PdfDocument& document) : m_document(document) {}
  DocumentTextPages(const DocumentTextPages&) = delete;
  DocumentTextPages& operator=(const DocumentTextPages&) = delete;

  // A page's text page comes from a cache of the 24 most recently used; a
  // background thread reading pages in order gets the next ones extracted
  // with it in parallel on pool(). Empty without a document, for a page
  // outside the layout or when extraction fails.
  TextPageRef textPage(int page) const;
  // The page's text page in reading order, as the exports read it: blocks
  // and pictures top to bottom a column at a time, wherever the content
  // drew them (an edit's text comes last in the content). Kept by the
  // engine's cache, not this one; empty as textPage is.
  TextPageRef readingTextPage(int page) const;
  static QThreadPool* pool();
  void discard();
  void drop(int page);
  // Pages extracted for this document so far: the cache's misses and the
  // pages an edit's glyph font learnt from, read by tests and benches.
  int extractions() const { return m_extractions.load(); }
  // Text pages of the pages given, extracted on pool() without the engine
  // lock; null where extraction failed. Counted as extractions.
  std::vector<TextPageRef> extract(const QList<int>& pages) const;

  // Queries, in page points. Granularity: 0 characters, 1 words, 2 lines.
  bool hasTextAt(int page, const QPointF& point) const;
  PageTextLine lineAt(int page, const QPointF& point) const;
  static bool isMixedStyleLine(KxTextPage* textPage, int block, int line);
  // A line's characters into result: their boxes (and, with textFromChars,
  // the line's text), the size most of them have, and the first one's
  // origin, colour, font and style.
  static void readLineCharacters(KxTextPage* textPage, int block, int line, PageTextLine& result,
                                 bool textFromChars);
  QString pageText(int page) const;
  // The same of readingTextPage: the text the exports write.
  QString readingText(int page) const;
  QList<QRectF> selectionRects(int page, QPointF from, QPointF to, int granularity) const;
  QString selectionText(int page, const QPointF& from, const QPointF& to) const;
  // Snaps the points to the selection's ends; a null rectangle and the
  // points unchanged when nothing is selected between them.
  QRectF snapSelection(int page, QPointF& from, QPointF& to, int granularity) const;
  QList<PageSearchHit> searchPage(int page, const QString& needle, QString* pageTextOut = nullptr) const;
  // The page's text as sentences (paragraphs joined across lines and blocks).
  QList<PageSentence> pageSentences(int page) const;
  // Every non-blank line of the page's text blocks, in reading order, in
  // any direction.
  QList<PageTextBox> pageLines(int page) const;

  // The recognised lines of a page region (page points; a region under 4
  // points wide or high after clipping to the page is the whole page), top
  // to bottom, each with the union of its words' boxes. Holds the engine
  // lock only to check the page, and takes seconds a page, so the window's
  // paths run it on a worker. cancel, when given, is the engine's five-int
  // cancel record: [0] non-zero stops the recognition, which then answers
  // nothing with the error "취소했습니다.". Empty with the error saying why
  // on failure, empty with the error empty when nothing was recognised. The
  // error goes to `error` when given, else to the document's lastError: a
  // job on a worker keeps an error of its own, which the window's edits
  // meanwhile cannot overwrite.
  QList<PageTextBox> ocrLines(int page, QRectF rect, int* cancel = nullptr, QString* error = nullptr);
  // The same with the trained data of dataDir (empty: none installed).
  QList<PageTextBox> ocrLines(int page, QRectF rect, int* cancel, const QString& dataDir,
                              QString* error = nullptr);
  // A recognised line appended as a box: control characters made spaces,
  // white space runs made single spaces; nothing for an empty text.
  static void appendTextBox(QList<PageTextBox>& boxes, const QString& text, const QRectF& box);

private:
  struct CachedTextPage {
    TextPageRef textPage;
    qint64 stamp = 0;
  };
  // Under m_mutex.
  void insert(int page, const TextPageRef& textPage, qint64 stamp) const;
  void forget(int page) const;

  PdfDocument& m_document;
  // The generation moves on with every drop, so an extraction that
  // overlapped one is handed out uncached.
  mutable QMutex m_mutex;
  mutable QHash<int, CachedTextPage> m_cache;
  mutable QList<int> m_order;
  mutable int m_lastRequest = -2;
  mutable quint64 m_generation = 0;
  mutable std::atomic<int> m_extractions{0};
};
