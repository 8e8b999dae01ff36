#pragma once
// "Scanned" documents for recognition and scan tests: pages of a PDF file
// rendered by pdftoppm and put back one picture a page, as a scanner
// would give them, so that the document holds no text at all. The renders
// stay beside the result for the reference tools (tesseract, pdfimages).

#include <kxengine.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "tests/test_time.h"

struct ScanRequest {
  QString source;      // the PDF file rendered
  QList<int> pages;    // from 1, as pdftoppm counts them, in the order wanted
  int dpi = 300;
  bool gray = true;
  bool jpeg = false;   // PNG otherwise
  QString outPath;     // the scanned PDF; the renders go into its folder
};

struct ScanResult {
  bool ok = false;
  QString error;
  QStringList renders;     // one picture file per page, in page order
  QList<QSizeF> pageSizes; // in points: the render's pixels at its dpi
};

// One picture file as a page of its pixels' size at dpi, stored by the
// engine as it is (JPEG kept as DCT data) and drawn over the whole page.
inline bool appendPicturePage(KxDocument* document, const QString& picture, int dpi, QSizeF* pageSize,
                              QString* error) {
  QFile file(picture);
  const QSize pixels = QImageReader(picture).size();
  if (!file.open(QIODevice::ReadOnly) || !pixels.isValid()) {
    *error = "cannot read " + picture;
    return false;
  }
  const QByteArray bytes = file.readAll();
  KxObj* image = kx_doc_add_image_file(document, bytes.constData(), size_t(bytes.size()));
  KxObj* resources = kx_obj_new_dict();
  KxObj* xobjects = kx_obj_new_dict();
  bool ok = image && resources && xobjects && kx_dict_put(xobjects, "Im0", image) == KX_OK &&
            kx_dict_put(resources, "XObject", xobjects) == KX_OK;
  const QSizeF size(pixels.width() * 72.0 / dpi, pixels.height() * 72.0 / dpi);
  if (ok) {
    const QByteArray content = QByteArray("q ") + QByteArray::number(size.width(), 'f', 4) + " 0 0 " +
                               QByteArray::number(size.height(), 'f', 4) + " 0 0 cm /Im0 Do Q";
    KxObj* page = kx_doc_new_page(document, float(size.width()), float(size.height()), resources,
                                  reinterpret_cast<const uint8_t*>(content.constData()), size_t(content.size()));
    ok = page && kx_doc_insert_page(document, -1, page) == KX_OK;
    kx_obj_free(page);
  }
  if (!ok)
    *error = QString::fromUtf8(kx_last_error());
  kx_obj_free(xobjects);
  kx_obj_free(resources);
  kx_obj_free(image);
  if (ok && pageSize)
    *pageSize = size;
  return ok;
}

// Pictures as a new PDF file at outPath, one full page each at dpi.
inline bool writePicturePdf(const QStringList& pictures, int dpi, const QString& outPath, QList<QSizeF>* sizes,
                            QString* error) {
  KxDocument* document = nullptr;
  if (kx_doc_new(&document) != KX_OK || !document) {
    *error = QString::fromUtf8(kx_last_error());
    return false;
  }
  bool ok = true;
  for (const QString& picture : pictures) {
    QSizeF size;
    ok = appendPicturePage(document, picture, dpi, &size, error);
    if (!ok)
      break;
    if (sizes)
      sizes->append(size);
  }
  if (ok && kx_doc_save(document, QFile::encodeName(outPath).constData(), nullptr) != KX_OK) {
    *error = QString::fromUtf8(kx_last_error());
    ok = false;
  }
  kx_close(document);
  return ok;
}

// Renders the request's pages and writes them as a scanned PDF.
inline ScanResult makeScannedPdf(const ScanRequest& request) {
  ScanResult result;
  const QString folder = QFileInfo(request.outPath).absolutePath();
  const QString base = QFileInfo(request.outPath).completeBaseName();
  for (const int page : request.pages) {
    const QString target = QDir(folder).filePath(base + "-render-" + QString::number(page));
    QStringList arguments{"-f", QString::number(page), "-l", QString::number(page), "-r",
                          QString::number(request.dpi), "-singlefile"};
    if (request.gray)
      arguments << "-gray";
    arguments << (request.jpeg ? "-jpeg" : "-png") << request.source << target;
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", arguments);
    if (!pdftoppm.waitForFinished(TestTime::ms(120000)) || pdftoppm.exitCode() != 0) {
      result.error = "pdftoppm failed on page " + QString::number(page) + ": " +
                     QString::fromUtf8(pdftoppm.readAllStandardError());
      return result;
    }
    result.renders.append(target + (request.jpeg ? ".jpg" : ".png"));
  }
  result.ok = writePicturePdf(result.renders, request.dpi, request.outPath, &result.pageSizes, &result.error);
  return result;
}
