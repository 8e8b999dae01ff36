// The search model on the GUI thread: starting and stopping searches, the
// rows, navigation and options, and the batches the worker hands over.

#include "search_model.h"

#include "document/pdf_document.h"

#include <QMutexLocker>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace {

// The value's place in a ring of count entries; any integer is accepted.
int wrapped(int value, int count) { return (count + value % count) % count; }

}  // namespace

SearchModel::SearchModel(PdfDocument* document) : QAbstractListModel(document), m_document(document) {
  connect(document, &PdfDocument::layoutChanged, this, [this] {
    // The page boxes of a long document, read after its open, change no
    // text and keep the first page's stamp; every other layout stamps every
    // page anew.
    const int pages = m_document->pageCount();
    const qint64 firstStamp = m_document->pageRevision(0);
    if (pages == m_layoutPages && firstStamp == m_layoutFirstStamp)
      return;
    m_layoutPages = pages;
    m_layoutFirstStamp = firstStamp;
    // The empty list stands for all pages. The rows go as well, since their page numbers and
    // rectangles belong to the old layout.
    forgetPages({});
    clear();
  });
  // Only the cached data of these pages goes; the rows already listed stay.
  connect(document, &PdfDocument::pagesChanged, this, &SearchModel::forgetPages);
}

SearchModel::~SearchModel() { shutdown(); }

int SearchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant SearchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  const Hit& hit = m_hits.at(index.row());
  switch (role) {
  case PageRole:
    return hit.page;
  case ContextRole:
    return hit.context;
  case HitIndexRole:
    return index.row();
  case MatchStartRole:
    return hit.matchStart;
  case MatchLengthRole:
    return hit.matchLength;
  default:
    return {};
  }
}

QHash<int, QByteArray> SearchModel::roleNames() const {
  return {{PageRole, "page"},
          {ContextRole, "context"},
          {HitIndexRole, "hitIndex"},
          {MatchStartRole, "matchStart"},
          {MatchLengthRole, "matchLength"}};
}

void SearchModel::setCurrentIndex(int index) {
  const int n = count();
  // Any integer is taken round the ring: with 5 hits, 5 becomes 0 and -1 becomes (5 - 1) % 5 = 4.
  // Without hits the index is -1.
  const int value = n == 0 ? -1 : wrapped(index, n);
  // A hit the reader chose is never replaced by the search's own choice.
  if (n > 0)
    m_currentPicked = true;
  if (value == m_currentIndex)
    return;
  m_currentIndex = value;
  emit currentChanged();
}

void SearchModel::next() {
  if (count() > 0)
    setCurrentIndex(m_currentIndex + 1);
}

void SearchModel::previous() {
  if (count() > 0)
    setCurrentIndex(m_currentIndex - 1);
}

void SearchModel::setMatchCase(bool on) {
  if (on == m_matchCase)
    return;
  // The options are read when start is called. Changing one only signals; it neither restarts a
  // search nor alters the rows.
  m_matchCase = on;
  emit optionsChanged();
}

void SearchModel::setWholeWord(bool on) {
  if (on == m_wholeWord)
    return;
  m_wholeWord = on;
  emit optionsChanged();
}

void SearchModel::setRegex(bool on) {
  if (on == m_regex)
    return;
  m_regex = on;
  emit optionsChanged();
}

void SearchModel::setHighlightAll(bool on) {
  if (on == m_highlightAll)
    return;
  m_highlightAll = on;
  emit optionsChanged();
  // The hits are the same, but highlightRects now answers differently, so whoever draws them has
  // to ask again.
  emit resultsChanged();
}

void SearchModel::start(const QString& query, int fromPage) {
  // Spaces at the ends of a regular expression are part of the pattern, so only plain text is
  // trimmed.
  const QString q = m_regex ? query : query.trimmed();
  // The generation moves on before the rows are emptied, so a late batch of the old search is
  // turned away by receiveBatch.
  stopWorker();
  resetRows();
  m_query = q;
  m_error.clear();
  m_currentPicked = false;
  m_fromPage = fromPage;
  QRegularExpression expression;
  if (m_regex && !q.trimmed().isEmpty()) {
    // The group makes the word tests hold for the whole pattern: in a|b without it, the first test
    // would bind to a alone and the second to b alone. Unlike \b, these tests also work when the
    // match begins or ends with a sign such as +.
    const QString pattern = m_wholeWord ? QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(q) : q;
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!m_matchCase)
      options |= QRegularExpression::CaseInsensitiveOption;
    expression = QRegularExpression(pattern, options);
    if (expression.isValid())
      expression.optimize();
    else
      m_error = tr("정규식 오류: %1").arg(expression.errorString());
  }
  emit queryChanged();
  emit countChanged();
  emit currentChanged();
  emit resultsChanged();
  // The signals above have already shown the emptied list, so a blank query or a faulty expression
  // ends here without a worker.
  if (q.trimmed().isEmpty() || !m_error.isEmpty())
    return;

  // The job carries this number back with its batches, which is how receiveBatch and receiveEnd
  // tell the current search from earlier ones.
  const int generation = ++m_generation;
  m_searching = true;
  m_progress = 0;
  emit searchingChanged();
  emit progressChanged();
  const int flags = (m_matchCase ? 1 : 0) | (m_wholeWord ? 2 : 0);
  // With regex, match case and whole word on, the query cat gives "1 3", a line break and "cat".
  // The query is filled in last, so a %1 typed in it is not taken for a placeholder.
  const QString cacheKey = QStringLiteral("%1 %2\n%3").arg(int(m_regex)).arg(flags).arg(q);
  // m_future is still that of the search before; the job takes it here, ahead of the assignment
  // below that replaces it.
  Job job{m_document, generation, m_document->pageCount(), q, normalizeForSearch(q), m_regex, flags, expression,
          cacheKey,   m_future};
  // The future finishes also when the pool drops the task unrun: the
  // promise's destructor finishes it.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  m_future = promise->future();
  QThreadPool::globalInstance()->start([this, job = std::move(job), promise] {
    runSearch(this, job);
    promise->finish();
  });
}

// Unlike clear, this keeps the query and the rows found so far.
void SearchModel::cancel() { stopWorker(); }

void SearchModel::clear() {
  stopWorker();
  resetRows();
  m_query.clear();
  m_error.clear();
  emit queryChanged();
  emit countChanged();
  emit currentChanged();
  emit resultsChanged();
}

void SearchModel::shutdown() {
  stopWorker();
  // stopWorker does not wait, and the task holds a bare pointer to this model, so the destructor
  // must not go on before the task has ended.
  m_future.waitForFinished();
}

SearchModel::Hit SearchModel::currentHit() const {
  return m_currentIndex >= 0 && m_currentIndex < count() ? m_hits.at(m_currentIndex) : Hit();
}

QList<QRectF> SearchModel::highlightRects(int page) const {
  QList<QRectF> rects;
  if (m_highlightAll) {
    for (int index : m_pageHits.value(page))
      rects += m_hits.at(index).rects;
  } else if (m_currentIndex >= 0 && m_currentIndex < count() && m_hits.at(m_currentIndex).page == page) {
    rects = m_hits.at(m_currentIndex).rects;
  }
  return rects;
}

QString SearchModel::snippet(const QString& context, int start, int length, const QString& query,
                             const QColor& color) {
  const auto escaped = [](const QString& text) {
    QString out = text;
    // The ampersand goes first; replaced last, it would turn a fresh &lt; into &amp;lt;.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
  };
  const QString ellipsis(QChar(0x2026));
  const QString line = context.isEmpty() ? ellipsis : context;
  int at = start;
  int n = length;
  // Without a given match the first place of the query in the line is marked, whatever its case;
  // if there is none, the line is returned unmarked.
  if (at < 0 || n <= 0) {
    at = query.isEmpty() ? -1 : int(line.indexOf(query, 0, Qt::CaseInsensitive));
    n = int(query.size());
  }
  if (at < 0 || n <= 0 || at >= line.size())
    return escaped(line);
  // A match of 4 characters at 50 shows an ellipsis, characters 20 to 49, the match in bold, and
  // up to 60 more. Each piece is escaped after the cut, so no entity is split.
  const int from = std::max(0, at - 30);
  return (from > 0 ? ellipsis : QString()) + escaped(line.mid(from, at - from)) +
         QStringLiteral("<b><font color=\"%1\">").arg(color.name()) + escaped(line.mid(at, n)) +
         QLatin1String("</font></b>") + escaped(line.mid(at + n, 60));
}

QString SearchModel::normalizeForSearch(const QString& text) {
  QString normalized;
  normalized.reserve(text.size());
  // "New York" becomes "newyork", and so does the same name broken across two lines.
  for (const QChar ch : text)
    if (!ch.isSpace())
      normalized.append(ch.toLower());
  return normalized;
}

void SearchModel::receiveBatch(int generation, QList<Hit> batch, double progress) {
  if (generation != m_generation.load())
    return;
  m_progress = progress;
  emit progressChanged();
  appendBatch(std::move(batch));
}

void SearchModel::receiveEnd(int generation, bool capped) {
  // A stopped search needs nothing more here: stopWorker has already reset m_searching and
  // signalled it.
  if (generation != m_generation.load())
    return;
  m_searching = false;
  if (capped) {
    m_capped = true;
    emit countChanged();
  }
  m_progress = 1.0;
  emit searchingChanged();
  emit progressChanged();
  // No hit lay at or after the reader's page: the first hit of all.
  if (!m_currentPicked && count() > 0)
    pickCurrent(0);
}

void SearchModel::appendBatch(QList<Hit> batch) {
  if (batch.isEmpty())
    return;
  const int first = count();
  // The last row is inclusive: 5 hits after 10 rows are announced as 10 to 14.
  beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
  for (Hit& hit : batch) {
    // The size before the append is the row this hit is about to take, so the order of these two
    // statements matters.
    m_pageHits[hit.page].append(int(m_hits.size()));
    m_hits.append(std::move(hit));
  }
  endInsertRows();
  emit countChanged();
  emit resultsChanged();
  if (m_currentPicked)
    return;
  // Hits arrive in page order: the first at or after the reader's page, if
  // any has come, is in this batch.
  for (int index = first; index < count(); ++index) {
    if (m_hits.at(index).page >= m_fromPage) {
      pickCurrent(index);
      return;
    }
  }
}

void SearchModel::pickCurrent(int index) {
  // Set even if the index stays the same, so that later batches do not choose again.
  m_currentPicked = true;
  if (index == m_currentIndex)
    return;
  m_currentIndex = index;
  emit currentChanged();
}

void SearchModel::stopWorker() {
  // Raised even when nothing is searching, so results of any earlier generation are refused from
  // here on.
  ++m_generation;
  if (!m_searching)
    return;
  m_searching = false;
  emit searchingChanged();
}

// Only the model reset is announced here; start and clear emit the count, current and result
// signals themselves, once the query is set too.
void SearchModel::resetRows() {
  beginResetModel();
  m_hits.clear();
  m_pageHits.clear();
  m_currentIndex = -1;
  m_capped = false;
  endResetModel();
}

void SearchModel::forgetPages(const QList<int>& pages) {
  QMutexLocker lock(&m_cacheMutex);
  if (pages.isEmpty()) {
    m_textCache.clear();
    m_hitCache.clear();
  }
  for (int page : pages) {
    m_textCache.remove(page);
    m_hitCache.remove(page);
  }
  // Raised under the same lock as the removals, so a reader holding the lock sees both or neither.
  ++m_cacheEpoch;
}
