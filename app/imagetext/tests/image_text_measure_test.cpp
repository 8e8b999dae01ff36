// The look of text measured from pixels: lines found in rows of ink (gaps,
// specks, small text), their pitch and the font size at the scale the image
// was rendered at, the stroke width, the paper and ink colours, and the
// scale and pixels a region is rendered with under the pixel budget. The
// images are blocks of flat colour, so every expected number is exact.

#include <QPainter>
#include <QtTest>

#include "imagetext/image_text_measure.h"

namespace {

// A white image with black blocks.
QImage blocks(const QSize& size, const QList<QRect>& ink, QColor colour = Qt::black) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    for (const QRect& rect : ink)
      painter.fillRect(rect, colour);
  }
  return image;
}

// A line of glyph-like bars between rows top and bottom: bars of the width,
// 30 pixels apart.
QList<QRect> bars(int top, int bottom, int width, int count = 6, int left = 40) {
  QList<QRect> rects;
  for (int i = 0; i < count; ++i)
    rects.append(QRect(QPoint(left + i * 30, top), QPoint(left + i * 30 + width - 1, bottom)));
  return rects;
}

}  // namespace

class ImageTextMeasureTest : public QObject {
  Q_OBJECT

private slots:
  void lines_data() {
    QTest::addColumn<QList<QRect>>("ink");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<double>("linePitch");
    QTest::addColumn<QRectF>("box");
    // 93 rows of ink at 3 pixels a point: 31 points of ink, a 33.3-point font.
    QTest::newRow("one line") << bars(30, 122, 8) << 3.0 << 31 / 0.93 << 0.0 << QRectF(40 / 3.0, 10, 158 / 3.0, 31);
    QTest::newRow("five empty rows join") << bars(30, 59, 8) + bars(65, 94, 8) << 3.0 << 65 / 3.0 / 0.93 << 0.0
                                          << QRectF(40 / 3.0, 10, 158 / 3.0, 65 / 3.0);
    QTest::newRow("six empty rows split, lines 36 rows apart")
        << bars(30, 59, 8) + bars(66, 95, 8) << 3.0 << 10 / 0.93 << 12.0 << QRectF(40 / 3.0, 10, 158 / 3.0, 22);
    // Rendered at half the pixels, the same page gives the same points: the
    // next text row joins a line when it lies within 2 points (3 rows at
    // 1.5, 6 at 3) of its end.
    QTest::newRow("two empty rows join at scale 1.5")
        << bars(15, 29, 4, 6, 20) + bars(32, 46, 4, 6, 20) << 1.5 << 32 / 1.5 / 0.93 << 0.0
        << QRectF(20 / 1.5, 10, 154 / 1.5, 32 / 1.5);
    QTest::newRow("three empty rows split at scale 1.5, lines 18 rows apart")
        << bars(15, 29, 4, 6, 20) + bars(33, 47, 4, 6, 20) << 1.5 << 10 / 0.93 << 12.0
        << QRectF(20 / 1.5, 10, 154 / 1.5, 22);
    // Under a quarter of the tallest line: no line, but inside the box.
    QTest::newRow("a speck widens the box only") << bars(30, 59, 8) + QList<QRect>{QRect(300, 100, 4, 6)} << 3.0
                                                 << 10 / 0.93 << 0.0 << QRectF(40 / 3.0, 10, 264 / 3.0, 10);
    QTest::newRow("a single pixel a row is no text") << bars(30, 59, 8) + QList<QRect>{QRect(300, 70, 1, 60)} << 3.0
                                                     << 10 / 0.93 << 0.0 << QRectF(40 / 3.0, 10, 261 / 3.0, 10);
    // 11 rows are 3.67 points of ink: the font would be 3.94 points.
    QTest::newRow("small text") << bars(30, 40, 2) << 3.0 << 4.0 << 0.0 << QRectF(40 / 3.0, 10, 152 / 3.0, 11 / 3.0);
  }

  void lines() {
    QFETCH(QList<QRect>, ink);
    QFETCH(double, scale);
    QFETCH(double, fontSize);
    QFETCH(double, linePitch);
    QFETCH(QRectF, box);
    const std::optional<ImageTextLook> look = measureImageText(blocks(QSize(400, 180), ink), scale);
    QVERIFY(look);
    QCOMPARE(look->fontSize, fontSize);
    QCOMPARE(look->linePitch, linePitch);
    QCOMPARE(look->box, box);
  }

  void nothingToMeasure_data() {
    QTest::addColumn<QImage>("image");
    QTest::newRow("blank") << blocks(QSize(200, 100), {});
    QTest::newRow("faint marks") << blocks(QSize(200, 100), bars(20, 60, 8), QColor(230, 230, 230));
    QTest::newRow("null") << QImage();
  }

  void nothingToMeasure() {
    QFETCH(QImage, image);
    QVERIFY(!measureImageText(image, 3));
  }

  // Bars as tall as a line of a 100-pixel font: the stroke is the bar's
  // width over 100. Soft edges (2 gray pixels each side, half-way to the
  // ink) count by how far they have come, so a bar softened as a scan
  // enlarged is measured as wide as its ink.
  void strokes_data() {
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("softEdge");
    QTest::addColumn<double>("stroke");
    QTest::newRow("regular") << 8 << 0 << 0.08;
    QTest::newRow("bold") << 12 << 0 << 0.12;
    QTest::newRow("soft edges") << 8 << 2 << (8 + 4 * 381 / 765.0) / 100;
  }

  void strokes() {
    QFETCH(int, barWidth);
    QFETCH(int, softEdge);
    QFETCH(double, stroke);
    QImage image = blocks(QSize(400, 180), bars(30, 122, barWidth + 2 * softEdge), QColor(128, 128, 128));
    {
      QPainter painter(&image);
      for (const QRect& bar : bars(30, 122, barWidth))
        painter.fillRect(bar.translated(softEdge, 0), Qt::black);
    }
    const std::optional<ImageTextLook> look = measureImageText(image, 3);
    QVERIFY(look && look->stroke);
    QVERIFY2(qAbs(*look->stroke - stroke) < 1e-9, qPrintable(QString::number(*look->stroke, 'g', 12)));
  }

  // The frame alone decides the paper: 120 pixels give a frame of 10.
  void paper_data() {
    QTest::addColumn<QColor>("frame");
    QTest::addColumn<QColor>("inside");
    QTest::addColumn<QColor>("paper");
    QTest::newRow("white frame, red inside") << QColor(Qt::white) << QColor(Qt::red) << QColor(255, 255, 255);
    QTest::newRow("tinted frame, white inside") << QColor(200, 210, 220) << QColor(Qt::white) << QColor(200, 210, 220);
  }

  void paper() {
    QFETCH(QColor, frame);
    QFETCH(QColor, inside);
    QFETCH(QColor, paper);
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(frame);
    QPainter(&image).fillRect(QRect(10, 10, 100, 100), inside);
    QCOMPARE(QColor(paperColour(image)), paper);
  }

  // A frame of at least 2 pixels, each pixel counted once where its sides
  // meet: a 3-pixel-wide image is all frame. Exactly half of it is dark, so
  // the element at n / 2 is the first white one; counting the middle column
  // twice would make it dark.
  void paperOfNarrowImage() {
    QImage image(3, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(0, 2, 3, 25), QColor(10, 20, 30));
    QCOMPARE(QColor(paperColour(image)), QColor(255, 255, 255));
  }

  // The mean of the most distinct quarter of the ink: a quarter of the ink
  // is dark blue, the rest pale blue.
  void inkColour() {
    QImage image = blocks(QSize(400, 180), bars(30, 122, 8, 3), QColor(20, 40, 120));
    QPainter painter(&image);
    for (const QRect& bar : bars(30, 122, 8, 9, 130))
      painter.fillRect(bar, QColor(120, 140, 220));
    painter.end();
    const std::optional<ImageTextLook> look = measureImageText(image, 3);
    QVERIFY(look);
    QCOMPARE(QColor(look->ink), QColor(20, 40, 120));
    QCOMPARE(QColor(look->paper), QColor(255, 255, 255));
  }

  void scaleUnderBudget_data() {
    QTest::addColumn<QSizeF>("region");
    QTest::addColumn<double>("scale");
    QTest::newRow("A4") << QSizeF(595, 842) << 3.0;
    QTest::newRow("A0") << QSizeF(2384, 3370) << std::sqrt(16e6 / (2384.0 * 3370.0));
    QTest::newRow("empty") << QSizeF(0, 0) << 3.0;
  }

  void scaleUnderBudget() {
    QFETCH(QSizeF, region);
    QFETCH(double, scale);
    QCOMPARE(imageTextScale(region), scale);
  }

  // However the region is shaped, its pixels stay within the budget.
  void pixelsWithinBudget_data() {
    QTest::addColumn<QSizeF>("region");
    QTest::newRow("A0") << QSizeF(2384, 3370);
    QTest::newRow("largest page") << QSizeF(14400, 14400);
    QTest::newRow("thin and tall") << QSizeF(0.1, 1e7);
    QTest::newRow("wide and flat") << QSizeF(1e7, 0.1);
    QTest::newRow("a line") << QSizeF(5e6, 0);
  }

  void pixelsWithinBudget() {
    QFETCH(QSizeF, region);
    const double scale = imageTextScale(region);
    QVERIFY(scale > 0 && scale <= 3);
    const QRect pixels = imageTextPixels(QRectF(QPointF(0, 0), region), QRectF(QPointF(0, 0), region), scale);
    QVERIFY2(qint64(pixels.width()) * pixels.height() <= 16'000'000,
             qPrintable(QStringLiteral("%1 x %2").arg(pixels.width()).arg(pixels.height())));
  }

  void pixelsOfARegion_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QRectF>("pageBox");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("truncated") << QRectF(10.5, 20.9, 100.2, 50.7) << QRectF(0, 0, 600, 800) << 3.0
                               << QRect(31, 62, 300, 152);
    QTest::newRow("from the page box's corner")
        << QRectF(110, 220, 10, 10) << QRectF(100, 200, 600, 800) << 3.0 << QRect(30, 60, 30, 30);
    QTest::newRow("at least one pixel") << QRectF(0, 0, 0.1, 0) << QRectF(0, 0, 600, 800) << 3.0 << QRect(0, 0, 1, 1);
    QTest::newRow("lowered scale") << QRectF(100, 100, 1000, 1000) << QRectF(0, 0, 3000, 3000) << 1.5
                                   << QRect(150, 150, 1500, 1500);
  }

  void pixelsOfARegion() {
    QFETCH(QRectF, region);
    QFETCH(QRectF, pageBox);
    QFETCH(double, scale);
    QFETCH(QRect, pixels);
    QCOMPARE(imageTextPixels(region, pageBox, scale), pixels);
  }
};

QTEST_GUILESS_MAIN(ImageTextMeasureTest)
#include "image_text_measure_test.moc"
