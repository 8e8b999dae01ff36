// The page view on the real engine, offscreen: page layout in the four
// modes, fit zooms, coordinates, zoom steps and clamps, the wheel, scrolling,
// going to pages, the history, attaching documents, and the moving keys and
// mouse buttons on a real window.

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "pages/document_pages.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr double kFitLetter = 944.0 / 612.0 * 0.75;  // 1.156863: a 612-point page in a 1000-pixel item
constexpr double kPx = 96.0 / 72.0;

QList<QByteArray> boxes(int count, const QByteArray& box = "0 0 612 792") { return QList<QByteArray>(count, box); }

// Waits until the view's animation, if any, has ended.
bool settled(PdfView& view) {
  if (!view.animating())
    return true;
  QSignalSpy stopped(&view, &PdfView::animatingChanged);
  return stopped.wait(TestTime::ms(5000)) && !view.animating();
}

// The view rectangle of a whole page.
QRectF pageRect(const PdfView& view, int page) {
  return view.pageRectToView(page, view.document()->pageBox(page)).translated(view.contentX(), view.contentY());
}

// A view of 1000 x 800 in an active window of its own, for keys and buttons.
struct ViewWindow {
  QQuickWindow window;
  PdfView view{window.contentItem()};

  ViewWindow() { window.resize(1000, 800); }
  bool open() {
    window.show();
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window, TestTime::ms(5000)))
      return false;
    view.forceActiveFocus();
    return view.hasActiveFocus();
  }
};

}  // namespace

class PdfViewTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::map<QString, std::unique_ptr<EditorDocument>> m_docs;

  EditorDocument* doc(const QString& name) { return m_docs.at(name).get(); }

  void addDoc(const QString& name, const QList<QByteArray>& mediaBoxes) {
    const QString path = writeFile(QDir(m_dir.path()), name + ".pdf", pdfWithPages(mediaBoxes));
    auto document = std::make_unique<EditorDocument>();
    QCOMPARE(document->open(path, {}), PdfDocument::Opened);
    QCOMPARE(document->pageCount(), int(mediaBoxes.size()));
    // A long document reads its page boxes after the first on a pool thread.
    QTRY_VERIFY(document->layoutComplete());
    m_docs[name] = std::move(document);
  }

  // A 1000 x 800 view of a document at a zoom (0: fit width) and layout.
  static void show(PdfView& view, EditorDocument* document, double zoom = 1.0, int layoutMode = 0) {
    view.setSize(QSizeF(1000, 800));
    view.setLayoutMode(layoutMode);
    if (zoom > 0)
      view.setZoom(zoom);
    view.setDocument(document);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    addDoc("letter1", boxes(1));
    addDoc("letter3", boxes(3));
    addDoc("letter8", boxes(8));
    addDoc("widths", {"0 0 612 792", "0 0 900 600", "0 0 500 792"});
    // Fit width measures the first 400 pages only: the wide last page is not.
    QList<QByteArray> many = boxes(400);
    many.append("0 0 2000 792");
    addDoc("many", many);
    // Fit width gives 0.095 here, below the first zoom step.
    addDoc("wide", {"0 0 7452.631579 792"});
    addDoc("offset", {"100 200 712 992"});  // a media box away from the origin
  }

  // Content size, zoom and page rectangles (content space) of each layout.
  void layout_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("layoutMode");
    QTest::addColumn<double>("zoom");  // 0: fit width
    QTest::addColumn<double>("expectedZoom");
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("continuous") << "letter3" << 0 << 1.0 << 1.0 << QSizeF(1000, 3236) << 1
                                << QRectF(92, 1090, 816, 1056);
    QTest::newRow("fit width") << "letter3" << 0 << 0.0 << kFitLetter
                               << QSizeF(1000, 40 + 28 + 3 * 792 * kFitLetter * kPx) << 0
                               << QRectF(28, 20, 944, 792 * kFitLetter * kPx);
    QTest::newRow("fit width, widest page") << "widths" << 0 << 0.0 << 944.0 / 900 * 0.75
                                            << QSizeF(1000, 40 + 28 + (792 + 600 + 792) * 944.0 / 900) << 2
                                            << QRectF(500 - 250 * 944.0 / 900, 20 + 28 + 1392 * 944.0 / 900,
                                                      500 * 944.0 / 900, 792 * 944.0 / 900);
    QTest::newRow("fit width, first 400 pages") << "many" << 0 << 0.0 << kFitLetter
                                                << QSizeF(2000 * kFitLetter * kPx + 48,
                                                          40 + 400 * 14 + 401 * 792 * kFitLetter * kPx)
                                                << 0
                                                << QRectF(1000 * kFitLetter * kPx + 24 - 472, 20, 944,
                                                          792 * kFitLetter * kPx);
    QTest::newRow("single page") << "letter3" << 1 << 1.0 << 1.0 << QSizeF(1000, 1096) << 2
                                 << QRectF(92, 20, 816, 1056);
    // 2 x 816 + 14 = 1646 pixels of row, 24 on either side.
    QTest::newRow("book, one page") << "letter1" << 3 << 1.0 << 1.0 << QSizeF(1694, 1096) << 0
                                    << QRectF(854, 20, 816, 1056);
    QTest::newRow("two pages, odd count ends centred") << "letter3" << 2 << 1.0 << 1.0 << QSizeF(1694, 2166) << 2
                                                       << QRectF(439, 1090, 816, 1056);
    QTest::newRow("two pages, unequal heights centred in the row")
        << "widths" << 2 << 1.0 << 1.0 << QSizeF(48 + 14 + 1512 * kPx, 2 * 1056 + 54) << 1
        << QRectF(24 + 816 + 14, 20 + 192 * kPx / 2, 1200, 800);
    QTest::newRow("book, cover then pairs") << "letter3" << 3 << 1.0 << 1.0 << QSizeF(1694, 2166) << 2
                                            << QRectF(24 + 816 + 14, 1090, 816, 1056);
  }

  void layout() {
    QFETCH(QString, document);
    QFETCH(int, layoutMode);
    QFETCH(double, zoom);
    QFETCH(double, expectedZoom);
    QFETCH(QSizeF, content);
    QFETCH(int, page);
    QFETCH(QRectF, rect);
    PdfView view;
    show(view, doc(document), zoom, layoutMode);
    QCOMPARE(view.zoomMode(), zoom > 0 ? 0 : 1);
    QVERIFY2(std::abs(view.zoom() - expectedZoom) < 1e-6, qPrintable(QString::number(view.zoom(), 'f', 7)));
    QVERIFY2(std::abs(view.contentWidth() - content.width()) < 0.01, qPrintable(QString::number(view.contentWidth())));
    QVERIFY2(std::abs(view.contentHeight() - content.height()) < 0.01,
             qPrintable(QString::number(view.contentHeight())));
    const QRectF got = pageRect(view, page);
    for (double d : {got.x() - rect.x(), got.y() - rect.y(), got.width() - rect.width(), got.height() - rect.height()})
      QVERIFY2(std::abs(d) < 0.01, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(got.x())
                                                  .arg(got.y())
                                                  .arg(got.width())
                                                  .arg(got.height())));
  }

  // Page points and view pixels map both ways, from the page box's origin.
  void mappings() {
    PdfView view;
    show(view, doc("offset"), 1.0);
    view.setContentY(100);
    const QPointF origin = view.document()->pageBox(0).topLeft();
    const QPointF inside = origin + QPointF(72, 36);
    QCOMPARE(view.pageToView(0, inside), QPointF(92 + 96, 20 + 48 - 100));
    QCOMPARE(view.viewToPage(0, QPointF(92 + 96, 20 + 48 - 100)), inside);
    QCOMPARE(view.pagePointAt(92 + 96, 20 + 48 - 100 + 200), inside + QPointF(0, 150));
    QCOMPARE(view.pageRectToView(0, QRectF(inside, QSizeF(-72, -36))), QRectF(92, -80, 96, 48));
    // Neutral values for pages outside the layout and without a document.
    QCOMPARE(view.pageToView(1, inside), QPointF());
    QCOMPARE(view.viewToPage(-1, inside), QPointF());
    view.setDocument(nullptr);
    QCOMPARE(view.pageToView(0, inside), QPointF());
    QCOMPARE(view.pagePointAt(500, 400), QPointF(-1, -1));
    QCOMPARE(view.pageAtViewPoint(500, 400), -1);
  }

  // The gap between pages and the side margins hold no page; the nearest
  // page is the one closer to the point.
  void pageAtPoint_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("nearest");
    // Scrolled by 700: page 0 ends at y 376, page 1 starts at 390.
    QTest::newRow("on page 0") << QPointF(500, 300) << 0 << 0;
    QTest::newRow("on page 1") << QPointF(500, 395) << 1 << 1;
    QTest::newRow("gap, nearer page 0") << QPointF(500, 380) << -1 << 0;
    QTest::newRow("gap, nearer page 1") << QPointF(500, 387) << -1 << 1;
    QTest::newRow("left margin") << QPointF(50, 200) << -1 << 0;
    QTest::newRow("right margin beside page 1") << QPointF(990, 700) << -1 << 1;
  }

  void pageAtPoint() {
    QFETCH(QPointF, point);
    QFETCH(int, page);
    QFETCH(int, nearest);
    PdfView view;
    show(view, doc("letter3"));
    view.setContentY(700);
    QCOMPARE(view.pageAtViewPoint(point.x(), point.y()), page);
    QCOMPARE(view.pageAt(point, false), page);
    QCOMPARE(view.pageAt(point, true), nearest);
    QCOMPARE(view.pagePointAt(point.x(), point.y()) == QPointF(-1, -1), page < 0);
  }

  // Visible ranges and the current page as the view scrolls.
  void visibleAndCurrent_data() {
    QTest::addColumn<int>("layoutMode");
    QTest::addColumn<double>("contentY");
    QTest::addColumn<double>("margin");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("current");
    QTest::newRow("top") << 0 << 0.0 << 0.0 << 0 << 0 << 0;
    // The reading line is at 0.35 of the height: 700 + 280 = 980.
    QTest::newRow("two pages shown") << 0 << 700.0 << 0.0 << 0 << 1 << 0;
    QTest::newRow("line past page 0 and its gap") << 0 << 811.0 << 0.0 << 0 << 1 << 1;
    QTest::newRow("margin reaches page 2") << 0 << 700.0 << 1200.0 << 0 << 2 << 0;
    QTest::newRow("bottom") << 0 << 5000.0 << 0.0 << 2 << 2 << 2;
    QTest::newRow("single page shows the current page alone") << 1 << 200.0 << 5000.0 << 0 << 0 << 0;
  }

  void visibleAndCurrent() {
    QFETCH(int, layoutMode);
    QFETCH(double, contentY);
    QFETCH(double, margin);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, current);
    PdfView view;
    show(view, doc("letter3"), 1.0, layoutMode);
    view.setContentY(contentY);
    const PdfView::PageRange range = view.visibleRange(margin);
    QCOMPARE(range.first, first);
    QCOMPARE(range.last, last);
    QCOMPARE(view.currentPage(), current);
  }

  // Every zoom lands within 0.08 to 64, animated or not.
  void zoomClamps_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("animate");
    QTest::addColumn<double>("expected");
    QTest::newRow("100, at once") << 100.0 << false << 64.0;
    QTest::newRow("0.01, at once") << 0.01 << false << 0.08;
    QTest::newRow("100, animated") << 100.0 << true << 64.0;
    QTest::newRow("0.01, animated") << 0.01 << true << 0.08;
    QTest::newRow("3, at once") << 3.0 << false << 3.0;
  }

  void zoomClamps() {
    QFETCH(double, zoom);
    QFETCH(bool, animate);
    QFETCH(double, expected);
    PdfView view;
    show(view, doc("letter3"), 0);
    QSignalSpy zoomed(&view, &PdfView::zoomChanged);
    view.zoomTo(zoom, animate);
    QCOMPARE(view.animating(), animate);
    QVERIFY(zoomed.count() >= 1);
    QCOMPARE(view.zoomMode(), 0);
    QVERIFY(settled(view));
    QCOMPARE(view.zoom(), expected);
    QCOMPARE(view.contentWidth(), std::max(1000.0, 612 * expected * kPx + 48));
  }

  // A zoom about a point keeps the page under it current throughout: the
  // layout at the new zoom, before the content moves back, is never reported.
  void zoomKeepsTheCurrentPage_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("in") << 2.0;
    QTest::newRow("out") << 0.5;
  }

  void zoomKeepsTheCurrentPage() {
    QFETCH(double, zoom);
    PdfView view;
    show(view, doc("letter8"), 1.0);
    view.goToPage(5, -1.0, false);
    QCOMPARE(view.currentPage(), 5);
    QSignalSpy pages(&view, &PdfView::currentPageChanged);
    view.zoomTo(zoom, false);
    QCOMPARE(view.zoom(), zoom);
    QCOMPARE(view.currentPage(), 5);
    QCOMPARE(pages.count(), 0);
  }

  // Steps from the zoom (or from the target while animating); none past the
  // ends, and none below a fit zoom under the first step.
  void zoomSteps_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<double>("start");  // 0: fit width
    QTest::addColumn<QList<int>>("steps");  // +1 in, -1 out
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("zoomMode");
    QTest::newRow("out from a fit of 0.095 stays") << "wide" << 0.0 << QList<int>{-1} << 0.095 << 1;
    QTest::newRow("in from a fit of 0.095") << "wide" << 0.0 << QList<int>{1} << 0.1 << 0;
    QTest::newRow("in at 64 stays") << "letter1" << 64.0 << QList<int>{1} << 64.0 << 0;
    QTest::newRow("out at 0.1 stays") << "letter1" << 0.1 << QList<int>{-1} << 0.1 << 0;
    QTest::newRow("in from 1") << "letter1" << 1.0 << QList<int>{1} << 1.1 << 0;
    QTest::newRow("out from between steps") << "letter1" << 1.3 << QList<int>{-1} << 1.25 << 0;
    QTest::newRow("three quick steps in compound") << "letter1" << 1.0 << QList<int>{1, 1, 1} << 1.5 << 0;
  }

  void zoomSteps() {
    QFETCH(QString, document);
    QFETCH(double, start);
    QFETCH(QList<int>, steps);
    QFETCH(double, expected);
    QFETCH(int, zoomMode);
    PdfView view;
    show(view, doc(document), start);
    for (int step : steps)
      step > 0 ? view.zoomIn() : view.zoomOut();
    QVERIFY(settled(view));
    QVERIFY2(std::abs(view.zoom() - expected) < 1e-6, qPrintable(QString::number(view.zoom(), 'f', 7)));
    QCOMPARE(view.zoomMode(), zoomMode);
  }

  // Zoom modes: fit width, fit page (the current page's height decides),
  // free keeps the zoom; a zero-sized item lays out without a new zoom.
  void zoomModes() {
    PdfView view;
    show(view, doc("letter3"), 2.0);
    QSignalSpy zoomed(&view, &PdfView::zoomChanged);
    view.setZoomMode(2);
    QVERIFY(std::abs(view.zoom() - 760.0 / 792 * 0.75) < 1e-9);
    view.setZoomMode(1);
    QVERIFY(std::abs(view.zoom() - kFitLetter) < 1e-9);
    const qsizetype before = zoomed.count();
    view.setZoomMode(0);
    QVERIFY(std::abs(view.zoom() - kFitLetter) < 1e-9);
    QCOMPARE(zoomed.count(), before + 1);
    view.setZoomMode(0);
    QCOMPARE(zoomed.count(), before + 1);
    PdfView empty;
    empty.setDocument(doc("letter3"));
    QCOMPARE(empty.zoom(), 1.0);
    QCOMPARE(empty.contentWidth(), 816.0 + 48);
    QCOMPARE(empty.contentHeight(), 3236.0);
  }

  // Ctrl+wheel zooms by 1.15 a notch about the pointer; notches during the
  // animation compound from its target; plain notches scroll 120 pixels,
  // Shift sideways.
  void wheel_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("notches");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("scrolled");
    QTest::newRow("Ctrl, one notch") << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << 2 * 1.15 << QPointF();
    QTest::newRow("Ctrl, two quick notches")
        << Qt::KeyboardModifiers(Qt::ControlModifier) << 2 << 2 * 1.15 * 1.15 << QPointF();
    QTest::newRow("Ctrl, back") << Qt::KeyboardModifiers(Qt::ControlModifier) << -1 << 2 / 1.15 << QPointF();
    QTest::newRow("one notch down") << Qt::KeyboardModifiers() << -1 << 2.0 << QPointF(0, 120);
    QTest::newRow("two quick notches down") << Qt::KeyboardModifiers() << -2 << 2.0 << QPointF(0, 240);
    QTest::newRow("Shift, sideways") << Qt::KeyboardModifiers(Qt::ShiftModifier) << -1 << 2.0 << QPointF(120, 0);
  }

  void wheel() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, notches);
    QFETCH(double, zoom);
    QFETCH(QPointF, scrolled);
    ViewWindow shown;
    PdfView& view = shown.view;
    QQuickWindow& window = shown.window;
    show(view, doc("letter3"), 2.0);
    view.setContentX(300);
    view.setContentY(900);
    const QPointF pointer(640, 300);
    const int page = view.pageAt(pointer, true);
    const QPointF pagePoint = view.viewToPage(page, pointer);
    for (int i = 0; i < std::abs(notches); ++i) {
      QWheelEvent event(pointer, window.mapToGlobal(pointer), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
      QVERIFY(QCoreApplication::sendEvent(&window, &event));
      QVERIFY(event.isAccepted());
    }
    QVERIFY(settled(view));
    QVERIFY2(std::abs(view.zoom() - zoom) < 1e-9, qPrintable(QString::number(view.zoom(), 'f', 9)));
    if (modifiers & Qt::ControlModifier) {
      // The page point under the pointer stays under it.
      const QPointF now = view.viewToPage(page, pointer);
      QVERIFY2(std::abs(now.x() - pagePoint.x()) < 0.01 && std::abs(now.y() - pagePoint.y()) < 0.01,
               qPrintable(QStringLiteral("%1,%2").arg(now.x()).arg(now.y())));
    } else {
      QCOMPARE(QPointF(view.contentX(), view.contentY()), QPointF(300, 900) + scrolled);
    }
  }

  // Smooth scrolling accumulates and stops at the end of the content.
  void scrollByClamps() {
    PdfView view;
    show(view, doc("letter3"));
    view.scrollBy(0, 2000);
    view.scrollBy(0, 2000);
    QVERIFY(view.animating());
    QVERIFY(settled(view));
    QCOMPARE(view.contentY(), 3236.0 - 800);
    view.scrollBy(0, -100, false);
    QVERIFY(!view.animating());
    QCOMPARE(view.contentY(), 3236.0 - 900);
  }

  // A scroll whose end the content no longer reaches (the item grew taller
  // meanwhile) ends where the content ends instead of running on.
  void scrollEndsWhenContentShrinks() {
    PdfView view;
    show(view, doc("letter3"));
    view.scrollBy(0, 2400);
    QVERIFY(view.animating());
    view.setSize(QSizeF(1000, 3000));
    QVERIFY(settled(view));
    QCOMPARE(view.contentY(), 3236.0 - 3000);
  }

  // Pages out of range clamp; a far page is reached at once, a near one
  // animated; pageY places that page line 48 pixels below the top.
  void goToPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("pageY");
    QTest::addColumn<bool>("animates");
    QTest::addColumn<double>("contentY");
    QTest::addColumn<int>("current");
    QTest::newRow("before the first") << -5 << -1.0 << true << 10.0 << 0;
    // Page i starts at 20 + 1070 i; the view stops 10 pixels above it.
    QTest::newRow("past the last") << 8 + 3 << -1.0 << false << 10 + 7 * 1070.0 << 7;
    QTest::newRow("near, animated") << 1 << -1.0 << true << 10 + 1070.0 << 1;
    QTest::newRow("far, at once") << 3 << 0.0 << false << 20 + 3 * 1070.0 - 48 << 3;
    QTest::newRow("a line of the page") << 1 << 300.0 << true << 20 + 1070.0 + 400 - 48 << 1;
  }

  void goToPage() {
    QFETCH(int, page);
    QFETCH(double, pageY);
    QFETCH(bool, animates);
    QFETCH(double, contentY);
    QFETCH(int, current);
    PdfView view;
    show(view, doc("letter8"));
    view.goToPage(page, pageY);
    QCOMPARE(view.animating(), animates);
    QVERIFY(settled(view));
    QCOMPARE(view.contentY(), contentY);
    QCOMPARE(view.currentPage(), current);
  }

  // In the single-page layout, scrolling past the bottom shows the next
  // page's top, and past the top the previous page's bottom.
  void singlePageFlipping() {
    PdfView view;
    show(view, doc("letter3"), 1.0, 1);
    view.scrollBy(0, 80, false);
    QCOMPARE(view.currentPage(), 0);
    QCOMPARE(view.contentY(), 80.0);
    view.scrollBy(0, 1000, false);
    QCOMPARE(view.contentY(), 296.0);
    view.scrollBy(0, 80, false);
    QCOMPARE(view.currentPage(), 1);
    QCOMPARE(view.contentY(), 0.0);
    view.scrollBy(0, -80, false);
    QCOMPARE(view.currentPage(), 0);
    QCOMPARE(view.contentY(), 296.0);
    view.goToPage(2, -1, false);
    view.scrollBy(0, 2000, false);
    view.scrollBy(0, 80, false);
    QCOMPARE(view.currentPage(), 2);
    view.nextPage();
    QCOMPARE(view.currentPage(), 2);
  }

  // Page steps are two pages in the two-page layouts.
  void nextAndPreviousPage_data() {
    QTest::addColumn<int>("layoutMode");
    QTest::addColumn<int>("start");  // the first page of its row
    QTest::addColumn<int>("next");
    QTest::newRow("continuous") << 0 << 4 << 5;
    QTest::newRow("single page") << 1 << 4 << 5;
    QTest::newRow("two pages") << 2 << 4 << 6;
    QTest::newRow("book") << 3 << 3 << 5;
  }

  void nextAndPreviousPage() {
    QFETCH(int, layoutMode);
    QFETCH(int, start);
    QFETCH(int, next);
    PdfView view;
    show(view, doc("letter8"), 0.5, layoutMode);
    view.goToPage(start, -1, false);
    QCOMPARE(view.currentPage(), start);
    view.nextPage();
    QVERIFY(settled(view));
    QCOMPARE(view.currentPage(), next);
    view.previousPage();
    QVERIFY(settled(view));
    QCOMPARE(view.currentPage(), start);
  }

  // A new layout goes to the page that was current, at its top (in the
  // two-page layouts the current page is the first of its row).
  void layoutModeKeepsPage() {
    PdfView view;
    show(view, doc("letter8"), 0.5);
    view.goToPage(5, -1, false);
    QSignalSpy changed(&view, &PdfView::layoutModeChanged);
    view.setLayoutMode(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view.contentY(), 1094.0);
    QCOMPARE(view.currentPage(), 4);
    view.setLayoutMode(2);
    QCOMPARE(changed.count(), 1);
    view.setLayoutMode(1);
    QCOMPARE(view.currentPage(), 4);
    QCOMPARE(view.contentY(), 0.0);
  }

  // The same place twice is one entry; 101 places keep the latest 100;
  // back then forward returns where back was called.
  void history() {
    PdfView view;
    show(view, doc("letter8"));
    QSignalSpy changed(&view, &PdfView::navHistoryChanged);
    view.setContentY(500);
    view.recordHistory();
    view.recordHistory();
    QVERIFY(view.canGoBack());
    QCOMPARE(changed.count(), 1);
    for (int i = 1; i <= 100; ++i) {
      view.setContentY(500 + 10 * i);
      view.recordHistory();
    }
    view.setContentY(3000);
    int backs = 0;
    while (view.canGoBack()) {
      view.goBack();
      ++backs;
    }
    QCOMPARE(backs, 100);
    // The oldest place (500) was dropped; the next oldest is where we are.
    QVERIFY2(std::abs(view.contentY() - 510) < 1e-6, qPrintable(QString::number(view.contentY())));
    while (view.canGoForward())
      view.goForward();
    QVERIFY2(std::abs(view.contentY() - 3000) < 1e-6, qPrintable(QString::number(view.contentY())));
    view.goBack();
    QVERIFY(std::abs(view.contentY() - 1500) < 1e-6);
    view.goForward();
    QVERIFY(std::abs(view.contentY() - 3000) < 1e-6);
    QVERIFY(!view.canGoForward());
  }

  // jumpTo records the place left; a new zoom is taken at once.
  void jumpTo_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("animates");
    QTest::addColumn<double>("expectedZoom");
    QTest::newRow("keeps the zoom") << 0.0 << true << 1.0;
    QTest::newRow("negative keeps the zoom") << -2.0 << true << 1.0;
    QTest::newRow("infinite keeps the zoom") << qInf() << true << 1.0;
    QTest::newRow("new zoom") << 2.0 << false << 2.0;
  }

  void jumpTo() {
    QFETCH(double, zoom);
    QFETCH(bool, animates);
    QFETCH(double, expectedZoom);
    PdfView view;
    show(view, doc("letter8"));
    view.setContentY(500);
    view.jumpTo(1, 100, zoom);
    QCOMPARE(view.animating(), animates);
    QVERIFY(settled(view));
    QCOMPARE(view.zoom(), expectedZoom);
    QCOMPARE(view.currentLocation().value("page").toInt(), 1);
    QVERIFY(std::abs(view.currentLocation().value("y").toDouble() - 100) < 1e-6);
    view.goBack();
    QCOMPARE(view.zoom(), 1.0);
    QVERIFY(std::abs(view.contentY() - 500) < 1e-6);
  }

  // Resizing keeps the top of the view at the same fraction of the current
  // page, in free zoom and in fit width (where the zoom changes).
  void resizeKeepsFraction_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("free zoom") << 1.0;
    QTest::newRow("fit width") << 0.0;
  }

  void resizeKeepsFraction() {
    QFETCH(double, zoom);
    PdfView view;
    show(view, doc("letter8"), zoom);
    const QRectF before = pageRect(view, 3);
    view.setContentY(before.top() + 0.3 * before.height());
    view.setSize(QSizeF(700, 600));
    const QRectF after = pageRect(view, 3);
    QCOMPARE(view.currentPage(), 3);
    QVERIFY(std::abs((view.contentY() - after.top()) / after.height() - 0.3) < 1e-9);
    QCOMPARE(view.zoom() != before.width() / 612 / kPx, zoom == 0);
  }

  // Attaching: the same document changes nothing; null clears the pages
  // and cancels this view's renders; a dead document reads null.
  void attachment() {
    PdfView view;
    show(view, doc("letter3"));
    view.recordHistory();
    QSignalSpy attached(&view, &PdfView::documentChanged);
    view.setDocument(doc("letter3"));
    QCOMPARE(attached.count(), 0);
    QVERIFY(view.canGoBack());

    RenderQueue* queue = RenderQueue::instance();
    QSignalSpy ready(queue, &RenderQueue::tileReady);
    EditorDocument* document = doc("letter3");
    {
      // The renders wait for the document while the test holds it.
      QMutexLocker holding(&document->engineMutex());
      for (int page = 0; page < 3; ++page) {
        TileKey key{document->docId(), page, document->pageRevision(page), TileKey::zoomKeyFor(0.5), -1, -1, false};
        queue->request(document, key, 0.5, QRect(0, 0, 306, 396), 40, &view);
      }
      view.setDocument(nullptr);
    }
    QCOMPARE(attached.count(), 1);
    QCOMPARE(view.document(), nullptr);
    QCOMPARE(view.contentHeight(), 0.0);
    QCOMPARE(view.contentWidth(), 1000.0);
    QVERIFY(!view.canGoBack());
    QTRY_VERIFY(!queue->documentBusy(document->docId()));
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 0);

    auto dying = std::make_unique<EditorDocument>();
    QCOMPARE(dying->open(document->filePath(), {}), PdfDocument::Opened);
    view.setDocument(dying.get());
    QCOMPARE(view.property("document").value<EditorDocument*>(), dying.get());
    dying.reset();
    QCOMPARE(view.property("document").value<EditorDocument*>(), nullptr);
    view.scrollBy(0, 100, false);
    view.goToPage(1);
    view.recordHistory();
    QVERIFY(!view.canGoBack());
  }

  // A document's new layout lays the view out again at the same place.
  void layoutChangeKeepsPlace() {
    PdfView view;
    show(view, doc("letter8"));
    view.setContentY(2500);
    const double y = view.contentY();
    emit doc("letter8")->layoutChanged();
    QCOMPARE(view.contentY(), y);
    QCOMPARE(view.currentPage(), 2);
  }

  // A page operation lays the view out again: a rotated page is shown
  // across, a deleted one leaves, and undo brings both back.
  void pageOperationsLayTheViewOut() {
    addDoc("edited", boxes(3));
    PdfView view;
    show(view, doc("edited"));
    QCOMPARE(pageRect(view, 1).size(), QSizeF(816, 1056));
    const double height = view.contentHeight();
    QVERIFY(doc("edited")->pages()->rotatePages({1}, 90));
    QCOMPARE(pageRect(view, 1).size(), QSizeF(1056, 816));
    QVERIFY(doc("edited")->pages()->deletePages({0}));
    QCOMPARE(pageRect(view, 0).size(), QSizeF(1056, 816));
    QVERIFY(view.contentHeight() < height - 1000);
    doc("edited")->undo();
    doc("edited")->undo();
    QCOMPARE(pageRect(view, 1).size(), QSizeF(816, 1056));
    QCOMPARE(view.contentHeight(), height);
  }

  // Keys and buttons on a real window.
  void keys_data() {
    QTest::addColumn<int>("layoutMode");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("startY");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("expected");  // content position
    QTest::addColumn<bool>("accepted");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Down") << 0 << 1.0 << 0.0 << int(Qt::Key_Down) << none << QPointF(0, 80) << true;
    QTest::newRow("Up") << 0 << 1.0 << 400.0 << int(Qt::Key_Up) << none << QPointF(0, 320) << true;
    QTest::newRow("PageDown") << 0 << 1.0 << 0.0 << int(Qt::Key_PageDown) << none << QPointF(0, 740) << true;
    QTest::newRow("PageUp") << 0 << 1.0 << 1000.0 << int(Qt::Key_PageUp) << none << QPointF(0, 260) << true;
    QTest::newRow("Space") << 0 << 1.0 << 0.0 << int(Qt::Key_Space) << none << QPointF(0, 740) << true;
    QTest::newRow("Shift+Space") << 0 << 1.0 << 1000.0 << int(Qt::Key_Space)
                                 << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(0, 260) << true;
    QTest::newRow("Right, next page") << 0 << 1.0 << 0.0 << int(Qt::Key_Right) << none << QPointF(0, 1080) << true;
    QTest::newRow("Left, previous page") << 0 << 1.0 << 1080.0 << int(Qt::Key_Left) << none << QPointF(0, 10) << true;
    QTest::newRow("Right, wider than the view") << 0 << 2.0 << 0.0 << int(Qt::Key_Right) << none << QPointF(80, 0)
                                                << true;
    // From page 4 (its row at 1104) to page 6, as far as the content goes:
    // rows of 2 x 408 + 14 pixels fit the width.
    QTest::newRow("Right, two pages") << 2 << 0.5 << 1094.0 << int(Qt::Key_Right) << none << QPointF(0, 2194 - 800)
                                      << true;
    // The very ends: 8 pages of 1056 pixels, 14 apart, 20 above and below,
    // in a view 800 high.
    QTest::newRow("Home") << 0 << 1.0 << 1000.0 << int(Qt::Key_Home) << none << QPointF(0, 0) << true;
    QTest::newRow("End") << 0 << 1.0 << 0.0 << int(Qt::Key_End) << none
                         << QPointF(0, 20 + 8 * 1056.0 + 7 * 14 + 20 - 800) << true;
    QTest::newRow("another key") << 0 << 1.0 << 0.0 << int(Qt::Key_A) << none << QPointF(0, 0) << false;
  }

  void keys() {
    QFETCH(int, layoutMode);
    QFETCH(double, zoom);
    QFETCH(double, startY);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, expected);
    QFETCH(bool, accepted);
    ViewWindow shown;
    PdfView& view = shown.view;
    show(view, doc("letter8"), zoom, layoutMode);
    QVERIFY(shown.open());
    view.setContentY(startY);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&shown.window, &press);
    QCOMPARE(press.isAccepted(), accepted);
    QVERIFY(settled(view));
    QCOMPARE(QPointF(view.contentX(), view.contentY()), expected);
  }

  // History by Alt+Left/Right, the Back and Forward keys and the mouse's
  // back and forward buttons; Home and End record where they left.
  void historyKeysAndButtons() {
    ViewWindow shown;
    PdfView& view = shown.view;
    QQuickWindow& window = shown.window;
    show(view, doc("letter8"));
    QVERIFY(shown.open());
    view.setContentY(1000);
    QTest::keyClick(&window, Qt::Key_End);
    const double end = view.contentY();
    QCOMPARE(view.currentPage(), 7);
    QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(std::abs(view.contentY() - 1000) < 1e-6);
    QTest::keyClick(&window, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(std::abs(view.contentY() - end) < 1e-6);
    QTest::keyClick(&window, Qt::Key_Back);
    QVERIFY(std::abs(view.contentY() - 1000) < 1e-6);
    QTest::keyClick(&window, Qt::Key_Forward);
    QVERIFY(std::abs(view.contentY() - end) < 1e-6);
    QTest::mouseClick(&window, Qt::BackButton, {}, QPoint(500, 400));
    QVERIFY(std::abs(view.contentY() - 1000) < 1e-6);
    QTest::mouseClick(&window, Qt::ForwardButton, {}, QPoint(500, 400));
    QVERIFY(std::abs(view.contentY() - end) < 1e-6);
  }

  // The middle button drags the pages with the pointer, off pages too.
  void middleButtonPans_data() {
    QTest::addColumn<QPoint>("press");
    QTest::newRow("on a page") << QPoint(500, 400);
    QTest::newRow("beside the pages") << QPoint(20, 400);
  }

  void middleButtonPans() {
    QFETCH(QPoint, press);
    ViewWindow shown;
    PdfView& view = shown.view;
    QQuickWindow& window = shown.window;
    show(view, doc("letter8"), 2.0);
    QVERIFY(shown.open());
    view.setContentX(300);
    view.setContentY(1000);
    QTest::mousePress(&window, Qt::MiddleButton, {}, press);
    QTest::mouseMove(&window, press + QPoint(-30, -60));
    QTest::mouseMove(&window, press + QPoint(-50, -100));
    QTest::mouseRelease(&window, Qt::MiddleButton, {}, press + QPoint(-50, -100));
    QCOMPARE(QPointF(view.contentX(), view.contentY()), QPointF(350, 1100));
    QTest::mouseMove(&window, press);
    QCOMPARE(QPointF(view.contentX(), view.contentY()), QPointF(350, 1100));
  }
};

QTEST_MAIN(PdfViewTest)
#include "pdf_view_test.moc"
