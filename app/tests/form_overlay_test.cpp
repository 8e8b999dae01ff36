// The outlines a form dialog publishes, as the real main window draws them
// over a blank page: the accent badges with their numbers above the tinted
// fields, the 6 by 6 outline of a field without size, and the hollow outline
// of a candidate left unticked, read from the window's pixels.

#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kPlacement = "0,0,1024,700,0";
// Page points from the page's top-left corner.
const QRectF kFields[] = {QRectF(72, 90, 200, 24), QRectF(72, 170, 120, 24), QRectF(320, 170, 0, 0)};

int gap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QRgb over(QColor top, qreal alpha, QRgb below) {
  auto mix = [alpha](int t, int b) { return qRound(t * alpha + b * (1 - alpha)); };
  return qRgb(mix(top.red(), qRed(below)), mix(top.green(), qGreen(below)), mix(top.blue(), qBlue(below)));
}

QVariantMap item(const QRectF& rect, const QVariant& selected = {}) {
  QVariantMap map{{QStringLiteral("rect"), rect}};
  if (selected.isValid())
    map.insert(QStringLiteral("selected"), selected);
  return map;
}

}  // namespace

class FormOverlayTest : public QObject {
  Q_OBJECT

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }

  QColor themeColor(const char* name) const {
    QQmlExpression expression(qmlContext(m_window), m_window, QStringLiteral("Theme.%1").arg(QLatin1String(name)));
    return expression.evaluate().value<QColor>();
  }

  // A field's outline in window pixels, as the overlay places it.
  QRect outline(const QRectF& pageRect) const {
    const QRectF mapped = view()->mapRectToScene(view()->pageRectToView(0, pageRect));
    return QRect(qRound(mapped.x()), qRound(mapped.y()), qRound(std::max(6.0, mapped.width())),
                 qRound(std::max(6.0, mapped.height())));
  }

  void publish(const QVariantList& items, bool numbers) {
    m_window->setProperty("formOverlay", QVariantMap{{QStringLiteral("page"), 0},
                                                     {QStringLiteral("items"), items},
                                                     {QStringLiteral("numbers"), numbers}});
  }

  QImage shot() {
    const QImage image = screenshot::settled(m_window);
    if (image.isNull())
      qWarning("no settled shot");
    return image;
  }

  // The closest any pixel of the row from x to x + 2 comes to colour: a
  // border on a fractional place is spread over two pixels.
  static int edgeGap(const QImage& image, int x, int y, QRgb colour) {
    int best = 255;
    for (int dx = -1; dx <= 2; ++dx)
      best = std::min(best, gap(image.pixel(x + dx, y), colour));
    return best;
  }

  // How many pixels of the box are within 12 levels of colour.
  static int near(const QImage& image, const QRect& box, QRgb colour) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        count += gap(image.pixel(x, y), colour) <= 12;
    return count;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
    if (QTest::currentTestFailed())
      return;
    m_shell->controller.setThemeMode(QStringLiteral("light"));
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("blank.pdf"), pdfWithPages({"0 0 595 842"}));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(view());
    QTRY_VERIFY_WITH_TIMEOUT(view()->width() > 0 && view()->renderComplete(), 30000);
    view()->zoomTo(1.0, false);
    QTRY_VERIFY_WITH_TIMEOUT(view()->renderComplete(), 30000);
  }

  void cleanupTestCase() {
    if (!m_shell)
      return;
    m_window->setProperty("formOverlay", QVariant());
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
    m_shell.reset();
  }

  // The tab order's map: each field tinted with an accent border, and a
  // round accent badge with its white number just above its top-left
  // corner; the field of no size a 6 by 6 outline.
  void numberedFields() {
    const QImage blank = shot();
    QVERIFY(!blank.isNull());
    const QRgb paper = blank.pixel(outline(kFields[0]).center());
    publish({item(kFields[0]), item(kFields[1]), item(kFields[2])}, true);
    const QImage image = shot();
    QVERIFY(!image.isNull());
    const QColor accent = themeColor("accent");
    const QRgb tint = over(accent, 0.12, paper);
    for (const QRectF& field : kFields) {
      const QRect box = outline(field);
      const QRect badge(box.left(), box.top() - 20, 18, 18);
      const int accentPixels = near(image, badge.adjusted(2, 2, -2, -2), accent.rgb());
      QVERIFY2(accentPixels > 14 * 14 / 2, qPrintable(QString::number(accentPixels)));
      QVERIFY(near(image, badge.adjusted(4, 4, -4, -4), qRgb(255, 255, 255)) > 0);
      QVERIFY2(edgeGap(image, box.left(), box.center().y(), accent.rgb()) <= 48,
               qPrintable(QString::number(edgeGap(image, box.left(), box.center().y(), accent.rgb()))));
    }
    const QRect wide = outline(kFields[0]);
    QVERIFY(gap(image.pixel(wide.center()), tint) <= 3);
    // Six pixels across, border and tint; paper beyond.
    const QRect dot = outline(kFields[2]);
    QCOMPARE(dot.size(), QSize(6, 6));
    QVERIFY(edgeGap(image, dot.left(), dot.top() + 3, accent.rgb()) <= 48);
    QVERIFY(gap(image.pixel(dot.right(), dot.top() + 3), paper) > 12);
    QVERIFY(gap(image.pixel(dot.right() + 3, dot.top() + 3), paper) <= 3);
    QVERIFY(gap(image.pixel(dot.left() + 3, dot.bottom() + 3), paper) <= 3);
  }

  // The detection's map: an unticked candidate hollow with a tertiary
  // border, a ticked one tinted; no badges.
  void hollowCandidate() {
    m_window->setProperty("formOverlay", QVariant());
    const QImage blank = shot();
    QVERIFY(!blank.isNull());
    const QRgb paper = blank.pixel(outline(kFields[0]).center());
    publish({item(kFields[0], false), item(kFields[1], true)}, false);
    const QImage image = shot();
    QVERIFY(!image.isNull());
    const QRect hollow = outline(kFields[0]);
    QCOMPARE(image.pixel(hollow.center()), paper);
    QVERIFY(edgeGap(image, hollow.left(), hollow.center().y(), themeColor("textTertiary").rgb()) <= 48);
    const QRect chosen = outline(kFields[1]);
    QVERIFY(gap(image.pixel(chosen.center()), over(themeColor("accent"), 0.12, paper)) <= 3);
    for (const QRect& box : {hollow, chosen})
      QCOMPARE(near(image, QRect(box.left(), box.top() - 20, 18, 18), themeColor("accent").rgb()), 0);
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(FormOverlayTest)
#include "form_overlay_test.moc"
