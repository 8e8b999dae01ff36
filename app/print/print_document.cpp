/*
 * Turns the print command into a prepared job: an empty document is rejected, the dialog edits a
 * preset printer, its choice becomes zero-based pages, and the printer is handed over to the job.
 * Three connections then tie the job to its progress dialog: progress moves the bar, cancelling
 * raises the job's stop flag, and the finished signal disposes of both. The caller still has to
 * call start().
 */
#include "print_document.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <memory>

#include "document/pdf_document.h"
#include "print_job.h"
#include "print_layout.h"

namespace {

constexpr int kProgressDelayMs = 400;

}  // namespace

PrintJob* printDocument(PdfDocument* document, int currentPage, QObject* owner) {
  const int pageCount = document ? document->pageCount() : 0;
  if (pageCount <= 0)
    return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(document->fileName());
  printer->setFromTo(1, pageCount);
  printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

  QPrintDialog dialog(printer.get());
  dialog.setWindowTitle(QObject::tr("인쇄"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCurrentPage);
  dialog.setMinMax(1, pageCount);
  if (dialog.exec() != QDialog::Accepted)
    return nullptr;
  // The document may have changed while the dialog was open.
  const int pagesNow = document->pageCount();
  if (pagesNow <= 0)
    return nullptr;
  // Limited by the fresh count: a dialog range of 3 to 10 in a document now 5 pages long becomes 2
  // .. 4.
  const PrintedPages pages =
      printedPages(printer->printRange(), printer->fromPage(), printer->toPage(), currentPage, pagesNow);

  auto* job = new PrintJob(std::move(printer), document, pages.first, pages.last, owner);
  auto* progress = new QProgressDialog(QObject::tr("인쇄 중…"), QObject::tr("취소"), 0, job->pageTotal());
  progress->setWindowModality(Qt::ApplicationModal);
  progress->setMinimumDuration(kProgressDelayMs);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  // The bar is set directly: a modal dialog's own setValue would run
  // every pending event from inside the job's progress signal.
  auto* bar = new QProgressBar(progress);
  progress->setBar(bar);
  bar->setRange(0, job->pageTotal());
  bar->setValue(0);
  QObject::connect(job, &PrintJob::progressed, bar, &QProgressBar::setValue);
  QObject::connect(progress, &QProgressDialog::canceled, job, &PrintJob::stop);
  // Cancelling also ends here, since stop() only sets a flag and the job still reports finished.
  // deleteLater lets the signal's delivery complete before its sender is destroyed.
  QObject::connect(job, &PrintJob::finished, job, [job, progress] {
    progress->deleteLater();
    job->deleteLater();
  });
  return job;
}
