// Copies on new sheets: N-up, booklet and one paper size. Each is imposed
// from a snapshot of the document taken under the engine lock, which is then
// let go: the copy runs on a worker while the window goes on editing, and
// the open document is never touched. The engine writes the file beside the
// target and moves it over the target only once complete.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <cmath>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "document/file_identity.h"
#include "imposition.h"
#include "document_pages.h"

namespace {

constexpr float kA4Short = 595.28f;
constexpr float kA4Long = 841.89f;
constexpr float kNUpMargin = 22;
constexpr float kNUpGap = 12;
constexpr float kBookletMargin = 14;
constexpr float kBookletGap = 20;
// Pages wider than this share of their height go on landscape paper.
constexpr double kLandscapeAspect = 1.05;
constexpr double kPointsPerMm = 72.0 / 25.4;
// Imposed sheets hold no signature that could still be valid.
const char* const kCopyOptions = "garbage=yes,compress=yes,object-streams=yes,signatures=drop";

// Lays the snapshot's pages onto sheets of the target, telling how many
// sheets it makes.
using Impose =
    std::function<Imposed(KxDocument* source, KxDocument* target, KxGraftMap* map, int* sheets, QString* error)>;

// The engine's progress during the save, turned into the stop question.
struct SaveStop {
  const PdfDocument::KeepGoing* keepGoing;
  int sheets;
};

int askDuringSave(void* user, int, int) {
  const auto* stop = static_cast<const SaveStop*>(user);
  return !*stop->keepGoing || (*stop->keepGoing)(stop->sheets, stop->sheets) ? 1 : 0;
}

// The other documents' paths change on the GUI thread, so only a call made
// there reads them; the window's choosers refuse their files before a
// worker starts a copy.
bool writesOverOpenFile(const QString& target, const QString& ownFile) {
  const QCoreApplication* app = QCoreApplication::instance();
  const bool guiThread = app && QThread::currentThread() == app->thread();
  QStringList read = guiThread ? openDocumentPaths() : QStringList();
  read.append(ownFile);
  for (const QString& path : std::as_const(read))
    if (!path.isEmpty() && sameFileOnDisk(path, target))
      return true;
  return false;
}

// Snapshots the document, imposes it into a new document and saves that to
// outPath. False with *error the reason, or empty for a stop.
bool writeCopy(PdfDocument& doc, const QString& outPath, const PdfDocument::KeepGoing& keepGoing,
               const Impose& impose, QString* error) {
  const QString absolute = QFileInfo(outPath).absoluteFilePath();
  KxDocumentPtr source;
  {
    QMutexLocker lock(&doc.engineMutex());
    if (!doc.handle()) {
      *error = DocumentPages::tr("열린 문서가 없습니다.");
      return false;
    }
    // The move over the target would replace a file an open document still
    // reads from.
    if (writesOverOpenFile(absolute, doc.filePath())) {
      *error = DocumentPages::tr("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요.");
      return false;
    }
    source.reset(kx_doc_snapshot(doc.handle()));
    if (!source) {
      *error = engineErrorText();
      return false;
    }
  }
  KxDocument* created = nullptr;
  if (kx_doc_new(&created) != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  const KxDocumentPtr target(created);
  KxGraftMap* map = kx_graft_map_new(target.get(), source.get());
  if (!map || kx_doc_begin_op(target.get(), "impose") != KX_OK) {
    *error = engineErrorText();
    kx_graft_map_free(map);
    return false;
  }
  int sheets = 0;
  const Imposed outcome = impose(source.get(), target.get(), map, &sheets, error);
  kx_doc_end_op(target.get());
  kx_graft_map_free(map);
  if (outcome != Imposed::All) {
    if (outcome == Imposed::Stopped)
      error->clear();
    return false;
  }
  const QByteArray path = QDir::toNativeSeparators(absolute).toUtf8();
  SaveStop stop{&keepGoing, sheets};
  if (kx_doc_save_progress(target.get(), path.constData(), kCopyOptions, askDuringSave, &stop) != KX_OK) {
    const bool stopped = keepGoing && !keepGoing(sheets, sheets);
    *error = stopped ? QString() : engineErrorText();
    if (!stopped && error->isEmpty())
      *error = DocumentPages::tr("파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.");
    return false;
  }
  return true;
}

// The sheets of one grid, listed for the snapshot's page count; without
// pages there is nothing to write, and nothing to say.
Impose onGrid(const std::function<QList<QList<int>>(int pages)>& sheetsFor, const SheetGrid& grid,
              const PdfDocument::KeepGoing& keepGoing) {
  return [sheetsFor, grid, keepGoing](KxDocument* source, KxDocument* target, KxGraftMap* map, int* count,
                                      QString* error) {
    const QList<QList<int>> sheets = sheetsFor(std::max(kx_doc_page_count(source), 0));
    *count = int(sheets.size());
    if (sheets.isEmpty()) {
      error->clear();
      return Imposed::Failed;
    }
    return imposeSheets(source, target, map, sheets, grid, keepGoing, error);
  };
}

// The pages in order, perSheet to a sheet.
QList<QList<int>> runsOf(int pages, int perSheet) {
  QList<QList<int>> sheets;
  for (int first = 0; first < pages; first += perSheet) {
    QList<int> sheet;
    for (int page = first; page < std::min(first + perSheet, pages); ++page)
      sheet.append(page);
    sheets.append(sheet);
  }
  return sheets;
}

}  // namespace

bool DocumentPages::saveNUp(int perSheet, const QString& outPath, const KeepGoing& keepGoing) {
  SheetGrid grid;
  switch (perSheet) {
  case 2:
    grid = {2, 1, kA4Long, kA4Short, kNUpMargin, kNUpGap, true};
    break;
  case 4:
    grid = {2, 2, kA4Short, kA4Long, kNUpMargin, kNUpGap, true};
    break;
  case 6:
    grid = {3, 2, kA4Long, kA4Short, kNUpMargin, kNUpGap, true};
    break;
  case 9:
    grid = {3, 3, kA4Short, kA4Long, kNUpMargin, kNUpGap, true};
    break;
  default: {
    m_document->setLastError(tr("지원하지 않는 배치입니다."));
    return false;
  }
  }
  const auto sheets = [perSheet](int pages) { return runsOf(pages, perSheet); };
  QString error;
  const bool ok = writeCopy(*m_document, outPath, keepGoing, onGrid(sheets, grid, keepGoing), &error);
  m_document->setLastError(error);
  return ok;
}

QList<QList<int>> DocumentPages::bookletSides(int pageCount) {
  QList<QList<int>> sides;
  if (pageCount <= 0)
    return sides;
  const int papers = (pageCount + 3) / 4;
  const int places = 4 * papers;
  const auto cell = [pageCount](int page) { return page < pageCount ? page : -1; };
  for (int k = 0; k < papers; ++k) {
    const int front = 2 * k;
    const int back = places - 2 - 2 * k;
    sides.append({cell(back + 1), cell(front)});
    sides.append({cell(front + 1), cell(back)});
  }
  return sides;
}

bool DocumentPages::saveBooklet(const QString& outPath, const KeepGoing& keepGoing) {
  const SheetGrid grid{2, 1, kA4Long, kA4Short, kBookletMargin, kBookletGap, false};
  QString error;
  const bool ok = writeCopy(*m_document, outPath, keepGoing, onGrid(bookletSides, grid, keepGoing), &error);
  m_document->setLastError(error);
  return ok;
}

QSizeF DocumentPages::paperSize(const QString& paper) {
  static const QHash<QString, QSizeF> papers{
      {QStringLiteral("A4"), {595.28, 841.89}}, {QStringLiteral("A3"), {841.89, 1190.55}},
      {QStringLiteral("A5"), {419.53, 595.28}}, {QStringLiteral("B5"), {498.9, 708.66}},
      {QStringLiteral("Letter"), {612, 792}},   {QStringLiteral("Legal"), {612, 1008}}};
  return papers.value(paper, QSizeF(595.28, 841.89));
}

bool DocumentPages::saveResized(const QString& paper, double marginMm, const QString& outPath,
                              const KeepGoing& keepGoing) {
  const QSizeF size = paperSize(paper);
  const float margin = std::isfinite(marginMm) && marginMm > 0 ? float(marginMm * kPointsPerMm) : 0.0f;
  const SheetGrid portrait{1, 1, float(size.width()), float(size.height()), margin, 0, false};
  SheetGrid landscape = portrait;
  std::swap(landscape.width, landscape.height);
  // Each page on its own sheet, turned to the paper that suits it; the
  // page's shape is read from the snapshot being copied.
  const Impose impose = [portrait, landscape, keepGoing](KxDocument* source, KxDocument* target, KxGraftMap* map,
                                                         int* sheets, QString* error) {
    const int count = std::max(kx_doc_page_count(source), 0);
    *sheets = count;
    if (count == 0) {
      error->clear();
      return Imposed::Failed;
    }
    for (int page = 0; page < count; ++page) {
      if (keepGoing && !keepGoing(page, count))
        return Imposed::Stopped;
      float width = 0, height = 0;
      kx_doc_page_size(source, page, &width, &height);
      const SheetGrid& grid = double(width) > kLandscapeAspect * double(height) ? landscape : portrait;
      const Imposed one = imposeSheets(source, target, map, QList<QList<int>>{QList<int>{page}}, grid, {}, error);
      if (one != Imposed::All)
        return one;
    }
    return Imposed::All;
  };
  QString error;
  const bool ok = writeCopy(*m_document, outPath, keepGoing, impose, &error);
  m_document->setLastError(error);
  return ok;
}
