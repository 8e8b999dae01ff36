// The preview of retyped picture words against the page they are written
// into, in the real main window under X on both scene graphs: at zoom 2 a
// view pixel is a pixel of `pdftoppm -r 192`, so the words' ink box on the
// screen and in the applied page's rendering agree within a pixel for every
// font of the dialog, and softened words blur alike.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/scan_pages_fixture.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kPlacement = "0,0,1280,800,0";
// Where the words go on the blank scan, in points.
const QRectF kBox(30, 60, 150, 24);
const QString kWords = QStringLiteral("Kestrel Edit 42");
constexpr double kDpi = 192;

// The box of the pixels darker than mid-grey inside area; null when none.
QRect inkBox(const QImage& image, const QRect& area) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

class ImageTextPreviewTest : public QObject {
  Q_OBJECT

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }
  EditorDocument* document() const { return m_shell->controller.current(); }

  QVariant evaluate(const QString& text) const {
    QQmlExpression expression(qmlContext(m_window), m_window, text);
    const QVariant value = expression.evaluate();
    if (expression.hasError())
      qWarning("%s", qPrintable(expression.error().toString()));
    return value;
  }

  // The area in points as pixels of the page at 192 dpi.
  static QRect pagePixels(const QRectF& points) {
    const double k = kDpi / 72;
    return QRectF(points.x() * k, points.y() * k, points.width() * k, points.height() * k).toAlignedRect();
  }

  // The cover of the box (grown by 0.12 em) in page pixels.
  static QRect coverPixels(double size) {
    const double m = 0.12 * size;
    return pagePixels(kBox.adjusted(-m, -m, m, m));
  }

  // The page at 192 dpi, as poppler draws the file.
  QImage rendered(const QString& path) {
    const QString base = m_dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), path, base});
    if (!pdftoppm.waitForFinished(TestTime::ms(60000)) || pdftoppm.exitCode() != 0)
      return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  }

  // The window's pixels of the page, from its top-left corner, the size of
  // the page at 192 dpi.
  QImage shownPage() {
    const QImage shot = screenshot::settled(m_window);
    const QRectF page = view()->pageRectToView(0, QRectF(0, 0, 0, 0));
    const QPointF origin = view()->mapToScene(page.topLeft());
    return shot.copy(QRect(origin.toPoint(), pagePixels(QRectF(0, 0, kScanPageWidth, kScanPageHeight)).size()));
  }

  // Opens the words on the page with the font and softness given.
  void openWords(int font, double blur) {
    evaluate(QStringLiteral("editImageText(doc, 0, {text: '%1', rect: Qt.rect(%2, %3, %4, %5), lineHeight: 0, "
                            "color: '#000000', background: '#ffffff', fontSize: 16})")
                 .arg(kWords)
                 .arg(kBox.x())
                 .arg(kBox.y())
                 .arg(kBox.width())
                 .arg(kBox.height()));
    evaluate(QStringLiteral("imageTextDialog.fontBox.currentIndex = %1").arg(font));
    evaluate(QStringLiteral("imageTextDialog.blur = %1").arg(blur));
    QTRY_VERIFY(evaluate(QStringLiteral("imageTextDialog.previewVisible")).toBool());
    // The frame that drags the words is not part of them; the dialog, which
    // the window is too low to hold beside them, moves to its right.
    evaluate(QStringLiteral("imageTextDialog.overlay.moveFrame.visible = false"));
    // The dialog places itself in a call made later, once it is shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    evaluate(QStringLiteral("imageTextDialog.x = imageTextDialog.parent.width - imageTextDialog.width - 8"));
  }

  void applyAndSave() {
    evaluate(QStringLiteral("imageTextDialog.apply()"));
    QTRY_VERIFY(!evaluate(QStringLiteral("imageTextDialog.visible")).toBool());
    QVERIFY(document()->save());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
    if (QTest::currentTestFailed())
      return;
    m_shell->controller.setThemeMode(QStringLiteral("light"));
    evaluate(QStringLiteral("leftPanelOpen = false"));
  }

  // A blank scan for each test, at zoom 2 from its top-left corner.
  void init() {
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("%1.pdf").arg(++m_copies),
                                   pdfWithScans({ScanPage{true, QString(), QString()}}));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(view() && view()->document() == m_shell->controller.current());
    QTRY_VERIFY_WITH_TIMEOUT(view()->width() > 0 && view()->renderComplete(), 30000);
    evaluate(QStringLiteral("docPage.imageHintClosed = true"));
    view()->zoomTo(2.0, false);
    view()->setContentX(0);
    view()->setContentY(0);
    // The page's corner on a whole pixel, as the rendered page's is.
    const QPointF corner = view()->pageRectToView(0, QRectF(0, 0, 0, 0)).topLeft();
    view()->setContentX(view()->contentX() + corner.x() - std::floor(corner.x()));
    view()->setContentY(view()->contentY() + corner.y() - std::floor(corner.y()));
  }

  void cleanup() {
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
  }

  void cleanupTestCase() {
    if (!m_shell)
      return;
    cleanup();
    m_shell.reset();
  }

  void glyphBoxesAgree_data() {
    QTest::addColumn<int>("font");
    const char* const keys[] = {"malgun", "batang", "gulim", "dotum", "nanum", "pretendard", "helvetica", "times"};
    for (int i = 0; i < 8; ++i)
      QTest::newRow(keys[i]) << i;
  }

  void glyphBoxesAgree() {
    QFETCH(int, font);
    openWords(font, 0);
    const QRect cover = coverPixels(16);
    const QRect shown = inkBox(shownPage(), cover);
    applyAndSave();
    const QImage page = rendered(document()->filePath());
    QVERIFY(!page.isNull());
    const QRect written = inkBox(page, cover);
    QVERIFY2(!shown.isNull() && !written.isNull(), "no ink");
    const QString context =
        QStringLiteral("shown %1,%2-%3,%4 written %5,%6-%7,%8")
            .arg(shown.left()).arg(shown.top()).arg(shown.right()).arg(shown.bottom())
            .arg(written.left()).arg(written.top()).arg(written.right()).arg(written.bottom());
    QVERIFY2(std::abs(shown.left() - written.left()) <= 1 && std::abs(shown.right() - written.right()) <= 1 &&
                 std::abs(shown.top() - written.top()) <= 1 && std::abs(shown.bottom() - written.bottom()) <= 1,
             qPrintable(context));
  }

  // Softened words: the same glyphs blurred alike. The written picture lies
  // on a grid of its own (4 pixels a point, from the edge of its area),
  // which poppler resamples; the preview draws at the same resolution and
  // scales to the view's grid. The half-pixel phase between the two moves
  // the blurred edges by up to 40 levels, so beside a one-pixel
  // neighbourhood metric (at most 4 % of pixels off by more than 16 levels,
  // against 0.2 % for sharp shots) the ink boxes agree within a pixel and
  // the amount of ink within 10 %.
  void softenedWordsAgree() {
    openWords(0, 0.5);
    // Inside the cover, where the words and their spread lie: the placed
    // picture's own edge, further out, is the page's business.
    const QRect area = coverPixels(16);
    const QImage shown = shownPage().copy(area);
    applyAndSave();
    const QImage page = rendered(document()->filePath());
    QVERIFY(!page.isNull());
    const QImage written = page.copy(area);
    const screenshot::Difference d =
        screenshot::difference(shown, written, screenshot::toleranceForThisRun().byLightness);
    const QRect a = inkBox(shown, shown.rect());
    const QRect b = inkBox(written, written.rect());
    auto ink = [](const QImage& image) {
      double sum = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          sum += 255 - qGray(image.pixel(x, y));
      return sum;
    };
    const QString context = QStringLiteral("off %1, ink %2 against %3, shown %4,%5-%6,%7 written %8,%9-%10,%11")
                                .arg(d.offShare).arg(ink(shown)).arg(ink(written))
                                .arg(a.left()).arg(a.top()).arg(a.right()).arg(a.bottom())
                                .arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom());
    QVERIFY2(!a.isNull() && !b.isNull(), qPrintable(context));
    QVERIFY2(std::abs(a.left() - b.left()) <= 1 && std::abs(a.right() - b.right()) <= 1 &&
                 std::abs(a.top() - b.top()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1,
             qPrintable(context));
    QVERIFY2(std::abs(ink(shown) - ink(written)) <= 0.1 * ink(written), qPrintable(context));
    QVERIFY2(d.offShare <= 0.04, qPrintable(context));
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_copies = 0;
};

QTEST_MAIN(ImageTextPreviewTest)
#include "image_text_preview_test.moc"
