// The erase follow-up in the real main window under X, on both scene graphs:
// where the bar stands beside the spot just erased (under it, above it near
// the view's bottom, kept inside the view's edges), the frame and the bar as
// drawn, both following the spot through scrolling and zooming, the "(인)"
// mark through the real pointer and keys, the close button, and the whole
// page that a click of the capture tool copies.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kPlacement = "0,0,1024,700,0";
// The title line of the first page, about 16 points high.
const QRectF kTitle(80, 78, 380, 18);

int gap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QRgb over(QColor top, qreal alpha, QRgb below) {
  auto mix = [alpha](int t, int b) { return qRound(t * alpha + b * (1 - alpha)); };
  return qRgb(mix(top.red(), qRed(below)), mix(top.green(), qGreen(below)), mix(top.blue(), qBlue(below)));
}

}  // namespace

class EraseFollowUpTest : public QObject {
  Q_OBJECT

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }

  // An expression in the window's own scope: `docPage`, `tool`, `Theme`.
  QVariant evaluate(const QString& text) const {
    QQmlExpression expression(qmlContext(m_window), m_window, text);
    const QVariant value = expression.evaluate();
    if (expression.hasError())
      qWarning("%s", qPrintable(expression.error().toString()));
    return value;
  }

  bool followUpShown() const { return !evaluate(QStringLiteral("docPage.erased === null")).toBool(); }

  QQuickItem* named(const char* name) const {
    const QList<QQuickItem*> items = itemTree(m_window->contentItem());
    const auto found = std::find_if(items.cbegin(), items.cend(), [name](const QQuickItem* item) {
      return item->objectName() == QLatin1String(name);
    });
    return found == items.cend() ? nullptr : *found;
  }

  QRectF vr() const { return named("eraseNext")->property("vr").toRectF(); }

  void erase(const QRectF& rect) {
    evaluate(QStringLiteral("docPage.handleArea('erase', 0, Qt.rect(%1, %2, %3, %4))")
                 .arg(rect.x())
                 .arg(rect.y())
                 .arg(rect.width())
                 .arg(rect.height()));
  }

  // Scrolls so that the spot's view rectangle starts at (x, y), as far as
  // the view lets it.
  void putSpotAt(const QRectF& rect, double x, double y) {
    const QRectF now = view()->pageRectToView(0, rect);
    view()->setContentX(view()->contentX() + now.x() - x);
    view()->setContentY(view()->contentY() + now.y() - y);
  }

  void clickItem(QQuickItem* item) {
    QVERIFY(item && item->isVisible());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QVERIFY(QRectF(0, 0, m_window->width(), m_window->height()).contains(centre));
    // Over the item first, as a hand gets there: the tip of a button the
    // pointer rested on before closes instead of taking the click.
    QTest::mouseMove(m_window, centre.toPoint());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
  }

  // The bar lays out its offers a frame after they show: until then the
  // second one still lies over the first.
  void layoutDone() {
    QTRY_VERIFY(named("eraseAddStamp")->isVisible());
    QTRY_VERIFY(named("eraseAddStamp")->x() >= named("eraseAddText")->x() + named("eraseAddText")->width());
  }

  int undoPosition() const { return m_shell->controller.current()->undoPosition(); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
    if (QTest::currentTestFailed())
      return;
    m_shell->controller.setThemeMode(QStringLiteral("light"));
  }

  // Each test erases on a fresh copy, from the top of the first page.
  void init() {
    const QString path = m_dir.filePath(QStringLiteral("%1.pdf").arg(++m_copies));
    QVERIFY(QFile::copy(corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(view() && view()->document() == m_shell->controller.current());
    QTRY_VERIFY_WITH_TIMEOUT(view()->width() > 0 && view()->renderComplete(), 30000);
    view()->zoomTo(2.0, false);
    view()->setContentX(0);
    view()->setContentY(0);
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

  // Under the spot 8 pixels down and centred; above it when the view's
  // bottom leaves no room, never closer than 6 pixels to the top; at the
  // view's left and right edges 6 pixels inside.
  void barPlacement_data() {
    QTest::addColumn<QRectF>("spot");
    QTest::addColumn<QString>("where");  // where the spot is scrolled to
    QTest::addColumn<QString>("expect");
    QTest::newRow("middle") << QRectF(250, 300, 60, 20) << "middle" << "below";
    QTest::newRow("near the bottom") << QRectF(250, 300, 60, 20) << "bottom" << "above";
    QTest::newRow("tall spot at the top") << QRectF(250, 200, 60, 190) << "top" << "top";
    QTest::newRow("left edge") << QRectF(2, 300, 16, 20) << "left" << "left";
    QTest::newRow("right edge") << QRectF(594, 300, 16, 20) << "right" << "right";
  }
  void barPlacement() {
    QFETCH(QRectF, spot);
    QFETCH(QString, where);
    QFETCH(QString, expect);
    erase(spot);
    QVERIFY(followUpShown());
    QQuickItem* overlay = named("eraseNext");
    QQuickItem* bar = named("eraseNextBar");
    QVERIFY(overlay && bar);
    QTRY_VERIFY(overlay->isVisible());
    const double w = overlay->width();
    const double h = overlay->height();
    const QSizeF size = view()->pageRectToView(0, spot).size();
    if (where == QLatin1String("middle"))
      putSpotAt(spot, w / 2 - size.width() / 2, h / 2 - size.height() / 2);
    else if (where == QLatin1String("bottom"))
      putSpotAt(spot, w / 2, h - 30 - size.height());
    else if (where == QLatin1String("top"))
      putSpotAt(spot, w / 2, 20);
    else if (where == QLatin1String("left"))
      putSpotAt(spot, 2, h / 2);
    else
      putSpotAt(spot, w - size.width() - 2, h / 2);

    const QRectF r = vr();
    QCOMPARE(r, view()->pageRectToView(0, spot));
    const QRectF b(bar->x(), bar->y(), bar->width(), bar->height());
    QCOMPARE(b.height(), 42.0);
    const QString context = QStringLiteral("bar %1,%2 %3x%4 spot %5,%6 %7x%8 in %9x%10")
                               .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())
                               .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(w).arg(h);
    if (expect == QLatin1String("below")) {
      QCOMPARE(b.top(), r.bottom() + 8);
      QVERIFY2(std::abs(b.center().x() - r.center().x()) < 0.01, qPrintable(context));
    } else if (expect == QLatin1String("above")) {
      QVERIFY2(r.bottom() + 8 + 42 + 6 >= h, qPrintable(context));
      QCOMPARE(b.bottom(), r.top() - 8);
    } else if (expect == QLatin1String("top")) {
      QVERIFY2(r.bottom() + 8 + 42 + 6 >= h && r.top() - 50 < 6, qPrintable(context));
      QCOMPARE(b.top(), 6.0);
    } else if (expect == QLatin1String("left")) {
      QVERIFY2(r.center().x() - b.width() / 2 < 6, qPrintable(context));
      QCOMPARE(b.left(), 6.0);
    } else {
      QVERIFY2(r.center().x() + b.width() / 2 > w - 6, qPrintable(context));
      QCOMPARE(b.left() + b.width(), w - 6);
    }
    QVERIFY2(b.left() >= 6 && b.left() + b.width() <= w - 6 && b.top() >= 6, qPrintable(context));
  }

  // As drawn: the accent frame 2 pixels around the spot and the raised
  // bar under it; scrolling and zooming move both with the spot.
  void frameAndBarFollowTheSpot() {
    const QRectF spot(250, 300, 60, 20);
    erase(spot);
    QQuickItem* overlay = named("eraseNext");
    QTRY_VERIFY(overlay->isVisible());
    putSpotAt(spot, 300, 200);
    QQuickItem* frame = named("eraseNextFrame");
    QQuickItem* bar = named("eraseNextBar");

    const QImage image = screenshot::settled(m_window);
    QVERIFY(!image.isNull());
    const QRectF frameInScene = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    const int y = qRound(frameInScene.center().y());
    const QRgb paper = image.pixel(qRound(frameInScene.left()) - 6, y);
    const QRgb border = over(evaluate(QStringLiteral("Theme.accent")).value<QColor>(), 0.6, paper);
    int best = 255;
    for (int dx = -1; dx <= 1; ++dx)
      best = std::min(best, gap(image.pixel(qRound(frameInScene.left()) + dx, y), border));
    QVERIFY2(best <= 40, qPrintable(QString::number(best)));
    const QPointF inBar = bar->mapToScene(QPointF(4, bar->height() / 2));
    const QRgb raised = evaluate(QStringLiteral("Theme.surfaceRaised")).value<QColor>().rgb();
    const int fill = gap(image.pixel(inBar.toPoint()), raised);
    QVERIFY2(fill <= 3, qPrintable(QString::number(fill)));

    const auto follows = [&] {
      const QRectF r = view()->pageRectToView(0, spot);
      return vr() == r && frame->x() == r.x() - 2 && frame->y() == r.y() - 2 && frame->width() == r.width() + 4 &&
             bar->y() == r.bottom() + 8;
    };
    const QRectF before = vr();
    view()->setContentY(view()->contentY() + 37);
    view()->setContentX(view()->contentX() + 23);
    QVERIFY(follows());
    QCOMPARE(vr().topLeft(), before.topLeft() - QPointF(23, 37));
    view()->zoomTo(2.5, false);
    putSpotAt(spot, 300, 200);
    QVERIFY(follows());
    QVERIFY(vr().width() > before.width());
  }

  // Through the pointer and the keys: the mark opens in the spot at the
  // erased text's size; Escape leaves the offer, Enter writes the mark and
  // ends the follow-up. The close button ends another one, the erase kept.
  void markAndClose() {
    erase(kTitle);
    QVERIFY(followUpShown());
    const double size = evaluate(QStringLiteral("docPage.erased.fontSize")).toDouble();
    QVERIFY2(size > 10, qPrintable(QString::number(size)));
    putSpotAt(kTitle, 40, 120);
    QTRY_VERIFY(named("eraseNext")->isVisible());
    layoutDone();
    const int erased = undoPosition();

    clickItem(named("eraseAddText"));
    QQuickItem* editor = named("textEditor");
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(named("textEditorArea")->property("text").toString(), QStringLiteral("(인)"));
    QCOMPARE(view()->inputFontSize(), size);
    QCOMPARE(evaluate(QStringLiteral("tool")).toString(), QStringLiteral("addtext"));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!editor->isVisible());
    QVERIFY(followUpShown());
    QCOMPARE(undoPosition(), erased);

    clickItem(named("eraseAddText"));
    QTRY_VERIFY(editor->isVisible());
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(!editor->isVisible());
    QCOMPARE(undoPosition(), erased + 1);
    // The mark is in; the seal is still offered, and the close button ends
    // the follow-up.
    QVERIFY(followUpShown());
    QTRY_VERIFY(!named("eraseAddText")->isVisible());
    QVERIFY(named("eraseAddStamp")->isVisible());
    clickItem(named("eraseNextClose"));
    QVERIFY(!followUpShown());
    QVERIFY(!named("eraseNext")->isVisible());

    const QRectF second(250, 300, 60, 20);
    erase(second);
    putSpotAt(second, 300, 200);
    QTRY_VERIFY(named("eraseNext")->isVisible());
    layoutDone();
    // The properties panel opened for the mark lies over the view's right
    // side: the bar keeps out from under it.
    QQuickItem* bar = named("eraseNextBar");
    QVERIFY(view()->coveredRight() > 0);
    QVERIFY(bar->mapToItem(view(), QPointF(bar->width(), 0)).x() <= view()->width() - view()->coveredRight() - 6);
    const int again = undoPosition();
    clickItem(named("eraseNextClose"));
    QVERIFY(!followUpShown());
    QCOMPARE(undoPosition(), again);
  }

  // A click of the capture tool puts the whole page on the clipboard at 3
  // pixels a point and hands back "select".
  void captureClickCopiesThePage() {
    evaluate(QStringLiteral("useTool('snapshot')"));
    evaluate(QStringLiteral("docPage.handleArea('snapshot', 0, Qt.rect(100, 100, 0, 0))"));
    QCOMPARE(evaluate(QStringLiteral("tool")).toString(), QStringLiteral("select"));
    QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), QSize(612 * 3, 792 * 3));
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_copies = 0;
};

QTEST_MAIN(EraseFollowUpTest)
#include "erase_followup_test.moc"
