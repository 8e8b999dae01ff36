// Tools over the whole document's text: printed addresses made links, a
// word counted and replaced line by line, blank pages found, the page order
// reversed. The reading ones are safe on any thread (TextToolJob runs them
// on a worker); the edits open their own scopes and hold the engine lock
// while they write (a replacement from its first line to its last, being
// one step).

#include "base/engine_handles.h"
#include "document/char_line.h"
#include "document/edit_scope.h"
#include "document/page_links.h"
#include "document/text_page.h"
#include "document_text.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// Web addresses with a scheme or starting "www.", and e-mail addresses.
const QRegularExpression& addressPattern() {
  static const QRegularExpression pattern(QStringLiteral(
      R"re((https?://[^\s<>"'()\[\]]+|www\.[^\s<>"'()\[\]]+\.[^\s<>"'()\[\]]+|[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+))re"));
  return pattern;
}

struct LinkCandidate {
  int page = 0;
  QRectF rect;
  QString uri;
};

// The address as a link target: e-mail addresses (an at sign, no slash)
// get "mailto:", web addresses without a scheme "https://".
QString addressUri(const QString& address) {
  if (!address.contains(QLatin1Char('@')) || address.contains(QLatin1Char('/')))
    return address.contains(QLatin1String("://")) ? address : QStringLiteral("https://") + address;
  return QStringLiteral("mailto:") + address;
}

// Where the line's addresses lie and lead, those under an existing link
// left out.
void collectAddresses(int page, const CharLine& line, const QList<PageLink>& existing,
                      QList<LinkCandidate>& candidates) {
  static const QString sentenceEnd = QStringLiteral(".,;:!?");
  for (const QRegularExpressionMatch& match : addressPattern().globalMatch(line.text)) {
    QString address = match.captured(1);
    while (!address.isEmpty() && sentenceEnd.contains(address.back()))
      address.chop(1);
    if (address.size() <= 4)
      continue;
    const qsizetype start = match.capturedStart(1);
    const int first = line.charIndex.value(start, -1);
    const int last = line.charIndex.value(start + address.size() - 1, -1);
    if (first < 0 || last < first || last >= line.charBoxes.size())
      continue;
    QRectF rect;
    for (int i = first; i <= last; ++i)
      rect = rect.united(line.charBoxes[i]);
    // A link drawn a little beside the words still covers them.
    const QRectF inner = rect.adjusted(2, 2, -2, -2);
    const bool covered = std::any_of(existing.cbegin(), existing.cend(),
                                     [&inner](const PageLink& link) { return link.rect.intersects(inner); });
    if (!covered)
      candidates.append({page, rect, addressUri(address)});
  }
}

// Occurrences of find in text from the left, none overlapping the one
// before: what QString::replace replaces.
int separateOccurrences(const QString& text, const QString& find, Qt::CaseSensitivity cs) {
  int count = 0;
  for (qsizetype at = text.indexOf(find, 0, cs); at >= 0; at = text.indexOf(find, at + find.size(), cs))
    ++count;
  return count;
}

}  // namespace

int DocumentText::autoLinkUrls(const KeepGoing& keepGoing) {
  {
    QMutexLocker lock(&m_document->engineMutex());
    if (!m_document->handle())
      return 0;
  }
  QList<LinkCandidate> candidates;
  const int pages = m_document->pageCount();
  for (int page = 0; page < pages; ++page) {
    if (keepGoing && !keepGoing(page, pages))
      return 0;
    const QList<PageLink> existing = readPageLinks(*m_document, page);
    for (const CharLine& line : pageCharLines(m_document->textPages().textPage(page).get()))
      collectAddresses(page, line, existing, candidates);
  }
  if (candidates.isEmpty())
    return 0;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "링크 자동 만들기"));
  if (!scope.active)
    return 0;
  KxDocument* const doc = m_document->handle();
  const int count = m_document->pageCount();
  int added = 0;
  for (const LinkCandidate& candidate : std::as_const(candidates)) {
    if (candidate.page < 0 || candidate.page >= count)
      continue;
    const KxRect r{float(candidate.rect.left()), float(candidate.rect.top()), float(candidate.rect.right()),
                   float(candidate.rect.bottom())};
    if (kx_page_add_link(doc, candidate.page, &r, candidate.uri.toUtf8().constData()) < 0) {
      // The links added before go back with the step.
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      return 0;
    }
    scope.touch(candidate.page);
    ++added;
  }
  return added;
}

int DocumentText::countText(const QString& find, bool matchCase, int maxPages, const KeepGoing& keepGoing) const {
  if (find.isEmpty())
    return 0;
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int count = m_document->pageCount();
  const int pages = maxPages > 0 && maxPages < count ? maxPages : count;
  int found = 0;
  for (int page = 0; page < pages; ++page) {
    if (keepGoing && !keepGoing(page, pages))
      return found;
    for (const CharLine& line : pageCharLines(m_document->textPages().textPage(page).get()))
      found += int(line.text.count(find, cs));
  }
  return found;
}

int DocumentText::replaceText(const QString& find, const QString& replacement, bool matchCase,
                              const KeepGoing& keepGoing) {
  bool open = false;
  {
    QMutexLocker lock(&m_document->engineMutex());
    m_document->setLastError(QString());
    m_lastReplaceSteps = 0;
    open = m_document->handle() != nullptr;
  }
  if (!open || find.isEmpty())
    return 0;
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int pages = m_document->pageCount();
  // A line the engine refuses takes the whole step back with it, so the
  // replacement runs again without the lines refused so far (by page and
  // place among the page's matching lines) until no new one is refused;
  // inside a caller's step, which the refusal takes back all the same, it
  // does not.
  QSet<std::pair<int, int>> refused;
  int endPage = pages;
  bool stopped = false;
  for (;;) {
    const qsizetype refusedBefore = refused.size();
    int replaced = 0;
    bool wrote = false;
    QString latestNotice;
    EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "찾아 바꾸기"));
    if (!scope.active) {
      m_document->setLastError(scope.whyNotBegun());
      return 0;
    }
    for (int page = 0; page < endPage; ++page) {
      // Stopped once, a later run goes as far as that one did.
      if (!stopped && keepGoing && !keepGoing(page, pages)) {
        stopped = true;
        endPage = page;
        break;
      }
      // Found before anything changes; each line is then read again as the
      // page is now, after the rewrites of the lines above it.
      QList<QPointF> centres;
      for (const CharLine& line : pageCharLines(m_document->textPages().textPage(page).get()))
        if (line.text.contains(find, cs))
          centres.append(line.lineRect.center());
      for (int place = 0; place < centres.size(); ++place) {
        if (refused.contains({page, place}))
          continue;
        const TextLine line = m_document->textPages().lineAt(page, centres[place]);
        if (!line.found || !line.text.contains(find, cs))
          continue;
        const int occurrences = separateOccurrences(line.text, find, cs);
        const QString newText = QString(line.text).replace(find, replacement, cs);
        QString notice;
        if (editTextLine(page, line, newText, &notice, 0, QColor())) {
          replaced += occurrences;
          wrote = true;
          if (!notice.isEmpty())
            latestNotice = notice;
        } else {
          refused.insert({page, place});
        }
      }
    }
    if (refused.size() > refusedBefore && m_document->inOwnStep())
      continue;
    // Nothing written is nothing to publish (a caller's step decides for
    // itself).
    if (!wrote && m_document->inOwnStep())
      scope.failed = true;
    m_lastReplaceSteps = wrote ? 1 : 0;
    m_document->setLastError(refused.isEmpty() ? latestNotice
                                               : tr("%n줄은 바꾸지 못했습니다.", nullptr, int(refused.size())));
    return replaced;
  }
}

QList<int> DocumentText::findBlankPages(const KeepGoing& keepGoing) const {
  QList<int> blank;
  const int pages = m_document->pageCount();
  for (int page = 0; page < pages; ++page) {
    if (keepGoing && !keepGoing(page, pages))
      return blank;
    // Text makes a page worth keeping however faint it is drawn.
    if (!m_document->pageText(page).trimmed().isEmpty())
      continue;
    const QImage image = m_document->renderPage(page, 0.25, false).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
      continue;
    qint64 marked = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (qRed(row[x]) < 235 || qGreen(row[x]) < 235 || qBlue(row[x]) < 235)
          ++marked;
    }
    // Dust and scanner noise: at most 3 pixels in 1000.
    if (marked * 1000 <= qint64(image.width()) * image.height() * 3)
      blank.append(page);
  }
  return blank;
}

bool DocumentText::reversePages() {
  const int count = m_document->pageCount();
  if (count < 2)
    return false;
  QList<int> order;
  order.reserve(count);
  for (int page = count - 1; page >= 0; --page)
    order.append(page);
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "페이지 역순 정렬"));
  if (!scope.active)
    return false;
  m_document->textPages().discard();
  scope.relayout = true;
  if (kx_doc_rearrange_pages(m_document->handle(), order.constData(), int(order.size())) != KX_OK) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return !scope.failed;
}
