// Printing, and the seal, text stamp, QR code, cleared-photo and signature
// pictures QML places on pages, with the signature pictures saved for reuse.

#include <QPointer>

#include "app_controller.h"
#include "desktop/qr_image.h"
#include "document/image_source.h"
#include "images/png_address.h"
#include "images/saved_pictures.h"
#include "images/stamp_images.h"
#include "images/typed_signature.h"
#include "print/print_document.h"
#include "print/print_job.h"

void AppController::print(EditorDocument* doc, int currentPage) {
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
  connect(this, &AppController::documentsChanged, job, [this, job, printed = QPointer<EditorDocument>(doc)] {
    if (!printed || indexOfDocument(printed) < 0)
      job->documentClosed();
  });
  QStringList openFiles;
  for (EditorDocument* open : std::as_const(m_documents))
    openFiles.append(open->filePath());
  job->start(openFiles);
}

QString AppController::makeSeal(const QString& name, int style, const QString& family) {
  return pngAddress(sealImage(name, style, family));
}

QString AppController::makeTextStamp(const QString& text, const QColor& color, bool boxed) {
  return pngAddress(textStampImage(text, color, boxed));
}

QString AppController::makeQr(const QString& text) {
  const QImage image = desktop::qrImage(text);
  return image.isNull() ? QString() : pngAddress(image);
}

QString AppController::clearBackground(const QString& source) {
  const QImage image = loadImageSource(source);
  if (image.isNull())
    return source;
  const QImage cleared = removeImageBackground(image);
  return cleared.cacheKey() == image.cacheKey() ? source : pngAddress(cleared);
}

QString AppController::typedSignature(const QString& text, const QString& family, const QColor& ink) const {
  const QImage image = typedSignatureImage(text, family, ink);
  return image.isNull() ? QString() : pngAddress(image);
}

QString AppController::signatureFamily(const QString& family) const { return typedSignatureFamily(family); }

QStringList AppController::savedPictures() const { return readSavedPictures(); }

QStringList AppController::rememberPicture(const QString& url) { return rememberSavedPicture(url); }

QStringList AppController::forgetPicture(const QString& url) { return forgetSavedPicture(url); }
