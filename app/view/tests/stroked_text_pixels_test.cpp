// The outlined-text item in a window: the pixels it shows for pen widths at
// the threshold, that it strokes and never fills, and that a property write
// repaints it. Run under Xvfb with the scene graph the program picks there and
// with OpenGL (KESTREL_SCENE_GRAPH names the one expected).

#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "tests/test_time.h"
#include "view/stroked_text.h"
#include "tests/scene_graph.h"

namespace {

const QColor kGround(Qt::white);
const QColor kStroke(QStringLiteral("#DC2626"));

// A white window with one outlined text filling it: a large bold "I",
// whose wide stem has an inside to stay unfilled.
struct Scene {
  QQuickWindow window;
  StrokedText* item = nullptr;

  Scene() {
    window.setColor(kGround);
    window.resize(160, 160);
    item = new StrokedText(window.contentItem());
    item->setSize(QSizeF(160, 160));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(120);
    item->setProperty("text", QStringLiteral("I"));
    item->setProperty("font", font);
    item->setProperty("color", kStroke);
    item->setProperty("firstBaseline", 130.0);
  }

  // The window's next frame; null when not exposed or drawn by the wrong
  // scene graph.
  QImage frame() {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)) || !drawnByExpectedSceneGraph(&window))
      return {};
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
  }
};

// The smallest rectangle holding every pixel that is not the ground.
QRect inkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != kGround)
        bounds |= QRect(x, y, 1, 1);
  return bounds;
}

}  // namespace

class StrokedTextPixelsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { useProgramsSceneGraph(); }

  void penWidthThreshold_data() {
    QTest::addColumn<double>("strokeWidth");
    QTest::addColumn<bool>("draws");
    QTest::newRow("0.01 draws nothing") << 0.01 << false;
    QTest::newRow("0.02 draws") << 0.02 << true;
  }

  void penWidthThreshold() {
    QFETCH(double, strokeWidth);
    QFETCH(bool, draws);
    Scene scene;
    scene.item->setProperty("strokeWidth", strokeWidth);
    const QImage image = scene.frame();
    QVERIFY(!image.isNull());
    QCOMPARE(!inkBounds(image).isNull(), draws);
  }

  // A 6-pixel pen in the stroke colour around the stem, nothing inside it.
  void strokesAndNeverFills() {
    Scene scene;
    scene.item->setProperty("strokeWidth", 6.0);
    const QImage image = scene.frame();
    QVERIFY(!image.isNull());
    const QRect ink = inkBounds(image);
    QVERIFY2(ink.width() > 20 && ink.height() > 60, qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
    QCOMPARE(image.pixelColor(ink.center()), kGround);
    // Along the middle row, from the left edge of the ink: the pen's full
    // colour within its width, then the unfilled inside.
    const int row = ink.center().y();
    int solid = 0;
    for (int x = ink.left(); x < ink.center().x(); ++x)
      solid += image.pixelColor(x, row) == kStroke;
    QVERIFY2(solid >= 4 && solid <= 7, qPrintable(QString::number(solid)));
  }

  // Writing another inset repaints: the next frame shows the outline moved by it.
  void writeRepaints() {
    Scene scene;
    scene.item->setProperty("strokeWidth", 2.0);
    QImage image = scene.frame();
    QVERIFY(!image.isNull());
    const QRect before = inkBounds(image);
    scene.item->setProperty("inset", 12.0);
    QTRY_COMPARE(inkBounds(scene.window.grabWindow().convertToFormat(QImage::Format_RGB32)), before.translated(12, 12));
  }
};

QTEST_MAIN(StrokedTextPixelsTest)
#include "stroked_text_pixels_test.moc"
