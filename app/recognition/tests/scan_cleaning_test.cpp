// The pixel work of scan enhancement on images made here: which pixels the
// statistics read, the 1 % and 60 % levels and their limits, the colour
// share that keeps a page in colour, the tone curve, the render scale and
// the straightening range, the JPEG's channels and the page content.
#include <QtTest>

#include "recognition/scan_cleaning.h"

namespace {

// An image whose sampled pixels (even columns of row 0) are `samples` in
// order; every other pixel is `between`, which the statistics must not see.
QImage sampledRow(const QList<QRgb>& samples, QRgb between = qRgb(255, 0, 0)) {
  QImage image(int(samples.size()) * 2, 2, QImage::Format_RGB888);
  image.fill(between);
  for (qsizetype i = 0; i < samples.size(); ++i)
    image.setPixel(int(i) * 2, 0, samples[i]);
  return image;
}

QList<QRgb> grays(const QList<std::pair<int, int>>& valueCounts) {
  QList<QRgb> samples;
  for (const auto& [value, count] : valueCounts)
    samples.append(QList<QRgb>(count, qRgb(value, value, value)));
  return samples;
}

using Shares = QList<std::pair<int, int>>;

}  // namespace

class ScanCleaningTest : public QObject {
  Q_OBJECT

private slots:
  void levels_data() {
    QTest::addColumn<Shares>("samples");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p60");
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("white");
    QTest::newRow("paper and ink") << Shares{{30, 10}, {230, 90}} << 30 << 230 << 40 << 218;
    QTest::newRow("dark page: white clamped to black + 60") << Shares{{50, 65}, {240, 35}} << 50 << 50 << 60 << 120;
    QTest::newRow("gray paper: black capped at 120") << Shares{{200, 100}} << 200 << 200 << 120 << 188;
    QTest::newRow("1 % exactly reaches p1") << Shares{{0, 1}, {255, 99}} << 0 << 255 << 10 << 243;
    QTest::newRow("under 1 % does not") << Shares{{0, 1}, {200, 199}} << 200 << 200 << 120 << 188;
  }

  // Only every second pixel of every second row is read: the red between
  // them neither counts as colour nor moves a level.
  void levels() {
    QFETCH(Shares, samples);
    const ScanLevels levels = scanLevels(sampledRow(grays(samples)));
    int count = 0;
    for (const auto& share : samples)
      count += share.second;
    QCOMPARE(levels.samples, count);
    QCOMPARE(levels.coloured, 0);
    QFETCH(int, p1);
    QFETCH(int, p60);
    QFETCH(int, black);
    QFETCH(int, white);
    QCOMPARE(levels.p1, p1);
    QCOMPARE(levels.p60, p60);
    QCOMPARE(levels.black, black);
    QCOMPARE(levels.white, white);
  }

  void colourShare_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("keepsColour");
    QTest::newRow("3 % red") << qRgb(200, 0, 0) << 3 << false;
    QTest::newRow("4 % red") << qRgb(200, 0, 0) << 4 << true;
    QTest::newRow("spread 40 is no colour") << qRgb(100, 60, 80) << 10 << false;
    QTest::newRow("spread 41 is") << qRgb(100, 59, 80) << 10 << true;
  }

  // More than 3 % of the samples coloured keeps the channels; otherwise the
  // page becomes one gray channel.
  void colourShare() {
    QFETCH(QRgb, colour);
    QFETCH(int, count);
    QFETCH(bool, keepsColour);
    QList<QRgb> samples(count, colour);
    samples.append(QList<QRgb>(100 - count, qRgb(128, 128, 128)));
    const QImage image = sampledRow(samples, qRgb(128, 128, 128));
    QCOMPARE(scanLevels(image).keepsColour(), keepsColour);
    const QImage cleaned = cleanScan(image);
    QCOMPARE(cleaned.format(), keepsColour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    QCOMPARE(cleaned.size(), image.size());
  }

  // Below black is black, above white is white, and the curve between
  // sags (1.15): the middle gray comes out darker than half.
  void toneCurve() {
    const auto table = scanToneTable(40, 218);
    QCOMPARE(int(table[0]), 0);
    QCOMPARE(int(table[40]), 0);
    QCOMPARE(int(table[129]), 114);
    QCOMPARE(int(table[218]), 255);
    QCOMPARE(int(table[255]), 255);
    for (int v = 1; v < 256; ++v)
      QVERIFY(table[v] >= table[v - 1]);
  }

  // Yellowed paper turns white and faint ink black, on the pixels that were
  // not sampled too; a coloured stamp keeps its hue.
  void cleanedPixels() {
    QImage page = sampledRow(grays({{30, 10}, {230, 90}}), qRgb(230, 226, 200));
    const QImage gray = cleanScan(page);
    QCOMPARE(gray.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(gray.pixelColor(1, 0), QColor(255, 255, 255));
    QCOMPARE(gray.pixelColor(199, 1), QColor(255, 255, 255));

    QList<QRgb> stamped(10, qRgb(200, 20, 20));
    stamped.append(grays({{230, 90}}));
    const QImage colour = cleanScan(sampledRow(stamped, qRgb(230, 230, 230)));
    QCOMPARE(colour.format(), QImage::Format_RGB888);
    const QColor stamp = colour.pixelColor(0, 0);
    QVERIFY2(stamp.red() > 200 && stamp.green() == 0 && stamp.blue() == 0, qPrintable(stamp.name()));
    QCOMPARE(colour.pixelColor(1, 0), QColor(255, 255, 255));
    QVERIFY(cleanScan(QImage()).isNull());
    QVERIFY(cleanScan(page.convertToFormat(QImage::Format_RGB32)).isNull());
  }

  void renderScale_data() {
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<double>("longestPixels");
    QTest::newRow("letter at 200 dpi") << QSizeF(612, 792) << 2200.0;
    QTest::newRow("A0 capped at 5000 pixels") << QSizeF(2384, 3370) << 5000.0;
    QTest::newRow("a wide banner") << QSizeF(14400, 200) << 5000.0;
    QTest::newRow("a stamp") << QSizeF(36, 18) << 100.0;
  }

  void renderScale() {
    QFETCH(QSizeF, box);
    QFETCH(double, longestPixels);
    const double scale = scanRenderScale(QRectF(QPointF(10, 20), box));
    QVERIFY2(std::abs(std::max(box.width(), box.height()) * scale - longestPixels) < 1e-6,
             qPrintable(QString::number(scale)));
  }

  void skewCorrected_data() {
    QTest::addColumn<float>("degrees");
    QTest::addColumn<bool>("corrected");
    QTest::newRow("0.05") << 0.05f << false;
    QTest::newRow("0.08") << 0.08f << false;
    QTest::newRow("0.1") << 0.1f << true;
    QTest::newRow("-3") << -3.0f << true;
    QTest::newRow("11.9") << 11.9f << true;
    QTest::newRow("12") << 12.0f << false;
    QTest::newRow("-15") << -15.0f << false;
  }

  void skewCorrected() {
    QFETCH(float, degrees);
    QFETCH(bool, corrected);
    QCOMPARE(scanSkewCorrected(degrees), corrected);
  }

  // One channel for a gray page, three for a coloured one.
  void jpegChannels() {
    QImage gray(64, 48, QImage::Format_Grayscale8);
    gray.fill(200);
    QImage rgb(64, 48, QImage::Format_RGB888);
    rgb.fill(qRgb(200, 30, 30));
    const QImage readGray = QImage::fromData(scanJpeg(gray), "JPEG");
    const QImage readRgb = QImage::fromData(scanJpeg(rgb), "JPEG");
    QCOMPARE(readGray.format(), QImage::Format_Grayscale8);
    QCOMPARE(readGray.size(), gray.size());
    QVERIFY(readRgb.format() != QImage::Format_Grayscale8);
    QVERIFY(scanJpeg(QImage()).isEmpty());
  }

  // The image over the whole box, its first row at the top, then through
  // the page's display transform (applied second): an unrotated page's,
  // and one that swaps the axes.
  void pageContent() {
    const KxMatrix unrotated{1, 0, 0, -1, 0, 792};
    QCOMPARE(scanPageContent(scanImageMatrix(QRectF(0, 0, 612, 792), unrotated)),
             QByteArray("q 612 0 0 792 0 0 cm /KestrelScan Do Q\n"));
    const KxMatrix quarter{0, 1, 1, 0, 0, 0};
    QCOMPARE(scanPageContent(scanImageMatrix(QRectF(0, 0, 792, 612), quarter)),
             QByteArray("q 0 792 -612 0 612 0 cm /KestrelScan Do Q\n"));
  }
};

QTEST_GUILESS_MAIN(ScanCleaningTest)
#include "scan_cleaning_test.moc"
