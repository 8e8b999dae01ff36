// How a weight of rewritten picture text is drawn: the face and the stroke
// for each step of the slider, at 12 points, with and without malgun's
// light face installed; and the weight that draws a given stroke.

#include <QtTest>

#include "fonts/image_text_weight.h"

class ImageTextWeightTest : public QObject {
  Q_OBJECT

private slots:
  void facesAndStrokes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("lightInstalled");
    QTest::addColumn<QString>("face");  // "light", "bold" or "regular"
    QTest::addColumn<double>("stroke");
    QTest::addColumn<bool>("paper");  // the stroke thins the glyphs
    QTest::newRow("malgun 0, light face") << "malgun" << 0 << true << "light" << 0.576 << true;
    QTest::newRow("malgun 0, no light face") << "malgun" << 0 << false << "regular" << 0.768 << true;
    QTest::newRow("batang 0") << "batang" << 0 << true << "regular" << 0.768 << true;
    QTest::newRow("malgun 20, light alone") << "malgun" << 20 << true << "light" << 0.0 << false;
    QTest::newRow("malgun 28, light alone") << "malgun" << 28 << true << "light" << 0.0 << false;
    QTest::newRow("malgun 30") << "malgun" << 30 << true << "regular" << 0.192 << true;
    QTest::newRow("times 40") << "times" << 40 << true << "regular" << 0.0 << false;
    QTest::newRow("malgun 50") << "malgun" << 50 << true << "regular" << 0.12 << false;
    QTest::newRow("batang 50") << "batang" << 50 << true << "regular" << 0.2 << false;
    QTest::newRow("malgun 61") << "malgun" << 61 << true << "regular" << 0.252 << false;
    QTest::newRow("malgun 62, bold alone") << "malgun" << 62 << true << "bold" << 0.0 << false;
    QTest::newRow("helvetica 75, bold alone") << "helvetica" << 75 << true << "bold" << 0.0 << false;
    QTest::newRow("malgun 100") << "malgun" << 100 << true << "bold" << 0.84 << false;
    QTest::newRow("batang 100") << "batang" << 100 << true << "regular" << 1.2 << false;
    QTest::newRow("gulim 62, no bold face") << "gulim" << 62 << true << "regular" << 0.44 << false;
  }

  void facesAndStrokes() {
    QFETCH(QString, key);
    QFETCH(int, weight);
    QFETCH(bool, lightInstalled);
    QFETCH(QString, face);
    QFETCH(double, stroke);
    QFETCH(bool, paper);
    const ImageTextWeight w = imageTextWeight(key, weight, 12, lightInstalled);
    QCOMPARE(w.lightFace, face == QLatin1String("light"));
    QCOMPARE(w.boldFace, face == QLatin1String("bold"));
    QVERIFY2(std::abs(w.strokeWidth() - stroke) < 1e-9, qPrintable(QString::number(w.strokeWidth())));
    QCOMPARE(w.erode > 0, paper);
  }

  // The inverse over faces of strokes 0.09 (regular), 0.15 (bold) and 0.07
  // (light): a face's own stroke gives the weight nearest regular that draws
  // it, strokes between faces the outline stroke's step, strokes past the
  // ends the ends; without a light or bold face the outline strokes reach
  // there. Without a regular stroke, regular.
  void weightForStroke_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("stroke");
    QTest::addColumn<bool>("lightInstalled");
    QTest::addColumn<int>("weight");
    QTest::newRow("the regular face") << "malgun" << 0.09 << true << 40;
    QTest::newRow("the bold face") << "malgun" << 0.15 << true << 62;
    QTest::newRow("the light face") << "malgun" << 0.07 << true << 28;
    QTest::newRow("half the way to bold") << "malgun" << 0.101 << true << 51;
    QTest::newRow("a little heavier") << "times" << 0.092 << true << 42;
    QTest::newRow("heavier than any") << "malgun" << 0.5 << true << 100;
    QTest::newRow("lighter than any") << "malgun" << 0.0 << true << 0;
    QTest::newRow("light face missing") << "malgun" << 0.074 << false << 30;
    QTest::newRow("no bold face") << "batang" << 0.14 << true << 70;
    QTest::newRow("not a number") << "malgun" << qQNaN() << true << 40;
  }

  void weightForStroke() {
    QFETCH(QString, key);
    QFETCH(double, stroke);
    QFETCH(bool, lightInstalled);
    QFETCH(int, weight);
    const FaceStrokes faces{0.09, keyHasBoldFace(key) ? 0.15 : 0, key == "malgun" && lightInstalled ? 0.07 : 0};
    QCOMPARE(::weightForStroke(key, stroke, faces, lightInstalled), weight);
    QCOMPARE(::weightForStroke(key, 0.09, FaceStrokes{}, lightInstalled), 40);
  }

  void boldFaceKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("bold");
    for (const char* key : {"malgun", "nanum", "pretendard", "helvetica", "times", "auto"})
      QTest::newRow(key) << key << true;
    for (const char* key : {"batang", "gulim", "dotum", "gungsuh", "Malgun", ""})
      QTest::newRow(key[0] ? key : "empty") << key << false;
  }

  void boldFaceKeys() {
    QFETCH(QString, key);
    QFETCH(bool, bold);
    QCOMPARE(keyHasBoldFace(key), bold);
  }
};

QTEST_MAIN(ImageTextWeightTest)
#include "image_text_weight_test.moc"
