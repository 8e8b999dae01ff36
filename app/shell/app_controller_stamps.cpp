// Printing, and the seal, text stamp and cleared-photo pictures QML places
// on pages.

#include <QBuffer>
#include <QPointer>

#include "app_controller.h"
#include "images/stamp_images.h"
#include "print/print_document.h"
#include "print/print_job.h"

namespace {

const QString kPngAddress = QStringLiteral("data:image/png;base64,");

QString pngAddress(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return kPngAddress + QString::fromLatin1(png.toBase64());
}

QImage loadSource(const QString& source) {
  QImage image;
  if (source.startsWith(QLatin1String("data:"))) {
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma >= 0)
      image.loadFromData(QByteArray::fromBase64(source.mid(comma + 1).toLatin1()));
    return image;
  }
  const QUrl url(source);
  image.load(url.isLocalFile() ? url.toLocalFile() : source);
  return image;
}

}  // namespace

void AppController::print(PdfDocument* doc, int currentPage) {
  if (!doc)
    return;
  PrintJob* job = printDocument(doc, currentPage, this);
  if (!job)
    return;
  connect(job, &PrintJob::finished, this, [this](const QString& message) {
    if (!message.isEmpty())
      emit errorMessage(message);
  });
  // A closed tab stops the page being rendered at once; without this the
  // job would end only at the next page, whose lease the closed document
  // no longer gives.
  connect(this, &AppController::documentsChanged, job, [this, job, printed = QPointer<PdfDocument>(doc)] {
    if (!printed || indexOfDocument(printed) < 0)
      job->documentClosed();
  });
  QStringList openFiles;
  for (PdfDocument* open : std::as_const(m_documents))
    openFiles.append(open->filePath());
  job->start(openFiles);
}

QString AppController::makeSeal(const QString& name, int style, const QString& family) {
  return pngAddress(sealImage(name, style, family));
}

QString AppController::makeTextStamp(const QString& text, const QColor& color, bool boxed) {
  return pngAddress(textStampImage(text, color, boxed));
}

QString AppController::clearBackground(const QString& source) {
  const QImage image = loadSource(source);
  if (image.isNull())
    return source;
  const QImage cleared = removeImageBackground(image);
  return cleared.cacheKey() == image.cacheKey() ? source : pngAddress(cleared);
}
