// The page view's pixels under Xvfb with the scene graph the program picks
// there and with OpenGL (KESTREL_SCENE_GRAPH names the one expected): a corpus page drawn from its tiles against pdftoppm at the same scale, in normal and
// dark colours; the reading mark over it; the tint of a fillable form
// field and the outline of the one with the keys; with its tiles gone (failed, cancelled or evicted) the page
// background and the page image still show, and the textures given back go
// on the render thread's next synchronisation, not in the call.

#include <QPointer>
#include <QQuickWindow>
#include <QSGTexture>
#include <QTemporaryDir>
#include <QtTest>
#include <kxengine.h>

#include "editor/editor_document.h"
#include "document/tests/form_fixture.h"
#include "document/tests/pdf_fixture.h"
#include "tests/reference_pixels.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"
#include "view/tile_geometry.h"

namespace {

const QString kPage = QStringLiteral("openpreserve/pdfCabinetOfHorrors/corruptionOneByteMissing.pdf");
const QColor kGround(90, 90, 90);
// A letter page at zoom 1 is 816 x 1056 pixels, centred in the 1000-pixel
// view 20 pixels below its top; the view shows its first 780 rows.
const QRect kShownPage(92, 20, 816, 780);

QImage darkened(QImage image) {
  KxPixmap pixmap{image.width(), image.height(), 4, size_t(image.bytesPerLine()), image.bits(),
                  size_t(image.sizeInBytes())};
  return kx_pixmap_invert_luminance_ex(&pixmap, 0x10) == 0 ? image : QImage();
}

// Mean difference of all channels of two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
  qint64 sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return double(sum) / (3.0 * a.width() * a.height());
}

struct Scene {
  QQuickWindow window;
  PdfView* view;
  EditorDocument* document;

  Scene(EditorDocument* document, bool dark) {
    window.setColor(kGround);
    window.resize(1000, 800);
    this->document = document;
    view = new PdfView(window.contentItem());
    view->setSize(QSizeF(1000, 800));
    view->zoomTo(1.0, false);
    view->setDarkPages(dark);
    view->setDocument(document);
  }
  // The document outlives the renders still running for it.
  ~Scene() {
    delete view;
    RenderQueue::instance()->forgetDocument(document->docId());
  }

  // The frame once every visible tile has arrived; null when the window is
  // not shown or drawn by the wrong scene graph.
  QImage settledFrame() {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)) || !drawnByExpectedSceneGraph(&window))
      return {};
    if (!QTest::qWaitFor([&] { return view->renderComplete(); }, TestTime::ms(30000)))
      return {};
    // The cache may hold the last tile before its arrival has marked the
    // view, and a grab draws only marked items.
    view->update();
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
  }
};

}  // namespace

class PdfViewPixelsTest : public QObject {
  Q_OBJECT

  static QHash<TileKey, PdfView::TextureSlot>& texturesOf(PdfView* view) { return view->textures; }
  static void release(PdfView* view) { view->releaseResources(); }

private slots:
  void initTestCase() { useProgramsSceneGraph(); }

  void pageMatchesPdftoppm_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("normal") << false;
    QTest::newRow("dark") << true;
  }

  void pageMatchesPdftoppm() {
    QFETCH(bool, dark);
    const QString path = corpusFile(kPage);
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    Scene scene(&doc, dark);
    const QImage frame = scene.settledFrame();
    QVERIFY(!frame.isNull());
    QImage reference =
        readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", "96", "-f", "1", "-l", "1", "-singlefile", path}));
    QCOMPARE(reference.size(), QSize(816, 1056));
    if (dark)
      reference = darkened(reference);
    QVERIFY(!reference.isNull());

    const QImage ours = frame.copy(kShownPage);
    const Difference difference = compareToReference(ours, reference.copy(QRect(QPoint(0, 0), kShownPage.size())));
    QVERIFY2(difference.shareOver16 <= 0.05, qPrintable(QString::number(difference.shareOver16)));
    QVERIFY2(difference.flatMax <= 8, qPrintable(QString::number(difference.flatMax)));
    // Beside the page (past its shadow) lies the window.
    QCOMPARE(frame.pixelColor(40, 400), kGround);
  }

  // The shadow is two translucent bands around the page, the inner one over
  // the outer: 1 and 3 pixels wide at the sides, 1 and 2 above.
  void shadowBandsThePage_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("grey");
    const int both = qRound(90 * (1 - 12 / 255.0) * (1 - 22 / 255.0));
    const int outer = qRound(90 * (1 - 12 / 255.0));
    QTest::newRow("left, both bands") << false << QPoint(91, 400) << both;
    QTest::newRow("left, outer band") << false << QPoint(89, 400) << outer;
    QTest::newRow("left, past it") << false << QPoint(88, 400) << 90;
    QTest::newRow("right, both bands") << false << QPoint(908, 400) << both;
    QTest::newRow("right, outer band") << false << QPoint(910, 400) << outer;
    QTest::newRow("right, past it") << false << QPoint(911, 400) << 90;
    QTest::newRow("above, both bands") << false << QPoint(500, 19) << both;
    QTest::newRow("above, outer band") << false << QPoint(500, 18) << outer;
    QTest::newRow("above, past it") << false << QPoint(500, 17) << 90;
    QTest::newRow("dark, both bands") << true << QPoint(91, 400) << qRound(90 * (1 - 40 / 255.0) * (1 - 60 / 255.0));
    QTest::newRow("dark, outer band") << true << QPoint(89, 400) << qRound(90 * (1 - 40 / 255.0));
  }

  void shadowBandsThePage() {
    QFETCH(bool, dark);
    QFETCH(QPoint, at);
    QFETCH(int, grey);
    EditorDocument doc;
    QCOMPARE(doc.open(corpusFile(kPage), {}), PdfDocument::Opened);
    Scene scene(&doc, dark);
    const QImage frame = scene.settledFrame();
    QVERIFY(!frame.isNull());
    const QColor seen = frame.pixelColor(at);
    QVERIFY2(std::abs(seen.red() - grey) <= 2 && seen.red() == seen.green() && seen.green() == seen.blue(),
             qPrintable(seen.name() + " != " + QString::number(grey)));
  }

  // The reading mark underlines its line in the accent colour; clearing it
  // gives the page back.
  void readingMarkIsDrawn() {
    EditorDocument doc;
    QCOMPARE(doc.open(corpusFile(kPage), {}), PdfDocument::Opened);
    Scene scene(&doc, false);
    const QImage plain = scene.settledFrame();
    QVERIFY(!plain.isNull());
    // Points (72, 100) to (272, 112) lie at view pixels (188, 153.3) to
    // (454.7, 169.3); the mark grows by 1 below, its underline is 2 thick.
    const QPoint underline(300, 171);
    const auto blueness = [](const QImage& image, QPoint at) {
      const QColor color = image.pixelColor(at);
      return color.blue() - color.red();
    };
    QVERIFY(blueness(plain, underline) < 40);

    scene.view->setReadingMark(0, {QRectF(72, 100, 200, 12)});
    const QImage marked = scene.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(blueness(marked, underline) > 120, qPrintable(marked.pixelColor(underline).name()));
    QCOMPARE(scene.view->contentY(), 0.0);

    scene.view->clearReadingMark();
    const QImage cleared = scene.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(cleared.pixelColor(underline), plain.pixelColor(underline));
  }

  // The select tool tints a fillable form field; another tool leaves the
  // paper white.
  void fillableFieldIsTinted() {
    QTemporaryDir dir;
    const QString path =
        writeFile(QDir(dir.path()), QStringLiteral("form.pdf"), formPdf({{textField("Name", "20 150 280 250")}}));
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    Scene scene(&doc, false);
    QImage tinted = scene.settledFrame();
    QVERIFY(!tinted.isNull());
    const QPoint inField = scene.view->pageToView(0, QPointF(150, 100)).toPoint();
    const QPoint beside = scene.view->pageToView(0, QPointF(150, 200)).toPoint();
    // (61, 90, 254) at alpha 26 over white.
    const auto near = [](const QColor& seen, const QColor& expected) {
      return std::abs(seen.red() - expected.red()) <= 2 && std::abs(seen.green() - expected.green()) <= 2 &&
             std::abs(seen.blue() - expected.blue()) <= 2;
    };
    const QColor tint(235, 238, 255);
    // The page's widgets are read off the GUI thread; the tint follows.
    const auto grab = [&] { return scene.window.grabWindow().convertToFormat(QImage::Format_RGB32); };
    QTRY_VERIFY2((tinted = grab(), near(tinted.pixelColor(inField), tint)), qPrintable(tinted.pixelColor(inField).name()));
    QCOMPARE(tinted.pixelColor(beside), QColor(Qt::white));

    scene.view->setTool(QStringLiteral("ink"));
    const QImage plain = scene.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plain.pixelColor(inField), QColor(Qt::white));
    scene.view->setTool(QStringLiteral("select"));
    const QImage again = scene.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(near(again.pixelColor(inField), tint), qPrintable(again.pixelColor(inField).name()));
  }

  // The field Tab reached is outlined in the accent colour just outside it
  // while the view has the keys; without them the paper beside it is white.
  void fieldWithTheKeysIsOutlined() {
    QTemporaryDir dir;
    const QString path = writeFile(
        QDir(dir.path()), QStringLiteral("form.pdf"),
        formPdf({{textField("Name", "20 250 200 270"), "/FT /Btn /T (Check) /Rect [20 150 60 190]"}}));
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    Scene scene(&doc, false);
    QVERIFY(!scene.settledFrame().isNull());
    scene.window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window, TestTime::ms(5000)));
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.view->pageToView(0, QPointF(100, 40)).toPoint());
    QCOMPARE(scene.view->inputKind(), QStringLiteral("widget"));
    scene.view->commitTextInput(QString());
    // The pixel holding the middle of the 2-pixel band left of the box.
    const QPointF middle = scene.view->pageToView(0, QPointF(20, 130)) - QPointF(1, 0);
    const QPoint beside(int(std::floor(middle.x())), int(std::floor(middle.y())));
    const auto grab = [&] { return scene.window.grabWindow().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(grab().pixelColor(beside), QColor(Qt::white));
    QTest::keyClick(&scene.window, Qt::Key_Tab);
    QCOMPARE(grab().pixelColor(beside), QColor(61, 90, 254));
    scene.view->setFocus(false);
    QVERIFY(!scene.view->hasActiveFocus());
    QCOMPARE(grab().pixelColor(beside), QColor(Qt::white));
  }

  // Tiles that never arrive leave the page's background and its image.
  void missingTilesShowThePageImage() {
    EditorDocument doc;
    QCOMPARE(doc.open(corpusFile(kPage), {}), PdfDocument::Opened);
    Scene scene(&doc, false);
    const QImage sharp = scene.settledFrame();
    QVERIFY(!sharp.isNull());

    const double previewScale = 280.0 / 792;
    const TileKey preview = tiles::key(doc.docId(), 0, doc.pageRevision(0), previewScale, -1, -1, false);
    // The page image is asked for with the tiles, and may come after them.
    QImage previewImage;
    QTRY_VERIFY(!(previewImage = RenderQueue::instance()->find(preview)).isNull());
    QCOMPARE(previewImage.size(), QSize(216, 280));
    QList<QPointer<QSGTexture>> held;
    for (const PdfView::TextureSlot& slot : std::as_const(texturesOf(scene.view)))
      held.append(slot.texture);
    QVERIFY(held.size() > 1);

    RenderQueue::instance()->trimTo({preview}, 0);
    release(scene.view);
    // The view stays in its window here, so its next frame must not draw
    // from the nodes that held the textures.
    scene.view->update();
    QVERIFY(texturesOf(scene.view).isEmpty());
    for (const QPointer<QSGTexture>& texture : std::as_const(held))
      QVERIFY(texture);
    const QImage blurred = scene.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    for (const QPointer<QSGTexture>& texture : std::as_const(held))
      QTRY_VERIFY(!texture);

    const QImage ours = blurred.copy(kShownPage);
    const QImage stretched = previewImage.convertToFormat(QImage::Format_RGB32)
                                 .scaled(816, 1056, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .copy(QRect(QPoint(0, 0), kShownPage.size()));
    const double fromPreview = meanDifference(ours, stretched);
    const double fromSharp = meanDifference(ours, sharp.copy(kShownPage));
    QVERIFY2(fromPreview < 3 && fromPreview < fromSharp,
             qPrintable(QStringLiteral("%1 from the page image, %2 from the sharp page").arg(fromPreview).arg(fromSharp)));
  }
};

QTEST_MAIN(PdfViewPixelsTest)
#include "pdf_view_pixels_test.moc"
