#pragma once
// A page whose only text is a picture of it: lines drawn into an RGB image
// at 3 pixels a point (the scale a region is analysed at, so that its render
// shows the drawn pixels as they are), stored without loss and placed at its
// size. Needs a QGuiApplication for the fonts.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include "document/tests/pdf_fixture.h"

struct PictureText {
  QStringList lines;
  double fontSize = 24;   // points
  double linePitch = 36;  // baseline to baseline, points
  QColor ink = Qt::black;
  QColor paper = Qt::white;
  QRectF place;              // the picture on the page, points from the top-left
  double firstBaseline = 0;  // below the picture's top; 0: 1.5 x fontSize
  QString family = QStringLiteral("DejaVu Sans");
  QFont::Weight weight = QFont::Normal;
  // Above 1: drawn that many times smaller and enlarged smoothly, as a scan
  // of lower resolution shows.
  double soften = 1;
};

inline constexpr int kPicturePixelsPerPoint = 3;

inline QImage pictureOfText(const PictureText& text) {
  const int scale = kPicturePixelsPerPoint;
  QImage image(qRound(text.place.width() * scale), qRound(text.place.height() * scale), QImage::Format_RGB888);
  image.fill(text.paper);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(text.family);
  font.setWeight(text.weight);
  font.setPixelSize(qRound(text.fontSize * scale));
  painter.setFont(font);
  painter.setPen(text.ink);
  const double first = text.firstBaseline > 0 ? text.firstBaseline : 1.5 * text.fontSize;
  for (qsizetype i = 0; i < text.lines.size(); ++i)
    painter.drawText(QPointF(text.fontSize * scale, (first + text.linePitch * double(i)) * scale), text.lines[i]);
  painter.end();
  if (text.soften > 1)
    return image.scaled(image.size() / text.soften, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

// One page of pageSize points showing the picture of text.
inline QByteArray pdfWithPictureText(const QSizeF& pageSize, const PictureText& text) {
  const QImage image = pictureOfText(text);
  QByteArray pixels;
  pixels.reserve(qsizetype(image.width()) * image.height() * 3);
  for (int y = 0; y < image.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 3);
  const auto number = [](double value) { return QByteArray::number(value, 'f', 3); };
  const QRectF& place = text.place;
  const QByteArray ops = "q " + number(place.width()) + " 0 0 " + number(place.height()) + " " + number(place.left()) +
                         " " + number(pageSize.height() - place.bottom()) + " cm /Pic Do Q";
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(pageSize.width()) + " " + number(pageSize.height()) +
           "] /Contents 4 0 R /Resources << /XObject << /Pic 5 0 R >> >> >>",
       "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
       "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height " +
           QByteArray::number(image.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
           QByteArray::number(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream"});
}
