#pragma once
// The line-level comparison of two documents: their text lines, the shortest
// edit script between them (Myers' algorithm, capped), and the difference
// rows and line marks that the comparison shows.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <atomic>

class EditorDocument;

// One text line of one page.
struct ComparisonLine {
  QString text;
  int page = 0;
  QRectF box;
};

struct DiffResult {
  QList<ComparisonLine> linesA;
  QList<ComparisonLine> linesB;
  // One byte per line: 1 for a line on the common subsequence.
  QByteArray keepA;
  QByteArray keepB;
  // Both documents were leased to the end; false when one was closing.
  bool leased = false;
  // The difference was computed within the limit.
  bool ok = false;
};

// Most insertions plus deletions searched for.
constexpr int kDiffLimit = 4000;
// Most difference rows listed (every difference is marked).
constexpr int kDiffRowLimit = 3000;
// Characters of a row's removed or added text.
constexpr int kDiffTextLimit = 300;

// Every non-blank line of every page, pages in order. Stops early, false,
// when `stop` is set or the document leaves the open documents.
bool collectLines(const EditorDocument& doc, const std::atomic<bool>& stop, QList<ComparisonLine>* out);

// Marks the lines of the shortest edit script's common part in keepA and
// keepB (sized to the lists, else zero); false, all zero, when more than
// `limit` insertions and deletions would be needed.
bool diffLines(const QList<size_t>& a, const QList<size_t>& b, QByteArray* keepA, QByteArray* keepB,
               int limit = kDiffLimit);

// The job body (any thread): leases both documents by id and compares them.
DiffResult computeDiff(int docIdA, int docIdB, const std::atomic<bool>& stop);

// What a computed result shows: the boxes of the lines that differ, per page
// of each document, and the rows (maps of "type", "pageA", "pageB",
// "before", "after").
struct DiffMarks {
  QHash<int, QList<QRectF>> marksA;
  QHash<int, QList<QRectF>> marksB;
  QVariantList rows;
};
DiffMarks diffMarks(const DiffResult& result);
