// The search worker (a thread of Qt's global pool): the pages in order, the
// caches that let a repeated search skip pages, the two ways of matching,
// and the batches handed to the GUI thread.

#include "search_model.h"

#include "document/char_line.h"
#include "document/pdf_document.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRegularExpressionMatchIterator>
#include <algorithm>
#include <vector>

namespace {

// A batch goes out after this long or beyond this many hits, and at least
// every kPagesPerPost pages, so the list fills while the search runs.
constexpr qint64 kPostIntervalMs = 60;
constexpr int kHitsPerPost = 200;
// Page 0 also meets the modulo test in runSearch, so a search reports its first progress after one
// page, even with no hits.
constexpr int kPagesPerPost = 200;

}  // namespace

// `start` and `length` count in the untrimmed text and are shifted by the white space cut at the
// front. With text "  foo bar", start 6 and length 3, two characters go, the context is "foo bar"
// and the match lies at 4 for 3.
void SearchModel::Hit::setContext(const QString& text, int start, int length) {
  QString spaced = text;
  // Each white space character is replaced one for one, never collapsed, so offsets into `text`
  // still hold here.
  for (QChar& ch : spaced)
    if (ch.isSpace())
      ch = QLatin1Char(' ');
  qsizetype lead = 0;
  while (lead < spaced.size() && spaced.at(lead) == QLatin1Char(' '))
    ++lead;
  qsizetype end = spaced.size();
  while (end > lead && spaced.at(end - 1) == QLatin1Char(' '))
    --end;
  context = spaced.mid(lead, end - lead);
  // The context is already set, so a hit whose place is unknown (start -1) still shows its line.
  if (start < 0 || start >= text.size()) {
    matchStart = -1;
    matchLength = 0;
    return;
  }
  const int size = int(context.size());
  // Both values are clamped to the trimmed line, so a match reaching into the cut white space
  // never points outside the context.
  matchStart = std::max(0, std::min(start - int(lead), size));
  matchLength = std::max(0, std::min(length, size - matchStart));
}

void SearchModel::runSearch(SearchModel* model, const Job& job) {
  // One document never has two workers reading at once.
  QFuture<void> previous = job.previous;
  previous.waitForFinished();
  {
    QMutexLocker lock(&model->m_cacheMutex);
    // Cached hits belong to one query with its options, so another key empties them. The page
    // texts stay, as they do not depend on the query.
    if (model->m_hitCacheKey != job.cacheKey) {
      model->m_hitCache.clear();
      model->m_hitCacheKey = job.cacheKey;
    }
  }
  QElapsedTimer clock;
  clock.start();
  QList<Hit> batch;
  int found = 0;
  bool capped = false;
  for (int page = 0; page < job.pageCount; ++page) {
    // Checked before each page: an outdated worker leaves here without posting its unsent batch or
    // an end.
    if (model->m_generation.load() != job.generation)
      return;
    QList<Hit> hits = pageHits(model, job, page);
    // With 9990 hits found and 15 more on this page, 10 are kept and the search is capped. Exactly
    // 10 more on the last page also end it here, but uncapped.
    if (found + hits.size() >= kHitsPerDocument) {
      // Capped when a hit was dropped or pages are left unread.
      capped = found + hits.size() > kHitsPerDocument || page < job.pageCount - 1;
      hits.resize(kHitsPerDocument - found);
      batch += hits;
      post(model, job.generation, batch, 1.0);
      break;
    }
    found += int(hits.size());
    batch += hits;
    const bool due = !batch.isEmpty() && (clock.elapsed() > kPostIntervalMs || batch.size() > kHitsPerPost);
    if (due || page == job.pageCount - 1 || page % kPagesPerPost == 0) {
      post(model, job.generation, batch, double(page + 1) / std::max(job.pageCount, 1));
      clock.restart();
    }
  }
  const int generation = job.generation;
  // Queued like the batches and from the same thread, so the end arrives after the last of them.
  QMetaObject::invokeMethod(
      model, [model, generation, capped] { model->receiveEnd(generation, capped); }, Qt::QueuedConnection);
}

// The lock is held only to look up and to store, not while the engine reads the page, so other
// users of the caches need not wait for a read.
QList<SearchModel::Hit> SearchModel::pageHits(SearchModel* model, const Job& job, int page) {
  quint64 epoch = 0;
  bool cached = false;
  {
    QMutexLocker lock(&model->m_cacheMutex);
    const auto text = model->m_textCache.constFind(page);
    cached = text != model->m_textCache.cend();
    // This test can only rule a page out: "Foo Bar" is kept as "foobar", so a query "oba" passes
    // and the engine decides. An expression may depend on case or white space, so it skips the
    // test.
    if (cached && !job.regex && !text->contains(job.normalizedQuery))
      return {};
    const auto hits = model->m_hitCache.constFind(page);
    if (hits != model->m_hitCache.cend())
      return *hits;
    epoch = model->m_cacheEpoch;
  }
  const TextPageRef textPage = job.document->textPages().textPage(page);
  // Nothing is cached for a page that gives no text page, so the next search tries it again.
  if (!textPage)
    return {};
  QString normalized;
  bool mayHold = true;
  if (!cached) {
    char* raw = kx_textpage_text(textPage.get());
    normalized = normalizeForSearch(fromEngineText(raw));
    kx_free_text(raw);
    // The same test a repeat makes: both searches list the same hits.
    mayHold = job.regex || normalized.contains(job.normalizedQuery);
  }
  QList<Hit> hits;
  if (mayHold)
    hits = job.regex ? searchRegex(textPage.get(), page, job.expression)
                     : searchPlain(textPage.get(), page, job.query, job.flags);
  QMutexLocker lock(&model->m_cacheMutex);
  // A page an edit evicted meanwhile may have been read before the edit.
  if (epoch == model->m_cacheEpoch) {
    // The text serves any later query, the hits only the key they were found under. An empty hit
    // list is stored too, which spares a repeat the read.
    if (!cached)
      model->m_textCache.insert(page, normalized);
    if (model->m_hitCacheKey == job.cacheKey)
      model->m_hitCache.insert(page, hits);
  }
  return hits;
}

void SearchModel::post(SearchModel* model, int generation, QList<Hit>& batch, double progress) {
  // The call is made in the model's context: dropped when the model is gone.
  QMetaObject::invokeMethod(
      model, [model, generation, hits = std::move(batch), progress] { model->receiveBatch(generation, hits, progress); },
      Qt::QueuedConnection);
  batch = {};
}

QList<SearchModel::Hit> SearchModel::searchPlain(KxTextPage* textPage, int page, const QString& query, int flags) {
  std::vector<KxSearchHit> records(kPlainHitsPerPage);
  std::vector<KxQuad> quads(kQuads);
  const QByteArray needle = query.toUtf8();
  const int total =
      kx_textpage_search(textPage, needle.constData(), flags, records.data(), kPlainHitsPerPage, quads.data(), kQuads);
  QList<Hit> hits;
  // Hits of one line share its characters, read once.
  QList<CharLine> line;
  int lineBlock = -1;
  int lineIndex = -1;
  for (int i = 0; i < std::min(total, kPlainHitsPerPage); ++i) {
    const KxSearchHit& record = records[size_t(i)];
    Hit hit;
    hit.page = page;
    // A record names a run in the shared `quads` array. The bounds check keeps what fits: a run of
    // 4 from 1022 yields only quads 1022 and 1023.
    for (int quad = record.quad_start; quad < record.quad_start + record.quad_count; ++quad)
      if (quad >= 0 && quad < kQuads)
        hit.rects.append(quadBounds(quads[size_t(quad)]));
    if (hit.rects.isEmpty())
      continue;
    if (record.block != lineBlock || record.line != lineIndex) {
      line.clear();
      appendCharLine(line, textPage, record.block, record.line);
      lineBlock = record.block;
      lineIndex = record.line;
    }
    if (!line.isEmpty()) {
      // `charIndex` gives the engine's character index for each text position; searching it
      // backwards turns the record's character into a place in the line, or -1 when it is not
      // there.
      const int start = int(line.first().charIndex.indexOf(record.char_index));
      hit.setContext(line.first().text, start, int(query.size()));
    } else {
      char* text = kx_textpage_line_text(textPage, record.block, record.line);
      hit.setContext(fromEngineText(text), -1, 0);
      kx_free_text(text);
    }
    hits.append(std::move(hit));
  }
  return hits;
}

QList<SearchModel::Hit> SearchModel::searchRegex(KxTextPage* textPage, int page,
                                                 const QRegularExpression& expression) {
  // Lines are matched one by one, so an expression cannot match across a line break.
  const QList<CharLine> lines = pageCharLines(textPage);
  QList<Hit> hits;
  for (const CharLine& line : std::as_const(lines)) {
    QRegularExpressionMatchIterator matches = expression.globalMatch(line.text);
    // The limit counts the hits of the whole page, not of one line.
    while (matches.hasNext() && hits.size() < kRegexHitsPerPage) {
      const QRegularExpressionMatch match = matches.next();
      const int start = int(match.capturedStart());
      const int length = int(match.capturedLength());
      // An expression such as `x*` also matches the empty string, which has nothing to highlight.
      if (length <= 0)
        continue;
      const int last = start + length - 1;
      const int first = start < line.charIndex.size() ? line.charIndex.at(start) : -1;
      const int final = last < line.charIndex.size() ? line.charIndex.at(last) : -1;
      QRectF rect;
      // The boxes from the first to the last matched character merge into one rectangle, so a hit
      // here has exactly one. A match that starts or ends on a character without a box (-1) gets
      // none and is dropped below.
      if (first >= 0 && final >= first && final < line.charBoxes.size())
        for (int box = first; box <= final; ++box)
          rect = rect.isNull() ? line.charBoxes.at(box) : rect.united(line.charBoxes.at(box));
      if (rect.isNull())
        continue;
      Hit hit;
      hit.page = page;
      hit.rects.append(rect);
      hit.setContext(line.text, start, length);
      hits.append(std::move(hit));
    }
  }
  return hits;
}
