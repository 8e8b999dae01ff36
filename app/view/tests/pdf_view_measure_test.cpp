// The page view's measuring tools on the real engine, offscreen, driven by
// pointer events and keys on a window: the "measure" line, the "area" and
// "perimeter" click sequences (points, double clicks, pages, keys), the
// labels they write, and the overlay's live outline and label painted into
// an image.

#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "view/ink_overlay.h"
#include "view/pdf_view.h"
#include "view/tests/view_scene.h"
#include "tests/scene_graph.h"

namespace {

// At zoom 0.75 one point is one view pixel, so clicks land on whole points
// from the page's corner.
constexpr double kOnePixelZoom = 0.75;

struct Scene : ViewScene {
  bool open(const QString& path, double zoom = kOnePixelZoom) { return ViewScene::open(path, QSize(1000, 800), zoom); }

  QPointF at(int page, const QPointF& point) {
    if (view.pageAt(view.pageToView(page, point), false) != page)
      view.goToPage(page, -1, false);
    return view.pageToView(page, point);
  }
  // The pixel nearest a page point, and the page point it stands for.
  QPoint pixel(int page, const QPointF& point) { return at(page, point).toPoint(); }
  QPointF pagePointOf(int page, const QPoint& pixel) const { return view.viewToPage(page, QPointF(pixel)); }
  void click(int page, const QPointF& point) { QTest::mouseClick(&window, Qt::LeftButton, {}, pixel(page, point)); }
  void doubleClick(int page, const QPointF& point) {
    QTest::mouseDClick(&window, Qt::LeftButton, {}, pixel(page, point));
  }
  void key(Qt::Key key) { QTest::keyClick(&window, key); }
  int annotCount(int page) {
    QMutexLocker lock(&document.engineMutex());
    return int(pageAnnotIds(document.handle(), page).size());
  }
};

// The overlay drawn over white, as the page under it would be.
QImage overlayImage(const InkOverlay* overlay) {
  QImage image(overlay->size().toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  const_cast<InkOverlay*>(overlay)->paint(&painter);
  painter.end();
  return image;
}

// The label box's colour over white.
bool isLabelDark(const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 90; }

int darkPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      count += isLabelDark(image.pixelColor(x, y)) ? 1 : 0;
  return count;
}

bool reddish(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }

QString describe(const QColor& c) { return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

struct PolyStep {
  int page;
  QPointF point;
  bool finish;
};

}  // namespace

Q_DECLARE_METATYPE(QList<PolyStep>)

class PdfViewMeasureTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString twoPages;
  bool onXcb = false;

  static const QList<QPointF>& pointsOf(const PdfView& view) { return view.polyPoints; }
  static int polyPageOf(const PdfView& view) { return view.polyPage; }
  static QPointF rubberOf(const PdfView& view) { return view.rubberPoint; }
  static void addPoint(PdfView& view, const PolyStep& step) { view.addPolyPoint(step.page, step.point, step.finish); }
  static const InkOverlay* overlayOf(const PdfView& view) { return view.overlay; }

private slots:
  void initTestCase() {
    // Under Xvfb the previews are drawn by the scene graph the program picks
    // (its entries name which one).
    onXcb = QGuiApplication::platformName() == QLatin1String("xcb");
    if (onXcb)
      useProgramsSceneGraph();
    twoPages = writeFile(QDir(dir.path()), QStringLiteral("two.pdf"),
                         pdfWithPages({"0 0 595.28 841.89", "0 0 595.28 841.89"}));
    QVERIFY(!twoPages.isEmpty());
  }

  // The label rule's decimals follow the value in the unit set: two below
  // 100, so a scale of 100 gives metres with two. (The table of the plain
  // length and area labels is in the drawing test.)
  void labelsAtAScale_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("area");
    QTest::addColumn<QString>("lengthLabel");
    QTest::addColumn<QString>("areaLabel");
    QTest::newRow("m at 100") << "m" << 100.0 << 283.47 << 10000.0 << "10.00 m" << QString::fromUtf8("12.45 m²");
    QTest::newRow("auto at 100") << "" << 100.0 << 283.47 << 10000.0 << "10.00 m" << QString::fromUtf8("12.45 m²");
    QTest::newRow("cm at 1") << "cm" << 1.0 << 2834.65 << 1.0e6 << "100.0 cm" << QString::fromUtf8("1244.5 cm²");
    QTest::newRow("km at 1000") << "km" << 1000.0 << 283.47 << 0.0 << "0.10 km" << QString::fromUtf8("0.00 km²");
  }

  void labelsAtAScale() {
    QFETCH(QString, unit);
    QFETCH(double, scale);
    QFETCH(double, length);
    QFETCH(double, area);
    QFETCH(QString, lengthLabel);
    QFETCH(QString, areaLabel);
    PdfView view;
    view.setProperty("measureUnit", unit);
    view.setProperty("measureScale", scale);
    QCOMPARE(view.measureLengthLabel(length), lengthLabel);
    QCOMPARE(view.measureAreaLabel(area), areaLabel);
  }

  // The points a sequence of presses leaves: clamped into the page, a point
  // closer than 1.5 to the last one dropped, a press on another page or a
  // finishing press ending the shape (too few points for an area here, so
  // nothing is written either way).
  void pointSequences_data() {
    QTest::addColumn<QList<PolyStep>>("steps");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("page");
    const QPointF a(100, 100);
    QTest::newRow("close point dropped") << QList<PolyStep>{{0, a, false}, {0, a + QPointF(1, 1), false}}
                                         << QList<QPointF>{a} << 0;
    QTest::newRow("1.5 apart kept") << QList<PolyStep>{{0, a, false}, {0, a + QPointF(1.5, 0), false}}
                                    << QList<QPointF>{a, a + QPointF(1.5, 0)} << 0;
    QTest::newRow("clamped into the page")
        << QList<PolyStep>{{1, QPointF(-20, 900), false}, {1, QPointF(700, -5), false}}
        << QList<QPointF>{QPointF(0, 841.89), QPointF(595.28, 0)} << 1;
    QTest::newRow("other page finishes")
        << QList<PolyStep>{{0, a, false}, {0, QPointF(200, 100), false}, {1, a, false}} << QList<QPointF>{} << -1;
    QTest::newRow("finishing press adds nothing")
        << QList<PolyStep>{{0, a, false}, {0, QPointF(200, 100), true}} << QList<QPointF>{} << -1;
  }

  void pointSequences() {
    QFETCH(QList<PolyStep>, steps);
    QFETCH(QList<QPointF>, points);
    QFETCH(int, page);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(QStringLiteral("area"));
    for (const PolyStep& step : steps)
      addPoint(scene.view, step);
    const QList<QPointF>& held = pointsOf(scene.view);
    QCOMPARE(held.size(), points.size());
    for (qsizetype i = 0; i < points.size(); ++i)  // the page box is kept in floats
      QVERIFY2(QLineF(held[i], points[i]).length() < 1e-3, qPrintable(QString::number(i)));
    QCOMPARE(polyPageOf(scene.view), page);
    QCOMPARE(scene.view.polyPointCount(), int(points.size()));
    QVERIFY(!scene.document.modified());
  }

  // Presses add points and the pointer leads the rubber point; a double
  // click after one point adds a second with its first press and ends with
  // its second, and two points are too few for an area.
  void clicksAndDoubleClick() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(QStringLiteral("area"));
    QSignalSpy geometry(&scene.view, &PdfView::overlayGeometryChanged);
    scene.click(0, QPointF(100, 100));
    QCOMPARE(scene.view.polyPointCount(), 1);
    QVERIFY(geometry.count() >= 1);
    const QPoint hover = scene.pixel(0, QPointF(180, 130));
    QTest::mouseMove(&scene.window, hover);
    QCOMPARE(rubberOf(scene.view), scene.pagePointOf(0, hover));
    scene.doubleClick(0, QPointF(200, 100));
    QCOMPARE(scene.view.polyPointCount(), 0);
    QCOMPARE(polyPageOf(scene.view), -1);
    QVERIFY(!scene.document.modified());
    QCOMPARE(scene.annotCount(0), 0);
  }

  // Backspace drops the last point, Escape drops them all, Return and Enter
  // end the shape, and a new tool drops it; with no points Escape still
  // leaves the tool.
  void keys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("tool");
    QTest::newRow("backspace") << QList<int>{Qt::Key_Backspace} << 2 << "area";
    QTest::newRow("backspace thrice") << QList<int>{Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace} << 0
                                      << "area";
    QTest::newRow("escape") << QList<int>{Qt::Key_Escape} << 0 << "area";
    QTest::newRow("escape twice") << QList<int>{Qt::Key_Escape, Qt::Key_Escape} << 0 << "select";
    QTest::newRow("return") << QList<int>{Qt::Key_Backspace, Qt::Key_Return} << 0 << "area";
    QTest::newRow("enter") << QList<int>{Qt::Key_Backspace, Qt::Key_Enter} << 0 << "area";
  }

  void keys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, left);
    QFETCH(QString, tool);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(QStringLiteral("area"));
    for (const QPointF& point : {QPointF(100, 100), QPointF(200, 100), QPointF(200, 200)})
      scene.click(0, point);
    QCOMPARE(scene.view.polyPointCount(), 3);
    for (int key : keys)
      scene.key(Qt::Key(key));
    QCOMPARE(scene.view.polyPointCount(), left);
    QCOMPARE(scene.view.tool(), tool);
    if (left == 2)
      QCOMPARE(pointsOf(scene.view), (QList<QPointF>{scene.pagePointOf(0, scene.pixel(0, QPointF(100, 100))),
                                                      scene.pagePointOf(0, scene.pixel(0, QPointF(200, 100)))}));
    // Two points (Backspace, then Return or Enter) are too few for an area.
    QVERIFY(!scene.document.modified());

    scene.click(0, QPointF(300, 300));
    QCOMPARE(scene.view.polyPointCount(), tool == QLatin1String("area") ? left + 1 : 0);
    scene.view.setTool(QStringLiteral("perimeter"));
    QCOMPARE(scene.view.polyPointCount(), 0);
  }

  // A "measure" drag shows the line with a tick across each end and its
  // label above the middle; "area" with three points and the pointer away
  // fills the closed polygon and labels it beside the pointer, "perimeter"
  // draws the same points open; two "area" points with the pointer on the
  // last one are an open line without a label.
  void overlayPixels_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("pointerAway");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("labelled");
    QTest::newRow("area") << "area" << 3 << true << true << true;
    QTest::newRow("perimeter") << "perimeter" << 3 << true << false << true;
    QTest::newRow("area of two, pointer on the last") << "area" << 2 << false << false << false;
    QTest::newRow("area of two, pointer away") << "area" << 2 << true << true << true;
  }

  void overlayPixels() {
    QFETCH(QString, tool);
    QFETCH(int, points);
    QFETCH(bool, pointerAway);
    QFETCH(bool, filled);
    QFETCH(bool, labelled);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QVERIFY(!onXcb || drawnByExpectedSceneGraph(&scene.window));
    scene.view.setTool(tool);
    scene.view.setProperty("toolColor", QColor(220, 0, 0));
    const QList<QPointF> corners{QPointF(100, 100), QPointF(300, 100), QPointF(300, 300)};
    for (int i = 0; i < points; ++i)
      scene.click(0, corners[i]);
    const QPoint rubber = scene.pixel(0, pointerAway ? QPointF(100, 300) : corners[points - 1]);
    QTest::mouseMove(&scene.window, rubber);
    const InkOverlay* overlay = overlayOf(scene.view);
    QVERIFY(overlay->isVisible());
    const QImage image = overlayImage(overlay);

    // The fixed points: white centres ringed by the pen.
    for (int i = 0; i < points; ++i) {
      const QPoint p = scene.pixel(0, corners[i]);
      QCOMPARE(image.pixelColor(p), QColor(Qt::white));
      QVERIFY2(reddish(image.pixelColor(p + QPoint(0, -4))) || reddish(image.pixelColor(p + QPoint(-4, 0))),
               qPrintable(describe(image.pixelColor(p + QPoint(0, -4)))));
    }
    // The first edge is always drawn.
    const QPoint edge = scene.pixel(0, QPointF(200, 100));
    QVERIFY2(reddish(image.pixelColor(edge)), qPrintable(describe(image.pixelColor(edge))));
    // Inside the triangle (100,100), (300,100), (100,300) or (300,300).
    const QPoint inside = scene.pixel(0, pointerAway && points == 2 ? QPointF(150, 200) : QPointF(170, 130));
    const QColor tint = image.pixelColor(inside);
    if (filled)
      QVERIFY2(tint.red() > 240 && tint.green() < 235 && tint.green() > 200, qPrintable(describe(tint)));
    else
      QCOMPARE(tint, QColor(Qt::white));
    // The label's box starts 14 pixels right of and below the pointer.
    const int dark = darkPixels(image, QRect(rubber + QPoint(16, 16), QSize(30, 12)));
    QVERIFY2(labelled ? dark > 100 : dark == 0, qPrintable(QString::number(dark)));
    QCOMPARE(darkPixels(image, QRect(rubber - QPoint(40, 40), QSize(30, 30))), 0);
    // The window shows what the overlay paints.
    const QRect labelArea(rubber + QPoint(16, 16), QSize(30, 12));
    const bool shown = QTest::qWaitFor(
        [&] {
          const QImage frame = scene.window.grabWindow().convertToFormat(QImage::Format_RGB32);
          return reddish(frame.pixelColor(edge)) && (darkPixels(frame, labelArea) > 100) == labelled;
        }, TestTime::ms(3000));
    QVERIFY(shown);
  }

  void measureDragOverlay() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    QVERIFY(!onXcb || drawnByExpectedSceneGraph(&scene.window));
    scene.view.setTool(QStringLiteral("measure"));
    scene.view.setProperty("toolColor", QColor(220, 0, 0));
    const QPoint a = scene.pixel(0, QPointF(100, 300));
    const QPoint b = a + QPoint(200, 0);
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, a);
    QTest::mouseMove(&scene.window, a + QPoint(20, 0));
    QTest::mouseMove(&scene.window, b);
    const InkOverlay* overlay = overlayOf(scene.view);
    QVERIFY(overlay->isVisible());
    const QImage image = overlayImage(overlay);
    const QPoint middle = (a + b) / 2;
    QVERIFY(reddish(image.pixelColor(middle)));
    // Ticks of 6 pixels on each side across both ends, none beyond.
    for (const QPoint& end : {a, b}) {
      QVERIFY2(reddish(image.pixelColor(end + QPoint(0, 5))), qPrintable(describe(image.pixelColor(end + QPoint(0, 5)))));
      QVERIFY(reddish(image.pixelColor(end + QPoint(0, -5))));
      QCOMPARE(image.pixelColor(end + QPoint(0, 9)), QColor(Qt::white));
    }
    QCOMPARE(image.pixelColor(middle + QPoint(0, 5)), QColor(Qt::white));
    // The label ("52.9 mm") is centred 18 pixels above the middle, not below.
    QVERIFY(darkPixels(image, QRect(middle + QPoint(-20, -22), QSize(40, 8))) > 100);
    QCOMPARE(darkPixels(image, QRect(middle + QPoint(-20, 14), QSize(40, 8))), 0);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, b);
  }

  // ---- The written annotations (these need the document's measurement
  // annotations) ----

  // A 283.5-point line at a scale of 100 in metres reads "10.00 m" and
  // carries the unit; a drag past the page's edge ends on it; each line is
  // one step, undone at once, and is selected.
  void measureLineWritten() {
    Scene scene;
    QVERIFY(scene.open(twoPages, 1.5));  // two pixels a point
    scene.view.setTool(QStringLiteral("measure"));
    scene.view.setProperty("measureScale", 100.0);
    scene.view.setProperty("measureUnit", QStringLiteral("m"));
    scene.view.setProperty("measureRatio", QStringLiteral("1 cm = 1 m"));
    const QPoint a = scene.pixel(0, QPointF(50, 200));
    const QPoint b = a + QPoint(567, 0);
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, a);
    QTest::mouseMove(&scene.window, (a + b) / 2);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, b);
    QCOMPARE(scene.annotCount(0), 1);
    const int id = scene.view.selectedAnnotId();
    QVERIFY(id >= 0);
    const QVariantMap info = scene.document.annots()->annotInfo(0, id);
    QCOMPARE(info.value("contents").toString(), QStringLiteral("10.00 m"));
    QCOMPARE(info.value("measureUnit").toString(), QStringLiteral("m"));
    QVERIFY2(std::abs(scene.document.annots()->measureValue(0, id, false) - 283.5 * 100 * 25.4 / 72 / 1000) < 1e-6,
             qPrintable(QString::number(scene.document.annots()->measureValue(0, id, false))));
    QCOMPARE(scene.document.undoLabel(), QStringLiteral("길이 측정"));
    scene.document.undo();
    QCOMPARE(scene.annotCount(0), 0);

  }

  // A drag from 550 points to beyond the right edge ends on the edge; a
  // drag of 2 points or less writes nothing.
  void measureLineClamped() {
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(QStringLiteral("measure"));
    const QPoint from = scene.pixel(0, QPointF(550, 200));
    for (const QPoint& to : {from + QPoint(2, 0), from + QPoint(100, 0)}) {
      QTest::mousePress(&scene.window, Qt::LeftButton, {}, from);
      QTest::mouseMove(&scene.window, to);
      QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, to);
    }
    QCOMPARE(scene.annotCount(0), 1);
    const int id = scene.view.selectedAnnotId();
    QVERIFY(id >= 0);
    const double length = 595.28 - scene.pagePointOf(0, from).x();
    QVERIFY2(std::abs(scene.document.annots()->measureValue(0, id, false) - length * 25.4 / 72) < 1e-3,
             qPrintable(QString::number(scene.document.annots()->measureValue(0, id, false))));
    QCOMPARE(scene.document.annots()->annotInfo(0, id).value("measureUnit").toString(), QStringLiteral("mm"));
  }

  // A 100-point square closed with Enter is labelled 1244.5 mm²; a
  // perimeter double-clicked after one point has two and is labelled with
  // its length; a press on the second page ends the first page's shape.
  void polygonsWritten_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<QPointF>>("clicks");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("step");
    QTest::newRow("square by Enter") << "area"
                                     << QList<QPointF>{{100, 100}, {200, 100}, {200, 200}, {100, 200}} << "enter"
                                     << QString::fromUtf8("1244.5 mm²") << QStringLiteral("면적 측정");
    // 120 by 20 mm: its long side is 12.0 cm, so the area reads in cm².
    QTest::newRow("strip by Enter") << "area" << QList<QPointF>{{100, 100}, {440, 100}, {440, 157}, {100, 157}}
                                    << "enter" << QString::fromUtf8("24.12 cm²") << QStringLiteral("면적 측정");
    QTest::newRow("perimeter by double click") << "perimeter" << QList<QPointF>{{100, 100}} << "double"
                                               << "35.3 mm" << QStringLiteral("둘레 측정");
    QTest::newRow("perimeter ended on page 2") << "perimeter" << QList<QPointF>{{100, 100}, {100, 400}, {400, 400}}
                                               << "page" << "21.2 cm" << QStringLiteral("둘레 측정");
  }

  void polygonsWritten() {
    QFETCH(QString, tool);
    QFETCH(QList<QPointF>, clicks);
    QFETCH(QString, end);
    QFETCH(QString, label);
    QFETCH(QString, step);
    Scene scene;
    QVERIFY(scene.open(twoPages));
    scene.view.setTool(tool);
    for (const QPointF& point : clicks)
      scene.click(0, point);
    if (end == QLatin1String("enter"))
      scene.key(Qt::Key_Enter);
    else if (end == QLatin1String("double"))
      scene.doubleClick(0, QPointF(200, 100));
    else
      scene.click(1, QPointF(100, 100));
    QCOMPARE(scene.view.polyPointCount(), 0);
    QCOMPARE(scene.annotCount(0), 1);
    QCOMPARE(scene.annotCount(1), 0);
    const int id = scene.view.selectedAnnotId();
    QVERIFY(id >= 0);
    QCOMPARE(scene.document.annots()->annotInfo(0, id).value("contents").toString(), label);
    QCOMPARE(scene.document.undoLabel(), step);
    scene.document.undo();
    QCOMPARE(scene.annotCount(0), 0);
  }
};

QTEST_MAIN(PdfViewMeasureTest)
#include "pdf_view_measure_test.moc"
