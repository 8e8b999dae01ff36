// The page view's text selection on the real engine, offscreen, driven by
// pointer and keys on a window: long drags over 41 pages either way, what a
// move costs the text-page cache, scrolling at the edges, click counting
// with words and lines, Shift-click, select all, copy, Escape, the cursor
// over text, a whole page against pdftotext, and what document changes do
// to the selection.

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "editor/editor_document.h"
#include "models/tests/text_fixture.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

namespace {

constexpr int kLongPages = 64;

QByteArray longPageText(int page) { return "page " + QByteArray::number(page + 1) + " one two"; }

// Words of a text, sorted, for comparing as multisets.
QStringList words(const QString& text) {
  QStringList list = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  list.sort();
  return list;
}

// A 1000 x 800 view at zoom 1 in an active window of its own.
struct Scene {
  QQuickWindow window;
  PdfView view{window.contentItem()};
  EditorDocument document;

  bool open(const QString& path, double zoom = 1.0) {
    if (document.open(path, {}) != PdfDocument::Opened)
      return false;
    // A long document reads its page boxes after the first on a pool thread.
    if (!QTest::qWaitFor([&] { return document.layoutComplete(); }, TestTime::ms(10000)))
      return false;
    window.resize(1000, 800);
    view.setSize(QSizeF(1000, 800));
    view.setZoomMode(0);
    view.setZoom(zoom);
    view.setDocument(&document);
    window.show();
    window.requestActivate();
    return QTest::qWaitForWindowActive(&window, TestTime::ms(5000)) && (view.forceActiveFocus(), view.hasActiveFocus());
  }
  ~Scene() { RenderQueue::instance()->forgetDocument(document.docId()); }

  // The window point of a page point, after bringing the page into view.
  QPoint at(int page, const QPointF& point) {
    if (view.pageAt(view.pageToView(page, point), false) != page)
      view.goToPage(page, -1, false);
    return view.pageToView(page, point).toPoint();
  }
  // The centre of character `index` of the line through a page point.
  QPointF charCentre(int page, const QPointF& onLine, int index) const {
    return document.textPages().lineAt(page, onLine).charBoxes.at(index).center();
  }
  // Just inside the first character's left edge or the last one's right.
  QPointF lineEnd(int page, bool start) const {
    const QList<QRectF> chars = document.textPages().lineAt(page, QPointF(80, 28)).charBoxes;
    const QRectF box = start ? chars.first() : chars.last();
    return {start ? box.left() + 0.3 : box.right() - 0.3, box.center().y()};
  }
  void drag(int fromPage, const QPointF& from, int toPage, const QPointF& to) {
    QTest::mousePress(&window, Qt::LeftButton, {}, at(fromPage, from));
    QTest::mouseMove(&window, at(fromPage, from) + QPoint(8, 0));
    QTest::mouseMove(&window, at(toPage, to));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at(toPage, to));
  }
};

}  // namespace

class PdfViewSelectionTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString longDoc;
  QString shortDoc;

private slots:
  void initTestCase() {
    QList<QByteArray> pages;
    for (int page = 0; page < kLongPages; ++page)
      pages.append(longPageText(page));
    longDoc = writeFile(QDir(dir.path()), QStringLiteral("long.pdf"), pdfWithPageTexts(pages));
    shortDoc = writeFile(QDir(dir.path()), QStringLiteral("short.pdf"),
                         pdfWithPageTexts({"alpha beta gamma\nsecond line here", "next page"}));
  }

  // A drag from page 3 to page 60 selects pages 3 to 43: 41 parts joined by
  // newlines, the same either way; once the pages are covered a move costs
  // the text-page cache at most 2 misses.
  void longDragsCoverFortyOnePages_data() {
    QTest::addColumn<bool>("backwards");
    QTest::newRow("down") << false;
    QTest::newRow("up") << true;
  }

  void longDragsCoverFortyOnePages() {
    QFETCH(bool, backwards);
    Scene scene;
    QVERIFY(scene.open(longDoc));
    const int first = 2;  // page 3
    const int last = 59;  // page 60
    const int end = first + 40;
    QStringList expected;
    for (int page = first; page <= end; ++page)
      expected << QString::fromLatin1(longPageText(page));
    const QPointF start = scene.lineEnd(first, true);
    const QPointF stop = scene.lineEnd(last, false);
    backwards ? scene.drag(last, stop, first, start) : scene.drag(first, start, last, stop);
    QCOMPARE(scene.view.selectedText().split(QLatin1Char('\n')), expected);
    QCOMPARE(scene.view.selectionRects().firstKey(), first);
    QCOMPARE(scene.view.selectionRects().lastKey(), first + 40);
    QCOMPARE(scene.view.selectionRects().size(), 41);

    // The 41st page itself as the focus, then moves along its line. The
    // view moves a little first, so that this press is a new first click.
    const QPointF endStop = scene.lineEnd(end, false);
    const int anchorPage = backwards ? end : first;
    scene.at(anchorPage, backwards ? endStop : start);
    scene.view.scrollBy(0, 20, false);
    const QPoint anchor = scene.at(anchorPage, backwards ? endStop : start);
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, anchor);
    QTest::mouseMove(&scene.window, anchor + QPoint(8, 0));
    const int other = backwards ? first : end;
    QTest::mouseMove(&scene.window, scene.at(other, QPointF(100, 28)));
    QTest::mouseMove(&scene.window, scene.at(other, QPointF(105, 28)));
    const int misses = scene.document.textPages().extractions();
    for (const double x : {110.0, 120.0, 130.0, 140.0})
      QTest::mouseMove(&scene.window, scene.at(other, QPointF(x, 28)));
    const QPoint release = scene.at(other, backwards ? start : endStop);
    QTest::mouseMove(&scene.window, release);
    QVERIFY2(scene.document.textPages().extractions() - misses <= 2,
             qPrintable(QString::number(scene.document.textPages().extractions() - misses)));
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, release);
    QCOMPARE(scene.view.selectedText().split(QLatin1Char('\n')), expected);
  }

  // A selecting drag within 24 pixels of the view's top or bottom edge
  // scrolls towards it by at most 40 pixels a move, at once.
  void dragsScrollAtTheEdges_data() {
    QTest::addColumn<int>("y");  // of the move, in the 800-pixel view
    QTest::addColumn<double>("scrolled");
    QTest::newRow("near the top") << 4 << -24.0;
    QTest::newRow("at the top") << 0 << -28.0;
    QTest::newRow("near the bottom") << 790 << 18.0;
    QTest::newRow("clear of the edges") << 30 << 0.0;
  }

  void dragsScrollAtTheEdges() {
    QFETCH(int, y);
    QFETCH(double, scrolled);
    Scene scene;
    QVERIFY(scene.open(longDoc));
    const QPoint press = scene.at(10, scene.lineEnd(10, true));
    scene.view.scrollBy(0, -300, false);
    const QPoint start = press + QPoint(0, 300);
    const double before = scene.view.contentY();
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, start);
    QTest::mouseMove(&scene.window, QPoint(start.x() + 40, y));
    QCOMPARE(scene.view.contentY() - before, scrolled);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, QPoint(start.x() + 40, y));
  }

  // Presses in quick succession count up while they stay under 6 pixels
  // apart: a single click selects nothing, a double one the word, a triple
  // one the line; a press 6 pixels away counts as a first click again.
  void clicksSelectWordsAndLines_data() {
    QTest::addColumn<QList<int>>("offsets");  // pixels right of the word's centre, one per click
    QTest::addColumn<bool>("qtDoubleClick");   // the first two clicks as Qt's double click
    QTest::addColumn<QString>("expected");
    QTest::newRow("single") << QList<int>{0} << false << QString();
    QTest::newRow("double") << QList<int>{0, 0} << false << QStringLiteral("beta");
    QTest::newRow("Qt's double click") << QList<int>{0, 0} << true << QStringLiteral("beta");
    QTest::newRow("triple") << QList<int>{0, 0, 0} << false << QStringLiteral("alpha beta gamma");
    QTest::newRow("triple within 5 pixels") << QList<int>{0, 3, 5} << false << QStringLiteral("alpha beta gamma");
    QTest::newRow("third 6 pixels away") << QList<int>{0, 0, 6} << false << QString();
    QTest::newRow("second 6 pixels away") << QList<int>{0, 6} << false << QString();
  }

  void clicksSelectWordsAndLines() {
    QFETCH(QList<int>, offsets);
    QFETCH(bool, qtDoubleClick);
    QFETCH(QString, expected);
    Scene scene;
    QVERIFY(scene.open(shortDoc));
    // "beta": characters 6 to 9 of "alpha beta gamma"; its second letter.
    const QPoint word = scene.at(0, scene.charCentre(0, QPointF(80, 28), 7));
    qsizetype next = 0;
    if (qtDoubleClick) {
      QTest::mouseDClick(&scene.window, Qt::LeftButton, {}, word);
      next = 2;
    }
    for (; next < offsets.size(); ++next)
      QTest::mouseClick(&scene.window, Qt::LeftButton, {}, word + QPoint(offsets[next], 0));
    QCOMPARE(scene.view.selectedText(), expected);
    QCOMPARE(scene.view.hasSelection(), !expected.isEmpty());
  }

  // Shift-click extends a selection from its anchor at its granularity.
  void shiftClickExtends() {
    Scene scene;
    QVERIFY(scene.open(shortDoc));
    const QPoint alpha = scene.at(0, scene.charCentre(0, QPointF(80, 28), 1));
    const QPoint gamma = scene.at(0, scene.charCentre(0, QPointF(80, 28), 12));
    QTest::mouseDClick(&scene.window, Qt::LeftButton, {}, alpha);
    QCOMPARE(scene.view.selectedText(), QStringLiteral("alpha"));
    QTest::mouseClick(&scene.window, Qt::LeftButton, Qt::ShiftModifier, gamma);
    QCOMPARE(scene.view.selectedText(), QStringLiteral("alpha beta gamma"));
    // A click without Shift drops it.
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, gamma + QPoint(0, 40));
    QVERIFY(!scene.view.hasSelection());
  }

  // Ctrl+A selects the current page, Ctrl+C copies it to the clipboard,
  // Escape clears it; without a selection Ctrl+C and Escape pass the key on,
  // copying reports that nothing went, and the clipboard keeps what it held.
  void keysSelectCopyAndClear() {
    Scene scene;
    QVERIFY(scene.open(shortDoc));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    QSignalSpy changes(&scene.view, &PdfView::selectionChanged);

    QTest::keyClick(&scene.window, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(scene.view.selectedText(), QStringLiteral("alpha beta gamma\nsecond line here"));
    QCOMPARE(changes.count(), 1);
    const QRectF bounds = scene.view.selectionBounds();
    QVERIFY(bounds.contains(QRectF(scene.at(0, QPointF(80, 28)), QSizeF(1, 1))));
    QVERIFY(bounds.contains(QRectF(scene.at(0, QPointF(80, 42)), QSizeF(1, 1))));
    QTest::keyClick(&scene.window, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(QClipboard::Clipboard), QStringLiteral("alpha beta gamma\nsecond line here"));

    QTest::keyClick(&scene.window, Qt::Key_Escape);
    QVERIFY(!scene.view.hasSelection());
    QCOMPARE(scene.view.selectedText(), QString());
    QCOMPARE(scene.view.selectionBounds(), QRectF());
    QCOMPARE(changes.count(), 2);

    clipboard->setText(QStringLiteral("before"));
    for (const int key : {int(Qt::Key_C), int(Qt::Key_Escape)}) {
      QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_C ? Qt::ControlModifier : Qt::NoModifier);
      QCoreApplication::sendEvent(&scene.window, &press);
      QVERIFY(!press.isAccepted());
    }
    QVERIFY(!scene.view.copySelection());
    QCOMPARE(clipboard->text(QClipboard::Clipboard), QStringLiteral("before"));
  }

  // Select all takes the page it is given, whichever page is current; a
  // page past the end leaves the selection as it was.
  void selectAllTakesAnyPage() {
    Scene scene;
    QVERIFY(scene.open(shortDoc));
    QCOMPARE(scene.view.currentPage(), 0);
    scene.view.selectAllOnPage(1);
    QCOMPARE(scene.view.selectedText(), QStringLiteral("next page"));
    QCOMPARE(scene.view.currentPage(), 0);
    scene.view.selectAllOnPage(2);
    QCOMPARE(scene.view.selectedText(), QStringLiteral("next page"));
    scene.view.selectAllOnPage();
    QCOMPARE(scene.view.selectedText(), QStringLiteral("alpha beta gamma\nsecond line here"));
  }

  // The select tool shows the I-beam over text and the arrow elsewhere:
  // in the margin and beside the page.
  void cursorOverText() {
    Scene scene;
    QVERIFY(scene.open(shortDoc));
    const QList<std::pair<QPointF, Qt::CursorShape>> steps{{QPointF(80, 28), Qt::IBeamCursor},
                                                           {QPointF(300, 400), Qt::ArrowCursor},
                                                           {QPointF(100, 42), Qt::IBeamCursor},
                                                           {QPointF(-40, 400), Qt::ArrowCursor}};
    for (const auto& [point, shape] : steps) {
      QTest::mouseMove(&scene.window, scene.at(0, point));
      QCOMPARE(scene.view.cursor().shape(), shape);
    }
  }

  // A drag from a page's first character to its bottom-right corner copies
  // the words pdftotext reads on that page.
  void wholePageDragCopiesPdftotextsWords_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    // Prose pages: pdftotext spaces set mathematics differently, and the
    // proof marks in another book's margins are no part of a drag over its
    // text.
    const QString geoTopo = QStringLiteral("py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");
    QTest::newRow("geotopo p3") << geoTopo << 3;
    QTest::newRow("geotopo p4") << geoTopo << 4;
  }

  void wholePageDragCopiesPdftotextsWords() {
    QFETCH(QString, file);
    QFETCH(int, page);
    const QString path = corpusFile(file);
    const QByteArray reference =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-cropbox"), QStringLiteral("-f"), QString::number(page + 1), QStringLiteral("-l"),
                                              QString::number(page + 1), path, QStringLiteral("-")});
    QVERIFY2(!reference.isNull(), "pdftotext failed");
    Scene scene;
    QVERIFY(scene.open(path, 0.65));  // the whole page in view
    const QRectF box = scene.document.pageBox(page);
    const QList<QRectF> lines = scene.document.textPages().selectionRects(page, box.topLeft(), box.bottomRight(), 0);
    QVERIFY(!lines.isEmpty());
    const QPoint end = scene.at(page, box.bottomRight() - QPointF(1, 1));
    // The first pixel right of the first line's left edge: about a point
    // into its first character.
    const QPointF edge = scene.view.pageToView(page, QPointF(lines.first().left(), lines.first().center().y()));
    const QPoint start(int(std::floor(edge.x())) + 1, int(std::lround(edge.y())));
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, start);
    QTest::mouseMove(&scene.window, start + QPoint(8, 0));
    QTest::mouseMove(&scene.window, end);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, end);
    QTest::keyClick(&scene.window, Qt::Key_C, Qt::ControlModifier);
    // pdftotext joins a word hyphenated at a line's end.
    QString ours = QGuiApplication::clipboard()->text();
    ours.replace(QRegularExpression(QStringLiteral("-\n")), QString());
    QCOMPARE(words(ours), words(QString::fromUtf8(reference)));
  }

  // An edit of the pages clears the selection; a new layout drops its
  // rectangles and keeps its anchor, so Shift-click extends it again.
  void documentChanges() {
    Scene scene;
    QVERIFY(scene.open(shortDoc));
    QTest::keyClick(&scene.window, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(scene.view.hasSelection());
    emit scene.document.layoutChanged();
    QVERIFY(!scene.view.hasSelection());
    QCOMPARE(scene.view.selectedText(), QString());
    const QPoint second = scene.at(0, scene.charCentre(0, QPointF(80, 42), 5) + QPointF(1, 0));
    QTest::mouseClick(&scene.window, Qt::LeftButton, Qt::ShiftModifier, second);
    QCOMPARE(scene.view.selectedText(), QStringLiteral("alpha beta gamma\nsecond"));

    scene.document.setOverprintPreview(true);
    QVERIFY(!scene.view.hasSelection());
    QCOMPARE(scene.view.selectedText(), QString());
  }
};

QTEST_MAIN(PdfViewSelectionTest)
#include "pdf_view_selection_test.moc"
