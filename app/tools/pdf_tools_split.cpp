// Cutting an open document into several files: every n pages, into parts no
// larger than a size, or at the top-level bookmarks. Every part and every
// size probe is written from one snapshot taken when the job starts, so the
// document's lock is held only for that copy and the parts show the content
// their sizes were measured on; the document itself is not changed.
#include "pages/document_pages.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "document/file_identity.h"
#include "editor/editor_document.h"

namespace {

// What a split reads on the GUI thread before it is queued.
struct SplitSource {
  EditorDocument* doc = nullptr;
  int docId = 0;
  QString dir;
  QString base;
  // The files open documents read, the document's own among them: no part
  // may replace one.
  QStringList readPaths;
};

SplitSource splitSource(EditorDocument* doc, const QUrl& outputDir) {
  QStringList readPaths = openDocumentPaths();
  readPaths.append(doc->filePath());
  return {doc, doc->docId(), outputDir.toLocalFile(), QFileInfo(doc->fileName()).completeBaseName(), readPaths};
}

QList<int> pageRange(int first, int last) {
  QList<int> pages;
  for (int page = first; page <= last; ++page)
    pages.append(page);
  return pages;
}

QString closedMessage() { return PdfTools::tr("문서를 닫아서 작업을 멈췄습니다."); }

// The copy every part of the job is written from, and its page count. The
// document is leased and locked only while the copy is taken. Null with
// *error set.
KxDocumentPtr takeSnapshot(const SplitSource& source, int* pages, QString* error) {
  DocumentLease lease(source.doc, source.docId);
  EditorDocument* doc = qobject_cast<EditorDocument*>(lease.document());
  if (!doc) {
    *error = closedMessage();
    return {};
  }
  QMutexLocker lock(&doc->engineMutex());
  if (!doc->handle()) {
    *error = closedMessage();
    return {};
  }
  KxDocumentPtr snapshot(kx_doc_snapshot(doc->handle()));
  *pages = snapshot ? kx_doc_page_count(snapshot.get()) : -1;
  if (*pages < 0) {
    *error = engineErrorText();
    return {};
  }
  return snapshot;
}

// Writes one part unless an open document reads the target. False with
// *error set.
bool writePart(const SplitSource& source, KxDocument* snapshot, const QList<int>& pages, const QString& path,
               QString* error) {
  for (const QString& read : source.readPaths) {
    if (sameFileOnDisk(read, path)) {
      *error = DocumentPages::openFileTargetRefused();
      return false;
    }
  }
  return DocumentPages::writePages(snapshot, pages, path, error);
}

// The file sizes of page ranges of the snapshot saved as the parts would be.
// The measured file lives in a folder only this user can read, removed with
// the probe.
class SizeProbe {
public:
  explicit SizeProbe(KxDocument* snapshot) : m_snapshot(snapshot) {}

  // Null error text on success.
  QString start() {
    if (!m_dir.isValid())
      return PdfTools::tr("임시 폴더를 만들 수 없습니다: %1").arg(m_dir.errorString());
    m_path = m_dir.filePath(QStringLiteral("probe.pdf"));
    return {};
  }

  // The size of pages first..last as one saved part; -1 when it cannot be
  // made (the engine's reason in lastError()).
  qint64 size(int first, int last) {
    if (!DocumentPages::writePages(m_snapshot, pageRange(first, last), m_path, &m_lastError))
      return -1;
    return QFileInfo(m_path).size();
  }

  QString lastError() const { return m_lastError; }

private:
  KxDocument* m_snapshot;
  QTemporaryDir m_dir{QDir::temp().filePath(QStringLiteral("kestrel-split-XXXXXX"))};
  QString m_path;
  QString m_lastError;
};

// The last page of the part that starts at `first`: the longest range that
// fits, found by doubling and then halving. Null on a failed measure, with
// the reason in *error; *alone is set when the first page alone is too big.
std::optional<int> partEnd(SizeProbe& probe, int first, int pages, qint64 maxBytes, bool* alone, QString* error) {
  if (probe.size(first, first) > maxBytes) {
    *alone = true;
    return first;
  }
  int lo = first;
  int hi = std::min(pages - 1, first + 1);
  int step = 1;
  for (;;) {
    if (lo == hi)
      return lo;
    const qint64 size = probe.size(first, hi);
    if (size < 0) {
      *error = probe.lastError();
      return std::nullopt;
    }
    if (size > maxBytes)
      break;
    if (hi == pages - 1)
      return hi;
    step *= 2;
    lo = hi;
    hi = std::min(pages - 1, hi + step);
  }
  // A range that cannot be measured is taken as fitting: its neighbours were.
  while (lo + 1 < hi) {
    const int mid = (lo + hi) / 2;
    if (probe.size(first, mid) > maxBytes)
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

struct BookmarkPart {
  int page;
  QString title;
};

// The top-level items in outline order, each after the page of the one
// before; items at the same or an earlier page are left out.
QList<BookmarkPart> topLevelParts(KxDocument* snapshot) {
  QList<BookmarkPart> parts;
  KxOutlineItem* items = nullptr;
  int count = 0;
  if (kx_doc_outline(snapshot, &items, &count) != KX_OK)
    return parts;
  for (int i = 0; i < count; ++i) {
    const KxOutlineItem& item = items[i];
    if (item.level != 0 || item.page < 0 || (!parts.isEmpty() && item.page <= parts.last().page))
      continue;
    parts.append({item.page, QString::fromUtf8(item.title ? item.title : "")});
  }
  kx_free_outline(items, count);
  return parts;
}

// A title as part of a file name: no characters that file systems refuse
// or that would start a folder, single spaces, at most 60 characters.
QString fileNameTitle(const QString& title) {
  static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\r\\n\\t]"));
  return QString(title).replace(refused, QStringLiteral(" ")).simplified().left(60);
}

QString twoDigits(int number) { return QString::number(number).rightJustified(2, QLatin1Char('0')); }

}  // namespace

void PdfTools::splitDocument(EditorDocument* doc, int everyPages, const QUrl& outputDir) {
  if (!doc || everyPages < 1)
    return;
  const SplitSource source = splitSource(doc, outputDir);
  startJob(source.docId, tr("나누는 중"), [this, source, everyPages](QString& message, QString& outputPath) {
    int pages = 0;
    const KxDocumentPtr snapshot = takeSnapshot(source, &pages, &message);
    if (!snapshot)
      return false;
    const QDir dir(source.dir);
    int written = 0;
    for (int start = 0; start < pages && !cancelRequested(); start += everyPages) {
      const int last = std::min(start + everyPages, pages) - 1;
      postProgress(double(start) / pages, tr("%1–%2쪽").arg(start + 1).arg(last + 1));
      const QString name =
          QStringLiteral("%1_%2-%3.pdf").arg(source.base, QString::number(start + 1), QString::number(last + 1));
      if (!writePart(source, snapshot.get(), pageRange(start, last), dir.filePath(name), &message))
        return false;
      ++written;
    }
    message = tr("%n개 파일로 나눴습니다.", "", written);
    outputPath = source.dir;
    return !cancelRequested();
  });
}

void PdfTools::splitBySize(EditorDocument* doc, double maxMB, const QUrl& outputDir) {
  if (!doc || !(maxMB > 0))
    return;
  const SplitSource source = splitSource(doc, outputDir);
  // Kept within qint64: any limit that large lets everything fit.
  const auto maxBytes = qint64(std::min(maxMB * 1024 * 1024, 9.0e18));
  startJob(source.docId, tr("용량 기준으로 나누는 중"), [this, source, maxBytes](QString& message, QString& outputPath) {
    int pages = 0;
    const KxDocumentPtr snapshot = takeSnapshot(source, &pages, &message);
    if (!snapshot)
      return false;
    SizeProbe probe(snapshot.get());
    if (const QString error = probe.start(); !error.isNull()) {
      message = error;
      return false;
    }
    const QDir dir(source.dir);
    int written = 0;
    bool oversized = false;
    for (int first = 0; first < pages && !cancelRequested();) {
      postProgress(double(first) / pages, tr("%1쪽부터").arg(first + 1));
      QString error;
      const std::optional<int> last = partEnd(probe, first, pages, maxBytes, &oversized, &error);
      if (!last) {
        message = error;
        return false;
      }
      const QString name =
          QStringLiteral("%1_%2_%3-%4.pdf")
                                 .arg(source.base, twoDigits(written + 1), QString::number(first + 1),
                                      QString::number(*last + 1));
      if (!writePart(source, snapshot.get(), pageRange(first, *last), dir.filePath(name), &message))
        return false;
      ++written;
      first = *last + 1;
    }
    message = tr("%1MB 이하로 %n개 파일로 나눴습니다.", "", written)
                  .arg(QString::number(double(maxBytes) / 1048576.0, 'f', 1));
    if (oversized)
      message += tr(" (한 쪽만으로 용량을 넘는 쪽은 따로 저장했습니다)");
    outputPath = source.dir;
    return !cancelRequested();
  });
}

void PdfTools::splitByBookmarks(EditorDocument* doc, const QUrl& outputDir) {
  if (!doc)
    return;
  const SplitSource source = splitSource(doc, outputDir);
  startJob(source.docId, tr("책갈피로 나누는 중"), [this, source](QString& message, QString& outputPath) {
    int pages = 0;
    const KxDocumentPtr snapshot = takeSnapshot(source, &pages, &message);
    if (!snapshot)
      return false;
    QList<BookmarkPart> parts = topLevelParts(snapshot.get());
    if (parts.size() < 2) {
      message = tr("나눌 기준이 되는 책갈피(목차)가 2개 이상 필요합니다. '목차 자동 만들기'를 먼저 해 보세요.");
      return false;
    }
    if (parts.first().page > 0)
      parts.prepend({0, tr("앞부분")});
    const QDir dir(source.dir);
    int written = 0;
    for (qsizetype k = 0; k < parts.size() && !cancelRequested(); ++k) {
      const int first = parts[k].page;
      const int last = k + 1 < parts.size() ? parts[k + 1].page - 1 : pages - 1;
      if (last < first)
        continue;
      postProgress(double(k) / parts.size(), parts[k].title);
      const QString name =
          QStringLiteral("%1_%2_%3.pdf").arg(source.base, twoDigits(int(k) + 1), fileNameTitle(parts[k].title));
      if (!writePart(source, snapshot.get(), pageRange(first, last), dir.filePath(name), &message))
        return false;
      ++written;
    }
    message = tr("책갈피 기준으로 %n개 파일로 나눴습니다.", "", written);
    outputPath = source.dir;
    return !cancelRequested();
  });
}
