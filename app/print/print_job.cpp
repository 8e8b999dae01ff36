/*
 * Prints page by page on a worker thread: it takes a lease, renders into an image, gives the lease
 * back, then paints the image in strips on the printer. The owner's thread and the worker share
 * the cancel record and the closed flag, which this class accesses atomically. Progress and the
 * result travel back as queued calls, so both signals are emitted on the job's own thread. A
 * refused start and a failed printer also end in finish().
 */
#include "print_job.h"

#include <QPainter>
#include <QPrinter>
#include <QThread>
#include <algorithm>
#include <atomic>

#include "document/document_leases.h"
#include "document/file_identity.h"
#include "document/pdf_document.h"
#include "print_layout.h"

namespace {

QString pageList(const QList<int>& pages) {
  QStringList numbers;
  for (int page : pages)
    numbers.append(QString::number(page + 1));
  return numbers.join(QStringLiteral(", "));
}

}  // namespace

PrintJob::PrintJob(std::unique_ptr<QPrinter> printer, PdfDocument* document, int first, int last, QObject* parent)
    : QObject(parent),
      m_printer(std::move(printer)),
      m_document(document),
      m_docId(document ? document->docId() : -1),
      m_first(first),
      m_last(std::max(first, last)) {}

// The thread uses this object's members, so it must end before they go. Stopping first spares the
// wait the remaining pages.
PrintJob::~PrintJob() {
  stop();
  if (m_thread) {
    m_thread->wait();
    delete m_thread;
  }
}

void PrintJob::stop() { std::atomic_ref<int32_t>(m_cancel[0]).store(1); }

void PrintJob::documentClosed() {
  // Set before the stop flag, so a worker that sees the stop also finds its reason and reports it.
  m_documentClosed = true;
  stop();
}

void PrintJob::start(const QStringList& openFiles) {
  const QString target = m_printer->outputFileName();
  if (!target.isEmpty() && std::any_of(openFiles.cbegin(), openFiles.cend(),
                                       [&](const QString& open) { return sameFileOnDisk(open, target); })) {
    finish(QObject::tr("열려 있는 문서의 파일에는 인쇄할 수 없습니다. 다른 파일을 고르세요.\n%1").arg(target));
    return;
  }
  m_thread = QThread::create([this] { run(); });
  m_thread->start();
}

// Queued even when start() itself calls it, so finished, whose handler may delete the job, never
// arrives inside start().
void PrintJob::finish(const QString& message) {
  QMetaObject::invokeMethod(this, [this, message] { emit finished(message); }, Qt::QueuedConnection);
}

void PrintJob::run() {
  const auto stopped = [this] { return std::atomic_ref<int32_t>(m_cancel[0]).load() != 0; };
  const int dpi = m_printer->resolution();
  const QSize paintSize = m_printer->pageLayout().paintRectPixels(dpi).size();
  // The printer starts with the first picture, so a job stopped before it
  // leaves no sheet and no file at all.
  QPainter painter;
  int sheets = 0;
  QList<int> failed;
  bool closed = false;
  bool pageRefused = false;
  for (int page = m_first; page <= m_last && !stopped(); ++page) {
    QMetaObject::invokeMethod(this, [this, done = page - m_first] { emit progressed(done); }, Qt::QueuedConnection);
    QRect target;
    QImage picture;
    {
      const DocumentLease lease(m_document, m_docId);
      if (!lease.document()) {
        closed = true;
        break;
      }
      // A page deleted meanwhile is a page that does not render.
      const PdfDocument& document = *lease.document();
      if (page < document.pageCount()) {
        const QSizeF points = document.pageSize(page);
        target = printedRect(points, dpi, paintSize);
        const QSize pixels = printedPictureSize(target.size(), dpi);
        picture = document.render(page, pixels.width() / std::max(points.width(), 1.0), QRect(QPoint(), pixels),
                                  false, m_cancel);
      }
    }
    // A stopped render leaves no page behind, not even a blank one.
    if (stopped())
      break;
    // begin() opens the first page itself, so newPage() is needed only from the second on. A
    // failed begin() reports and returns here, because the check after the loop looks at the
    // printer only once a sheet exists.
    if (sheets == 0) {
      if (!painter.begin(m_printer.get())) {
        finish(QObject::tr("인쇄를 시작할 수 없습니다. 프린터나 저장할 파일을 확인하세요."));
        return;
      }
      // Text and lines stay sharp: pictures go to the printer without JPEG.
      painter.setRenderHint(QPainter::LosslessImageRendering);
    } else if (!m_printer->newPage()) {
      pageRefused = true;
      break;
    }
    ++sheets;
    // The sheet is already open, so a failed page stays blank and keeps its place in the order.
    if (picture.isNull())
      failed.append(page);
    else
      for (const PictureStrip& strip : pictureStrips(picture.size(), target))
        painter.drawImage(strip.target, picture, QRectF(strip.source));
  }
  QStringList problems;
  // end() stands first among the alternatives so that it runs for every job that began painting,
  // whatever the other two say.
  if (sheets > 0 && (!painter.end() || m_printer->printerState() == QPrinter::Error || pageRefused))
    problems.append(QObject::tr("인쇄를 마치지 못했습니다. 프린터나 저장할 파일을 확인하세요."));
  if (!failed.isEmpty())
    problems.append(QObject::tr("다음 쪽을 그리지 못해 빈 쪽으로 인쇄했습니다: %1", "", int(failed.size())).arg(pageList(failed)));
  if (closed || m_documentClosed)
    problems.append(QObject::tr("문서가 닫혀 인쇄를 멈췄습니다."));
  finish(problems.join(QLatin1Char('\n')));
}
