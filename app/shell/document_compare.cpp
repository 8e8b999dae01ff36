#include "document_compare.h"

#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <vector>

#include "document/document_leases.h"
#include "editor/editor_document.h"

namespace {

// Still open: a document being closed refuses new leases.
bool stillOpen(int docId) {
  if (!acquireDocument(docId))
    return false;
  releaseDocument(docId);
  return true;
}

QList<size_t> lineHashes(const QList<ComparisonLine>& lines) {
  QList<size_t> hashes;
  hashes.reserve(lines.size());
  for (const ComparisonLine& line : lines)
    hashes.append(qHash(line.text, 0));
  return hashes;
}

// The first kDiffTextLimit characters, never half of a surrogate pair.
QString cut(const QStringList& texts) {
  QString joined = texts.join(QLatin1Char(' '));
  if (joined.size() <= kDiffTextLimit)
    return joined;
  const int end = joined.at(kDiffTextLimit - 1).isHighSurrogate() ? kDiffTextLimit - 1 : kDiffTextLimit;
  joined.truncate(end);
  return joined;
}

}  // namespace

bool collectLines(const PdfDocument& doc, const std::atomic<bool>& stop, QList<ComparisonLine>* out) {
  out->clear();
  const int pages = doc.pageCount();
  for (int page = 0; page < pages; ++page) {
    if (stop.load() || !stillOpen(doc.docId()))
      return false;
    for (PageTextBox& line : doc.textPages().pageLines(page))
      out->append({std::move(line.text), page, line.box});
  }
  return true;
}

namespace {

// The search with the saved copies of v stored as Position, wide enough for
// every x.
template <typename Position>
bool shortestScript(const QList<size_t>& a, const QList<size_t>& b, char* commonA, char* commonB, int limit) {
  const ptrdiff_t n = a.size();
  const ptrdiff_t m = b.size();
  const ptrdiff_t maxD = std::min<ptrdiff_t>(n + m, limit);
  // v[offset + k]: the furthest x reached on diagonal k = x - y.
  const ptrdiff_t offset = n + m + 1;
  std::vector<ptrdiff_t> v(size_t(2 * (n + m) + 3), 0);
  // After step d, v over the diagonals -d..d, for the walk back: the cap's
  // D² of them.
  std::vector<std::vector<Position>> trace;
  ptrdiff_t length = -1;
  for (ptrdiff_t d = 0; d <= maxD && length < 0; ++d) {
    for (ptrdiff_t k = -d; k <= d; k += 2) {
      const bool down = k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]);
      ptrdiff_t x = down ? v[size_t(offset + k + 1)] : v[size_t(offset + k - 1)] + 1;
      ptrdiff_t y = x - k;
      while (x < n && y < m && a[x] == b[y]) {
        ++x;
        ++y;
      }
      v[size_t(offset + k)] = x;
      if (x >= n && y >= m) {
        length = d;
        break;
      }
    }
    if (length < 0) {
      // Off-grid diagonals hold at most n + 1; clamping keeps them exact
      // for the walk back, which only reads diagonals on its path.
      std::vector<Position>& saved = trace.emplace_back(size_t(2 * d + 1));
      for (ptrdiff_t k = -d; k <= d; ++k)
        saved[size_t(k + d)] = Position(std::min(v[size_t(offset + k)], n + 1));
    }
  }
  if (length < 0)
    return false;

  ptrdiff_t x = n;
  ptrdiff_t y = m;
  const auto followBack = [&](ptrdiff_t toX, ptrdiff_t toY) {
    while (x > toX && y > toY) {
      --x;
      --y;
      commonA[x] = 1;
      commonB[y] = 1;
    }
  };
  for (ptrdiff_t d = length; d > 0; --d) {
    const std::vector<Position>& previous = trace[size_t(d - 1)];
    const auto at = [&](ptrdiff_t k) { return ptrdiff_t(previous[size_t(k + d - 1)]); };
    const ptrdiff_t k = x - y;
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const ptrdiff_t previousK = down ? k + 1 : k - 1;
    const ptrdiff_t previousX = at(previousK);
    const ptrdiff_t previousY = previousX - previousK;
    followBack(down ? previousX : previousX + 1, down ? previousY + 1 : previousY);
    x = previousX;
    y = previousY;
  }
  followBack(0, 0);
  return true;
}

}  // namespace

bool diffLines(const QList<size_t>& a, const QList<size_t>& b, QByteArray* keepA, QByteArray* keepB, int limit) {
  *keepA = QByteArray(a.size(), 0);
  *keepB = QByteArray(b.size(), 0);
  // Two bytes a position for documents of fewer than 65535 lines halves
  // the saved copies.
  const bool ok = a.size() < 65535
                      ? shortestScript<quint16>(a, b, keepA->data(), keepB->data(), limit)
                      : shortestScript<quint32>(a, b, keepA->data(), keepB->data(), limit);
  if (!ok) {
    keepA->fill(0);
    keepB->fill(0);
  }
  return ok;
}

DiffResult computeDiff(int docIdA, int docIdB, const std::atomic<bool>& stop) {
  DiffResult result;
  const DocumentLease leaseA(nullptr, docIdA);
  const DocumentLease leaseB(nullptr, docIdB);
  if (!leaseA.document() || !leaseB.document() || !collectLines(*leaseA.document(), stop, &result.linesA) ||
      !collectLines(*leaseB.document(), stop, &result.linesB))
    return result;
  result.leased = true;
  result.ok = diffLines(lineHashes(result.linesA), lineHashes(result.linesB), &result.keepA, &result.keepB);
  return result;
}

DiffMarks diffMarks(const DiffResult& result) {
  DiffMarks marks;
  const qsizetype n = result.linesA.size();
  const qsizetype m = result.linesB.size();
  // Gathers the run of lines off the common part from *index on.
  const auto gather = [](const QList<ComparisonLine>& lines, const QByteArray& keep, qsizetype* index,
                         QHash<int, QList<QRectF>>* pageMarks, QStringList* texts) {
    int firstPage = -1;
    for (; *index < lines.size() && !keep.at(*index); ++*index) {
      const ComparisonLine& line = lines.at(*index);
      (*pageMarks)[line.page].append(line.box);
      if (firstPage < 0)
        firstPage = line.page;
      texts->append(line.text);
    }
    return firstPage;
  };
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && result.keepA.at(i) && result.keepB.at(j)) {
      ++i;
      ++j;
      continue;
    }
    QStringList removed;
    QStringList added;
    const int pageA = gather(result.linesA, result.keepA, &i, &marks.marksA, &removed);
    const int pageB = gather(result.linesB, result.keepB, &j, &marks.marksB, &added);
    if (removed.isEmpty() && added.isEmpty()) {
      // A common line on one side while the other has ended.
      i = std::min(i + 1, n);
      j = std::min(j + 1, m);
      continue;
    }
    if (marks.rows.size() >= kDiffRowLimit)
      continue;
    const QString type = removed.isEmpty() ? QStringLiteral("added")
                         : added.isEmpty() ? QStringLiteral("removed")
                                           : QStringLiteral("changed");
    marks.rows.append(QVariantMap{{QStringLiteral("type"), type},
                                  {QStringLiteral("pageA"), pageA},
                                  {QStringLiteral("pageB"), pageB},
                                  {QStringLiteral("before"), cut(removed)},
                                  {QStringLiteral("after"), cut(added)}});
  }
  return marks;
}
