#pragma once
// A book of scanned pages made at run time, as a scanner's PDF holds them:
// each page one colour JPEG at its full size, 300 pixels to the inch. The
// pictures are pages of a corpus paper drawn by pdftoppm at 300 ppi into
// JPEGs of the quality a scanner writes, or any the harness draws itself.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "plain_pdf.h"

// One page a picture, in turn, into `path`; false when a picture cannot be
// read or the file cannot be written.
inline bool writeScanPdf(const QString& path, const QList<QByteArray>& jpegs) {
  PlainPdf pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  QByteArray kids;
  for (const QByteArray& jpeg : jpegs) {
    QBuffer buffer;
    buffer.setData(jpeg);
    const QSize size = QImageReader(&buffer).size();
    if (!size.isValid())
      return false;
    const QByteArray width = QByteArray::number(size.width() * 72.0 / 300, 'f', 2);
    const QByteArray height = QByteArray::number(size.height() * 72.0 / 300, 'f', 2);
    const int image = pdf.addStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(size.width()) +
                                        " /Height " + QByteArray::number(size.height()) +
                                        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                    jpeg);
    const int content = pdf.addStream({}, "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q");
    kids += PlainPdf::ref(pdf.add("<< /Type /Page /Parent " + PlainPdf::ref(tree) + " /MediaBox [0 0 " + width +
                                  ' ' + height + "] /Resources << /XObject << /Im0 " + PlainPdf::ref(image) +
                                  " >> >> /Contents " + PlainPdf::ref(content) + " >>")) +
            ' ';
  }
  pdf.put(tree, "<< /Type /Pages /Count " + QByteArray::number(jpegs.size()) + " /Kids [" + kids + "] >>");
  pdf.put(catalog, "<< /Type /Catalog /Pages " + PlainPdf::ref(tree) + " >>");
  return pdf.write(path, catalog);
}

// Up to `pages` pages from page `firstPage` of `source` drawn at 300 ppi as
// JPEGs of `quality`, the files left in `folder`; fewer when the source ends
// first, none when pdftoppm fails.
inline QList<QByteArray> drawScans(const QString& source, int firstPage, int pages, const QString& folder,
                                   int quality) {
  QProcess draw;
  draw.start(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-jpeg"), QStringLiteral("-jpegopt"),
              QStringLiteral("quality=%1").arg(quality), QStringLiteral("-f"), QString::number(firstPage),
              QStringLiteral("-l"), QString::number(firstPage + pages - 1), source,
              QDir(folder).filePath(QStringLiteral("scan"))});
  if (!draw.waitForFinished(300000) || draw.exitCode() != 0)
    return {};
  QList<QByteArray> jpegs;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("scan-*.jpg")}, QDir::Files, QDir::Name)) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
      return {};
    jpegs << file.readAll();
  }
  return jpegs;
}

// `pages` pages from page `firstPage` of `source` into `path`, the pictures
// left in `folder`; false when the source has fewer pages, or pdftoppm or
// the writing fails.
inline bool writeScanBook(const QString& path, const QString& source, int firstPage, int pages,
                          const QString& folder, int quality = 90) {
  const QList<QByteArray> jpegs = drawScans(source, firstPage, pages, folder, quality);
  return jpegs.size() == pages && writeScanPdf(path, jpegs);
}
