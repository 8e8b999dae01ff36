#pragma once
// Small PDF files whose pages are scans, as a scanner makes them: one grey
// JPEG picture covering the whole page, with lines of text drawn into it,
// and no text layer unless one is asked for. Pages of real text can stand
// between them. Needs a QGuiApplication for the fonts.

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>
#include <QString>

#include "document/tests/pdf_fixture.h"

// Lines are split at '\n'.
struct ScanPage {
  bool scanned = true;  // a picture of scanLines covers the page
  QString scanLines;
  QString textLines;  // as text: visible on a page without a picture, else hidden as recognised text is
};

// The page box of every page, in points, and the picture's resolution.
constexpr int kScanPageWidth = 400;
constexpr int kScanPageHeight = 240;
constexpr double kScanDpi = 200.0;

// The lines in black on white at 16 points, 36 points in from the left and
// the first baseline 56 points from the top, 24 points apart; JPEG-coded.
inline QByteArray scanPicture(const QStringList& lines, QSize* pixels) {
  const double scale = kScanDpi / 72.0;
  QImage image(qRound(kScanPageWidth * scale), qRound(kScanPageHeight * scale), QImage::Format_Grayscale8);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(16 * scale));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
      painter.drawText(QPointF(36 * scale, (56 + 24 * i) * scale), lines[i]);
  }
  *pixels = image.size();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  writer.write(image);
  return jpeg;
}

// Latin-1 lines as one text object in Helvetica, placed as the scan's are;
// hidden draws them invisible (render mode 3).
inline QByteArray textContent(const QStringList& lines, bool hidden) {
  QByteArray ops = QByteArray("BT ") + (hidden ? "3 Tr " : "") + "/F1 16 Tf 24 TL 36 " +
                   QByteArray::number(kScanPageHeight - 56) + " Td";
  for (const QString& line : lines)
    ops += " (" + line.toLatin1() + ") Tj T*";
  return ops + " ET";
}

inline QByteArray pdfWithScans(const QList<ScanPage>& pages) {
  // Objects: 1 catalog, 2 page tree, then per page its page object, its
  // content and, for a scan, its picture.
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
  QByteArray kids;
  const QByteArray box = "0 0 " + QByteArray::number(kScanPageWidth) + " " + QByteArray::number(kScanPageHeight);
  for (const ScanPage& page : pages) {
    const int pageObject = int(objects.size()) + 1;
    const QByteArray contentRef = QByteArray::number(pageObject + 1) + " 0 R";
    kids += QByteArray::number(pageObject) + " 0 R ";
    QByteArray content;
    QByteArray picture;
    if (page.scanned) {
      QSize pixels;
      const QByteArray jpeg = scanPicture(page.scanLines.split(QLatin1Char('\n')), &pixels);
      content = "q " + QByteArray::number(kScanPageWidth) + " 0 0 " + QByteArray::number(kScanPageHeight) +
                " 0 0 cm /Scan Do Q ";
      picture = "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(pixels.width()) + " /Height " +
                QByteArray::number(pixels.height()) +
                " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream";
    }
    if (!page.textLines.isEmpty())
      content += textContent(page.textLines.split(QLatin1Char('\n')), page.scanned);
    const QByteArray resources =
        "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>" +
        (page.scanned ? " /XObject << /Scan " + QByteArray::number(pageObject + 2) + " 0 R >>" : QByteArray()) +
        " >>";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents " + contentRef +
                   " /Resources " + resources + " >>");
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    if (!picture.isEmpty())
      objects.append(picture);
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}
