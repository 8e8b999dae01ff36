// The signature pad: the width of each point from the events' own times,
// strokes from presses, moves and releases delivered through a window, the
// picture it hands out and what the scene graph shows when the ink changes.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "components/signature_pad.h"
#include "images/tests/png_address_image.h"
#include "tests/test_time.h"

namespace {

constexpr int kPadWidth = 556, kPadHeight = 220;
const QColor kInk(QStringLiteral("#16181D"));
const QColor kRed(QStringLiteral("#B91C1C"));

struct Step {
  QEvent::Type type;
  QPointF at;
  ulong time;
};

QImage fromAddress(const QString& address) {
  return imageOfPngAddress(address).convertToFormat(QImage::Format_ARGB32);
}

bool isColour(QRgb pixel, const QColor& colour) {
  return qRed(pixel) == colour.red() && qGreen(pixel) == colour.green() && qBlue(pixel) == colour.blue();
}

QString describe(QRgb pixel) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(qRed(pixel))
      .arg(qGreen(pixel))
      .arg(qBlue(pixel))
      .arg(qAlpha(pixel));
}

}  // namespace

class SignaturePadTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

  void init() {
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(kPadWidth, kPadHeight);
    m_window->setColor(Qt::white);
    m_pad = new SignaturePad(m_window->contentItem());
    m_pad->setSize(QSizeF(kPadWidth, kPadHeight));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), TestTime::ms(5000)));
  }

  void cleanup() {
    m_pad = nullptr;
    m_window.reset();
  }

  void nextWidth_data() {
    QTest::addColumn<double>("previous");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<double>("width");
    QTest::newRow("10 px in 1 ms: thinnest, blended") << 3.0 << 10.0 << 1.0 << 2.44;
    QTest::newRow("1 px in 10 ms: widest, blended") << 3.0 << 1.0 << 10.0 << 3.48;
    QTest::newRow("far faster stays at the thinnest") << 3.0 << 500.0 << 1.0 << 2.44;
    QTest::newRow("no movement stays at the widest") << 3.0 << 0.0 << 40.0 << 3.48;
    QTest::newRow("between the limits: 2 px per ms") << 3.0 << 4.0 << 2.0 << 0.6 * 3 + 0.4 * 1.8;
    QTest::newRow("no time counts as one ms") << 3.0 << 2.0 << 0.0 << 0.6 * 3 + 0.4 * 1.8;
    QTest::newRow("the previous width carries over") << 1.6 << 1.0 << 1.0 << 0.6 * 1.6 + 0.4 * 3.2;
  }
  void nextWidth() {
    QFETCH(double, previous);
    QFETCH(double, distance);
    QFETCH(double, elapsed);
    QFETCH(double, width);
    QCOMPARE(SignaturePad::nextWidth(previous, distance, elapsed), width);
  }

  // Two strokes: the widths follow the events' timestamps, not the time
  // they are handled; a release ends one, the next press begins another.
  void strokesFromEvents() {
    QSignalSpy changed(m_pad, &SignaturePad::strokesChanged);
    QVERIFY(m_pad->empty());
    send({{QEvent::MouseButtonPress, {10, 10}, 1000},
          {QEvent::MouseMove, {20, 10}, 1001},
          {QEvent::MouseMove, {21, 10}, 1011},
          {QEvent::MouseButtonRelease, {21, 10}, 1012},
          {QEvent::MouseButtonPress, {100, 50}, 5000},
          {QEvent::MouseButtonRelease, {100, 50}, 5400}});
    QCOMPARE(m_pad->strokeCount(), 2);
    QVERIFY(!m_pad->empty());
    QVERIFY(changed.count() >= 2);
    const double third = 0.6 * 2.44 + 0.4 * 4.2;
    checkPoints(m_pad->strokePoints(0), {{10, 10, 3}, {20, 10, 2.44}, {21, 10, third}});
    checkPoints(m_pad->strokePoints(1), {{100, 50, 3}});
    QVERIFY(m_pad->strokePoints(2).isEmpty());
    QVERIFY(m_pad->strokePoints(-1).isEmpty());

    changed.clear();
    m_pad->clear();
    QVERIFY(m_pad->empty());
    QCOMPARE(m_pad->strokeCount(), 0);
    QCOMPARE(changed.count(), 1);
  }

  // Only the left button draws, and moving without a press draws nothing.
  void otherButtonsDoNotDraw() {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(30, 30), QPointF(30, 30),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 30), QPointF(60, 30), QPointF(60, 30), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QVERIFY(m_pad->empty());
    QCOMPARE(m_pad->cursor().shape(), Qt::CrossCursor);
  }

  // A stroke drawn inside something that scrolls stays the pad's, however
  // far it goes.
  void strokeInsideAFlickable() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nFlickable { width: 556; height: 220; contentWidth: 3000; contentHeight: 3000 }",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* flickable = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(flickable, qPrintable(component.errorString()));
    flickable->setParentItem(m_window->contentItem());
    m_pad->setParentItem(flickable->property("contentItem").value<QQuickItem*>());
    QList<Step> steps{{QEvent::MouseButtonPress, {20, 20}, 100}};
    for (int i = 1; i <= 10; ++i)
      steps.append({QEvent::MouseMove, {20.0 + 40 * i, 20.0 + 15 * i}, ulong(100 + 16 * i)});
    steps.append({QEvent::MouseButtonRelease, {420, 170}, 300});
    send(steps);
    QCOMPARE(m_pad->strokeCount(), 1);
    QCOMPARE(m_pad->strokePoints(0).size(), 11);
    QCOMPARE(flickable->property("contentX").toDouble(), 0.0);
  }

  // A finger on a touch screen draws as the mouse does.
  void touchDraws() {
    QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(m_window.get(), screen).press(0, QPoint(40, 40));
    QTest::touchEvent(m_window.get(), screen).move(0, QPoint(80, 40));
    QTest::touchEvent(m_window.get(), screen).move(0, QPoint(120, 60));
    QTest::touchEvent(m_window.get(), screen).release(0, QPoint(120, 60));
    // The window may merge touch moves that come before its next frame, so
    // only the ends are sure.
    QCOMPARE(m_pad->strokeCount(), 1);
    const QVariantList points = m_pad->strokePoints(0);
    QVERIFY(points.size() >= 2);
    QCOMPARE(points.first().toMap().value(QStringLiteral("x")).toDouble(), 40.0);
    QCOMPARE(points.last().toMap().value(QStringLiteral("x")).toDouble(), 120.0);
    QCOMPARE(points.last().toMap().value(QStringLiteral("y")).toDouble(), 60.0);
  }

  // The picture is the whole pad, transparent but for the strokes; the
  // chain of curves runs from the first point to the middle of the last
  // two, so two points leave nothing.
  void pictureOfThePad() {
    send({{QEvent::MouseButtonPress, {100, 100}, 10},
          {QEvent::MouseMove, {300, 100}, 400},
          {QEvent::MouseButtonRelease, {300, 100}, 401}});
    QImage picture = fromAddress(m_pad->toDataUrl());
    QCOMPARE(picture.size(), QSize(kPadWidth, kPadHeight));
    QCOMPARE(inkedPixels(picture), 0);

    send({{QEvent::MouseButtonPress, {100, 100}, 1000},
          {QEvent::MouseMove, {200, 100}, 1400},
          {QEvent::MouseMove, {300, 100}, 1800},
          {QEvent::MouseButtonRelease, {300, 100}, 1801}});
    picture = fromAddress(m_pad->toDataUrl());
    QCOMPARE(picture.size(), QSize(kPadWidth, kPadHeight));
    // Solid ink along the first piece, from the first point to the middle
    // of the last two (250, 100).
    for (const QPoint on : {QPoint(104, 100), QPoint(175, 100), QPoint(245, 100)}) {
      const QRgb pixel = picture.pixel(on);
      QVERIFY2(qAlpha(pixel) == 255 && isColour(pixel, kInk), qPrintable(describe(pixel)));
    }
    // Nothing past the chain's end, beside the line or in the corners.
    for (const QPoint off : {QPoint(260, 100), QPoint(299, 100), QPoint(175, 106), QPoint(95, 100), QPoint(0, 0),
                             QPoint(kPadWidth - 1, kPadHeight - 1)})
      QVERIFY2(qAlpha(picture.pixel(off)) == 0, qPrintable(describe(picture.pixel(off))));
    QCOMPARE(inkedPixels(picture.copy(0, 0, kPadWidth, 90)), 0);
    QCOMPARE(inkedPixels(picture.copy(0, 110, kPadWidth, kPadHeight - 110)), 0);
  }

  // A new ink repaints what is on screen and the picture handed out.
  void inkRecoloursAllStrokes() {
    send({{QEvent::MouseButtonPress, {100, 100}, 0},
          {QEvent::MouseMove, {200, 100}, 400},
          {QEvent::MouseMove, {300, 100}, 800},
          {QEvent::MouseButtonRelease, {300, 100}, 801}});
    QTRY_VERIFY(isColour(m_window->grabWindow().pixel(175, 100), kInk));
    QSignalSpy inkChanged(m_pad, &SignaturePad::inkChanged);
    m_pad->setInk(kRed);
    QCOMPARE(inkChanged.count(), 1);
    QTRY_VERIFY2(isColour(m_window->grabWindow().pixel(175, 100), kRed),
                 qPrintable(describe(m_window->grabWindow().pixel(175, 100))));
    QVERIFY(isColour(m_window->grabWindow().pixel(20, 20), Qt::white));
    QVERIFY(isColour(fromAddress(m_pad->toDataUrl()).pixel(175, 100), kRed));
  }

  void emptyPadHasNoPicture() {
    m_pad->setSize(QSizeF(0, 0));
    QCOMPARE(m_pad->toDataUrl(), QString());
  }

private:
  void send(const QList<Step>& steps) {
    for (const Step& step : steps) {
      const bool release = step.type == QEvent::MouseButtonRelease;
      const Qt::MouseButton button = step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent event(step.type, step.at, step.at, m_window->mapToGlobal(step.at), button,
                        release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      event.setTimestamp(step.time);
      QCoreApplication::sendEvent(m_window.get(), &event);
    }
  }

  struct Expected {
    double x, y, w;
  };
  void checkPoints(const QVariantList& points, const QList<Expected>& expected) {
    QCOMPARE(points.size(), expected.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
      const QVariantMap point = points[i].toMap();
      QCOMPARE(point.value(QStringLiteral("x")).toDouble(), expected[i].x);
      QCOMPARE(point.value(QStringLiteral("y")).toDouble(), expected[i].y);
      QCOMPARE(point.value(QStringLiteral("w")).toDouble(), expected[i].w);
    }
  }

  static int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        count += qAlpha(image.pixel(x, y)) != 0;
    return count;
  }

  std::unique_ptr<QQuickWindow> m_window;
  SignaturePad* m_pad = nullptr;
};

QTEST_MAIN(SignaturePadTest)
#include "signature_pad_test.moc"
