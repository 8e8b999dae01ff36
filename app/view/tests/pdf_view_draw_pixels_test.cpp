// The drawing side's pixels under Xvfb with the OpenGL scene graph: a pen
// tap shows a dot before it is written, the area tools' previews while
// they drag, and each drawing tool's saved page drawn by the view against
// pdftoppm of the saved file.

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "document/annotations.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/reference_pixels.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

// A letter page at zoom 1 is 816 x 1056 pixels, centred in the 1000-pixel
// view 20 pixels below its top; the view shows its first 780 rows.
const QRect kShownPage(92, 20, 816, 780);
const QColor kGround(90, 90, 90);

struct Scene {
  QQuickWindow window;
  PdfView* view;
  EditorDocument document;

  bool open(const QString& path) {
    if (document.open(path, {}) != PdfDocument::Opened)
      return false;
    window.setColor(kGround);
    window.resize(1000, 800);
    view = new PdfView(window.contentItem());
    view->setSize(QSizeF(1000, 800));
    view->zoomTo(1.0, false);
    view->setDocument(&document);
    window.show();
    return QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)) && drawnByExpectedSceneGraph(&window);
  }
  ~Scene() {
    delete view;
    RenderQueue::instance()->forgetDocument(document.docId());
  }
  QPoint at(const QPointF& pagePoint) const { return view->pageToView(0, pagePoint).toPoint(); }
  // The frame once every visible tile of the current page stamp arrived.
  QImage settledFrame() {
    if (!QTest::qWaitFor([&] { return view->renderComplete(); }, TestTime::ms(30000)))
      return {};
    view->update();
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
  }
  QImage frame() { return window.grabWindow().convertToFormat(QImage::Format_RGB32); }
};

QImage readPng(const QByteArray& bytes) {
  return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
}

bool closeTo(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether a pixel within 2 pixels of the point across and 5 along has the
// colour: thin antialiased lines spread over neighbouring pixels, and
// dashed ones have gaps.
bool colourNear(const QImage& frame, QPoint at, const QColor& color, int tolerance) {
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (closeTo(frame.pixelColor(at + QPoint(dx, dy)), color, tolerance))
        return true;
  return false;
}

QString describe(const QColor& c) { return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

}  // namespace

class PdfViewDrawPixelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString letter;

private slots:
  void initTestCase() {
    useProgramsSceneGraph();
    letter = writeFile(QDir(dir.path()), QStringLiteral("letter.pdf"), pdfWithPages({"0 0 612 792"}));
    QVERIFY(!letter.isEmpty());
  }

  // A tap of the pen paints a round dot of the pen's width at once.
  void tapPaintsADot() {
    Scene scene;
    QVERIFY(scene.open(letter));
    QVERIFY(!scene.settledFrame().isNull());
    scene.view->setTool(QStringLiteral("ink"));
    scene.view->setProperty("toolColor", QColor(0, 0, 255));
    scene.view->setProperty("toolWidth", 6.0);
    const QPoint tap = scene.at(QPointF(300, 300));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, tap);
    QVERIFY(QTest::qWaitFor([&] { return scene.frame().pixelColor(tap).blue() > 200; }, TestTime::ms(2000)));
    const QImage frame = scene.frame();
    QVERIFY2(closeTo(frame.pixelColor(tap), QColor(0, 0, 255), 24), qPrintable(describe(frame.pixelColor(tap))));
    // 6 points are 8 pixels: the dot reaches 3 pixels from its centre, not 8.
    QVERIFY(closeTo(frame.pixelColor(tap + QPoint(3, 0)), QColor(0, 0, 255), 90));
    QCOMPARE(frame.pixelColor(tap + QPoint(8, 0)), QColor(Qt::white));
    QCOMPARE(frame.pixelColor(tap + QPoint(0, -8)), QColor(Qt::white));
  }

  // While an area tool drags, its preview shows: a solid red frame over a
  // red tint for "redact", an orange dashed one over translucent white for
  // "erase", the pen's shape for "square".
  void areaPreviews_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QColor>("edge");
    QTest::addColumn<QColor>("inside");
    QTest::newRow("redact") << "redact" << QColor(220, 38, 38) << QColor(248, 223, 223);
    QTest::newRow("erase") << "erase" << QColor(234, 88, 12) << QColor(Qt::white);
    QTest::newRow("link") << "link" << QColor(61, 90, 254) << QColor(243, 244, 255);
    QTest::newRow("square") << "square" << QColor(0, 128, 0) << QColor(Qt::white);
  }

  void areaPreviews() {
    QFETCH(QString, tool);
    QFETCH(QColor, edge);
    QFETCH(QColor, inside);
    Scene scene;
    QVERIFY(scene.open(letter));
    QVERIFY(!scene.settledFrame().isNull());
    scene.view->setTool(tool);
    scene.view->setProperty("toolColor", QColor(0, 128, 0));
    const QPoint a = scene.at(QPointF(100, 100));
    const QPoint b = scene.at(QPointF(250, 200));
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, a);
    QTest::mouseMove(&scene.window, a + QPoint(10, 10));
    QTest::mouseMove(&scene.window, b);
    const QPoint left(a.x(), (a.y() + b.y()) / 2);
    QVERIFY(QTest::qWaitFor([&] { return colourNear(scene.frame(), left, edge, 80); }, TestTime::ms(2000)));
    const QImage frame = scene.frame();
    const QColor centre = frame.pixelColor((a + b) / 2);
    QVERIFY2(closeTo(centre, inside, 12), qPrintable(describe(centre)));
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, b);
  }

  // Each tool's annotation, saved: the page the view draws from the saved
  // file matches pdftoppm's within the render tolerances.
  void savedPageMatchesPdftoppm_data() {
    QTest::addColumn<QString>("tool");
    for (const char* tool : {"ink", "square", "circle", "cloud", "line", "arrow", "freetext", "note", "place"})
      QTest::newRow(tool) << QString::fromLatin1(tool);
  }

  void savedPageMatchesPdftoppm() {
    QFETCH(QString, tool);
    const QString path = dir.filePath(tool + QStringLiteral(".pdf"));
    {
      Scene scene;
      QVERIFY(scene.open(letter));
      if (tool == QLatin1String("place")) {
        QImage picture(120, 60, QImage::Format_ARGB32);
        picture.fill(QColor(40, 120, 220));
        const QString file = dir.filePath(QStringLiteral("place.png"));
        QVERIFY(picture.save(file));
        QVERIFY(scene.view->setPlacementImage(file));
      }
      scene.view->setTool(tool);
      scene.view->setProperty("toolColor", QColor(200, 30, 30));
      scene.view->setProperty("toolWidth", 3.0);
      const QPoint a = scene.at(QPointF(150, 150));
      const QPoint b = scene.at(QPointF(350, 300));
      QTest::mousePress(&scene.window, Qt::LeftButton, {}, a);
      if (tool != QLatin1String("note") && tool != QLatin1String("place")) {
        for (int i = 1; i <= 8; ++i)
          QTest::mouseMove(&scene.window, a + (b - a) * i / 8 + QPoint(0, (i % 2) * 12));
      }
      QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, tool == QLatin1String("note") ? a : b);
      scene.view->commitInk();
      if (tool == QLatin1String("freetext"))
        scene.view->commitTextInput(QStringLiteral("Kestrel text\nsecond line"));
      else
        scene.view->cancelTextInput();
      QVERIFY(scene.document.saveAs(path, PdfDocument::SaveSettings{}));
    }
    Scene saved;
    QVERIFY(saved.open(path));
    {
      QMutexLocker lock(&saved.document.engineMutex());
      QCOMPARE(pageAnnotIds(saved.document.handle(), 0).size(), 1);
    }
    const QImage frame = saved.settledFrame();
    QVERIFY(!frame.isNull());
    // pdftoppm draws a cloudy border its own way instead of from the
    // appearance stream; MuPDF draws the stream.
    const bool cloud = tool == QLatin1String("cloud");
    const QImage reference =
        cloud ? readPng(runTool(QStringLiteral("mutool"), {"draw", "-q", "-O", "0", "-r", "96", "-F", "png", "-o", "-",
                                                           path, "1"}))
              : readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "96", "-f", "1", "-l", "1", "-singlefile", path}));
    QCOMPARE(reference.size(), QSize(816, 1056));
    const Difference difference =
        compareToReference(frame.copy(kShownPage), reference.copy(QRect(QPoint(0, 0), kShownPage.size())));
    QVERIFY2(difference.shareOver16 <= 0.01, qPrintable(QString::number(difference.shareOver16)));
    QVERIFY2(difference.flatMax <= 8, qPrintable(QString::number(difference.flatMax)));
  }
};

QTEST_MAIN(PdfViewDrawPixelsTest)
#include "pdf_view_draw_pixels_test.moc"
