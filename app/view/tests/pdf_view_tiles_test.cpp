// What the page view asks the render queue for, on the real engine: no
// tiles before the view has its size and the first at the fitted scale,
// tiles at a new zoom only once it has settled and none while it moves, the render
// not complete until the new zoom's tiles are in, an edited
// page's tiles alone asked for again, a huge page cut into 512-pixel tiles
// of the viewport, tile arrivals of other documents ignored, the reading
// mark's scrolling, frames that keep coming while a driver steps the
// content from the frames themselves, freed memory given back once per idle
// trim, and one "first page fully rendered" trace line for the whole
// process however many views complete.

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "base/release_memory.h"
#include "document/edit_scope.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"
#include "view/tile_geometry.h"

namespace {

bool isTile(const TileKey& key) { return key.tileX >= 0; }

QList<TileKey> tilesOf(const QSet<TileKey>& keys) {
  QList<TileKey> found;
  for (const TileKey& key : keys)
    if (isTile(key))
      found.append(key);
  return found;
}

// A view of 1000 x 800 in a window that is never shown: polishing is called
// directly, so what it asks for is seen at once.
struct Scene {
  QQuickWindow window;
  PdfView* view;
  EditorDocument* document;

  explicit Scene(EditorDocument* document) {
    window.resize(1000, 800);
    this->document = document;
    view = new PdfView(window.contentItem());
    view->setSize(QSizeF(1000, 800));
    view->setDocument(document);
  }
  // The document outlives the renders still running for it.
  ~Scene() {
    delete view;
    RenderQueue::instance()->forgetDocument(document->docId());
  }
};

// A window that moves its view one pixel down as each frame begins, the way
// a driver steps the content by the frame's own time; it counts those frames.
class SteppingWindow : public QQuickWindow {
public:
  PdfView* view = nullptr;
  bool stepping = false;
  int frames = 0;

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && stepping) {
      ++frames;
      view->setContentY(view->contentY() + 1);
    }
    return QQuickWindow::event(event);
  }
};

}  // namespace

class PdfViewTilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Standard error of the whole run, where the start-up trace writes.
  QTemporaryFile m_errors;
  int m_savedErrors = -1;

  QString fixture(const QString& name, const QList<QByteArray>& boxes) {
    return writeFile(QDir(m_dir.path()), name, pdfWithPages(boxes));
  }

  static void polish(PdfView* view) { view->updatePolish(); }
  static const QSet<TileKey>& wanted(PdfView* view) { return view->wantedTiles; }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    qputenv("KESTREL_TRACE", "1");
    QVERIFY(m_errors.open());
    fflush(stderr);
    m_savedErrors = dup(2);
    QVERIFY(dup2(m_errors.handle(), 2) >= 0);
  }

  // Every view of this run completed its pages; the trace has one line.
  void cleanupTestCase() {
    fflush(stderr);
    dup2(m_savedErrors, 2);
    close(m_savedErrors);
    m_errors.seek(0);
    const QByteArray errors = m_errors.readAll();
    QCOMPARE(errors.count("first page fully rendered"), 1);
  }

  // While the zoom moves, the old tiles are stretched; tiles of the new
  // scale are asked for only once the settle timer has fired.
  void newScaleWaitsForTheSettleTimer() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("three.pdf", {"0 0 612 792", "0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    polish(scene.view);
    const int oldKey = TileKey::zoomKeyFor(scene.view->renderScale);
    QVERIFY(!tilesOf(wanted(scene.view)).isEmpty());

    scene.view->zoomTo(2.0, false);
    polish(scene.view);
    QCOMPARE(TileKey::zoomKeyFor(scene.view->renderScale), oldKey);
    for (const TileKey& key : tilesOf(wanted(scene.view)))
      QCOMPARE(key.zoomKey, oldKey);

    QTRY_COMPARE(TileKey::zoomKeyFor(scene.view->renderScale), TileKey::zoomKeyFor(2.0 * 96 / 72));
    QCOMPARE(TileKey::zoomKeyFor(scene.view->previousRenderScale), oldKey);
    polish(scene.view);
    const QList<TileKey> tiles = tilesOf(wanted(scene.view));
    QVERIFY(!tiles.isEmpty());
    for (const TileKey& key : tiles)
      QCOMPARE(key.zoomKey, TileKey::zoomKeyFor(2.0 * 96 / 72));
  }

  // A view made before the layout gives it a size asks for no tiles: the
  // fit to its width is not known yet, and tiles at the scale before it
  // would make the first sharp page wait for the settle after the fit.
  void firstTilesComeAtTheFittedScale() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("first.pdf", {"0 0 612 792"}), {}), PdfDocument::Opened);
    QQuickWindow window;
    window.resize(1000, 800);
    auto* view = new PdfView(window.contentItem());
    QCOMPARE(view->zoomMode(), 1);  // fit width, as a new tab opens
    view->setDocument(&doc);
    polish(view);
    QVERIFY(tilesOf(wanted(view)).isEmpty());
    view->setSize(QSizeF(1000, 800));
    polish(view);
    const QList<TileKey> tiles = tilesOf(wanted(view));
    QVERIFY(!tiles.isEmpty());
    QVERIFY(!view->renderScaleLags());
    for (const TileKey& key : tiles)
      QCOMPARE(key.zoomKey, TileKey::zoomKeyFor(view->targetRenderScale()));
    delete view;
    RenderQueue::instance()->forgetDocument(doc.docId());
  }

  // Until the zoom settles the old scale's tiles are stretched over the
  // view: the render is not complete, though every one of them is in. It is
  // once the tiles of the new scale have come.
  void renderCompleteWaitsForTheNewScale_data() {
    QTest::addColumn<int>("zoomMode");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("width");
    QTest::newRow("zoomed in") << 0 << 1.5 << 1000.0;
    QTest::newRow("zoomed out") << 0 << 0.8 << 1000.0;
    QTest::newRow("narrowed, fitting the width") << 1 << 0.0 << 600.0;
  }

  void renderCompleteWaitsForTheNewScale() {
    QFETCH(int, zoomMode);
    QFETCH(double, zoom);
    QFETCH(double, width);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("settle.pdf", {"0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    RenderQueue* queue = RenderQueue::instance();
    scene.view->setZoomMode(zoomMode);
    if (zoomMode == 0)
      scene.view->setZoom(1.0);
    QTRY_COMPARE(TileKey::zoomKeyFor(scene.view->renderScale), TileKey::zoomKeyFor(scene.view->targetRenderScale()));
    polish(scene.view);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->renderComplete() && !queue->documentBusy(doc.docId()), 30000);
    const int oldKey = TileKey::zoomKeyFor(scene.view->renderScale);

    if (zoomMode == 0)
      scene.view->zoomTo(zoom, false);
    scene.view->setWidth(width);
    const int newKey = TileKey::zoomKeyFor(scene.view->targetRenderScale());
    QVERIFY(newKey != oldKey);
    polish(scene.view);
    QCOMPARE(TileKey::zoomKeyFor(scene.view->renderScale), oldKey);
    QVERIFY(!scene.view->renderComplete());

    QTRY_COMPARE(TileKey::zoomKeyFor(scene.view->renderScale), newKey);
    polish(scene.view);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->renderComplete(), 30000);
    QCOMPARE(TileKey::zoomKeyFor(scene.view->targetRenderScale()), newKey);
  }

  // Twenty zoom steps in a row, as a slider drag gives them, ask for no
  // render: the tiles at hand are stretched. Once the zoom settles each
  // sharp tile of the final scale is rendered once, and nothing else.
  void zoomBurstCoalescesRenders_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("zooming in") << 1.0 << 3.0;
    QTest::newRow("zooming out") << 2.0 << 0.6;
  }

  void zoomBurstCoalescesRenders() {
    QFETCH(double, from);
    QFETCH(double, to);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("burst.pdf", {"0 0 612 792", "0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    RenderQueue* queue = RenderQueue::instance();
    scene.view->setZoom(from);
    QTRY_COMPARE(TileKey::zoomKeyFor(scene.view->renderScale), TileKey::zoomKeyFor(from * 96 / 72));
    polish(scene.view);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->renderComplete() && !queue->documentBusy(doc.docId()), 30000);

    const RenderQueue::Counts before = queue->counts();
    constexpr int kSteps = 20;
    for (int step = 1; step <= kSteps; ++step) {
      scene.view->setZoom(from * std::pow(to / from, double(step) / kSteps));
      polish(scene.view);
    }
    QCOMPARE(queue->counts().requested, before.requested);

    const int finalKey = TileKey::zoomKeyFor(to * 96 / 72);
    QTRY_COMPARE(TileKey::zoomKeyFor(scene.view->renderScale), finalKey);
    polish(scene.view);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->renderComplete() && !queue->documentBusy(doc.docId()), 30000);
    const QList<TileKey> tiles = tilesOf(wanted(scene.view));
    QVERIFY(!tiles.isEmpty());
    for (const TileKey& key : tiles) {
      QCOMPARE(key.zoomKey, finalKey);
      QVERIFY(!queue->find(key).isNull());
    }
    const RenderQueue::Counts after = queue->counts();
    QCOMPARE(after.requested - before.requested, qint64(tiles.size()));
    QCOMPARE(after.finished - before.finished, qint64(tiles.size()));
    QCOMPARE(after.dropped, before.dropped);
  }

  // An edit gives the page a new stamp: its images get new keys, and no
  // other page's keys change, so only its tiles are rendered again.
  void editedPageAloneIsAskedForAgain() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("edit.pdf", {"0 0 612 792", "0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    polish(scene.view);
    const QSet<TileKey> before = wanted(scene.view);
    {
      EditScope scope(&doc, "stamp");
      QVERIFY(doc.appendContent(1, "0 0 10 10 re f", false));
      scope.touch(1);
    }
    polish(scene.view);
    const QSet<TileKey> after = wanted(scene.view);

    const QSet<TileKey> gone = before - after;
    const QSet<TileKey> added = after - before;
    QVERIFY(!tilesOf(added).isEmpty());
    QCOMPARE(added.size(), gone.size());
    for (const TileKey& key : gone + added)
      QCOMPARE(key.page, 1);
    for (const TileKey& key : added)
      QCOMPARE(key.revision, doc.pageRevision(1));
  }

  // A hidden view asks for nothing, also after an edit; shown again, it asks
  // for the edited page.
  void hiddenViewAsksForNothing() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("hidden.pdf", {"0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    polish(scene.view);
    scene.view->setVisible(false);
    const qint64 requested = RenderQueue::instance()->counts().requested;
    {
      EditScope scope(&doc, "stamp");
      QVERIFY(doc.appendContent(0, "0 0 10 10 re f", false));
      scope.touch(0);
    }
    polish(scene.view);
    QTest::qWait(50);  // a request would show here
    QCOMPARE(RenderQueue::instance()->counts().requested, requested);

    // Shown again, it has a polish due (this window is never exposed, so it
    // is run here).
    scene.view->setVisible(true);
    scene.view->ensurePolished();
    QVERIFY(RenderQueue::instance()->counts().requested > requested);
    const QSet<TileKey> shown = wanted(scene.view);
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(),
                        [&](const TileKey& key) { return key.page == 0 && key.revision == doc.pageRevision(0); }));
  }

  // A page 3 m tall at 400 % is some 15,000 x 45,000 pixels: the view asks
  // for the 512-pixel tiles around the viewport only, and its page image
  // stays small.
  void hugePageCostsViewportTilesOnly() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("tall.pdf", {"0 0 2835 8504"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    scene.view->zoomTo(4.0, false);
    polish(scene.view);
    const double scale = 4.0 * 96 / 72;
    QCOMPARE(TileKey::zoomKeyFor(scene.view->renderScale), TileKey::zoomKeyFor(scale));

    const QSize raster = tiles::rasterSize(doc.pageSize(0), scale);
    QVERIFY(raster.width() > 15000 && raster.height() > 45000);
    const QList<TileKey> tiles = tilesOf(wanted(scene.view));
    // The viewport grown by the prefetch margins is 1500 x 1760 pixels.
    QVERIFY(!tiles.isEmpty());
    QVERIFY2(tiles.size() <= 4 * 5, qPrintable(QString::number(tiles.size())));
    QRect spanned;
    for (const TileKey& key : wanted(scene.view)) {
      if (isTile(key)) {
        QCOMPARE(key.zoomKey, TileKey::zoomKeyFor(scale));
        spanned |= QRect(key.tileX, key.tileY, 1, 1);
      } else {
        QCOMPARE(key.zoomKey, TileKey::zoomKeyFor(280.0 / 8504));
      }
    }
    QVERIFY2(spanned.width() <= 4 && spanned.height() <= 5,
             qPrintable(QStringLiteral("%1 x %2 tiles").arg(spanned.width()).arg(spanned.height())));
    // What arrives is one tile's pixels, not the page's.
    const TileKey first = tiles.first();
    QTRY_VERIFY_WITH_TIMEOUT(!RenderQueue::instance()->find(first).isNull(), 30000);
    QCOMPARE(RenderQueue::instance()->find(first).size(),
             tiles::tileRect(raster, first.tileX, first.tileY).size());
    QVERIFY(RenderQueue::instance()->find(first).width() <= 512 && RenderQueue::instance()->find(first).height() <= 512);
  }

  // setReadingMark scrolls the marked lines into view only when there are
  // some; in single-page layout a mark on another page turns to it.
  void readingMarkScrolls_data() {
    QTest::addColumn<int>("layoutMode");
    QTest::addColumn<int>("page");
    QTest::addColumn<QVariantList>("rects");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("currentPage");
    QTest::newRow("empty list") << 0 << 2 << QVariantList() << false << 0;
    QTest::newRow("empty rectangles") << 0 << 2 << QVariantList{QRectF(300, 300, 0, 0)} << false << 0;
    QTest::newRow("already in view") << 0 << 0 << QVariantList{QRectF(72, 100, 200, 12)} << false << 0;
    QTest::newRow("far down") << 0 << 2 << QVariantList{QRectF(72, 400, 200, 12)} << true << 2;
    QTest::newRow("as a map") << 0 << 2
                              << QVariantList{QVariantMap{{"x", 72}, {"y", 400}, {"width", 200}, {"height", 12}}}
                              << true << 2;
    QTest::newRow("single page, other page") << 1 << 2 << QVariantList{QRectF(72, 100, 200, 12)} << true << 2;
  }

  void readingMarkScrolls() {
    QFETCH(int, layoutMode);
    QFETCH(int, page);
    QFETCH(QVariantList, rects);
    QFETCH(bool, scrolls);
    QFETCH(int, currentPage);
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("read.pdf", {"0 0 612 792", "0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    scene.view->setLayoutMode(layoutMode);
    const double before = scene.view->contentY();
    scene.view->setReadingMark(page, rects);
    QCOMPARE(scene.view->readingPage(), page);
    QCOMPARE(scene.view->currentPage(), currentPage);
    QCOMPARE(scene.view->contentY() != before, scrolls);
    scene.view->clearReadingMark();
    QCOMPARE(scene.view->readingPage(), -1);
  }

  // The first move comes in a frame that a change between frames had
  // already asked for (the view marked for polishing and drawing): the
  // frames must go on by themselves. The idle trim, whose redraw would
  // restart them, is put off.
  void framesKeepComingWhileStepped() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("step.pdf", {"0 0 612 792", "0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    SteppingWindow window;
    window.resize(1000, 800);
    auto* view = new PdfView(window.contentItem());
    view->setSize(QSizeF(1000, 800));
    view->setDocument(&doc);
    window.view = view;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(view->renderComplete(), 30000);
    QTRY_VERIFY(!RenderQueue::instance()->documentBusy(doc.docId()));
    view->trimTimer.setInterval(24 * 3600 * 1000);

    window.stepping = true;
    emit doc.pagesChanged({});
    // Twenty pixels stay inside the tiles fetched ahead, so no arrival
    // redraws meanwhile.
    QTRY_VERIFY2(window.frames >= 20, qPrintable(QStringLiteral("%1 frames").arg(window.frames)));
    window.stepping = false;
    delete view;
    RenderQueue::instance()->forgetDocument(doc.docId());
  }

  // An idle trim gives freed memory back once, after the frame that gave
  // the textures back; later frames do not, until the next idle trim.
  void idleTrimGivesMemoryBackOnce() {
#if !defined(__GLIBC__)
    QSKIP("only glibc keeps freed heap mapped");
#endif
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("idle.pdf", {"0 0 612 792", "0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window, TestTime::ms(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->renderComplete(), 30000);
    QTRY_VERIFY(!RenderQueue::instance()->documentBusy(doc.docId()));
    scene.window.grabWindow();
    QThreadPool::globalInstance()->waitForDone();
    const int before = freedMemoryReleasesQueued();

    scene.view->trimIdle();
    QCOMPARE(freedMemoryReleasesQueued(), before);
    scene.window.grabWindow();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(freedMemoryReleasesQueued(), before + 1);
    scene.view->update();
    scene.window.grabWindow();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(freedMemoryReleasesQueued(), before + 1);

    scene.view->trimIdle();
    scene.window.grabWindow();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(freedMemoryReleasesQueued(), before + 2);
  }

  // Views hear every document's arrivals: another document's do not
  // redraw, their own do.
  void otherDocumentsArrivalsIgnored() {
    EditorDocument doc;
    QCOMPARE(doc.open(fixture("arrive.pdf", {"0 0 612 792"}), {}), PdfDocument::Opened);
    Scene scene(&doc);
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window, TestTime::ms(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->renderComplete(), 30000);
    QTRY_VERIFY(!RenderQueue::instance()->documentBusy(doc.docId()));
    scene.window.grabWindow();
    const quint64 frames = scene.view->frameCounter;
    emit RenderQueue::instance()->tileReady(doc.docId() + 1000, 0);
    scene.window.grabWindow();
    QCOMPARE(scene.view->frameCounter, frames);
    emit RenderQueue::instance()->tileReady(doc.docId(), 0);
    scene.window.grabWindow();
    QCOMPARE(scene.view->frameCounter, frames + 1);
  }
};

QTEST_MAIN(PdfViewTilesTest)
#include "pdf_view_tiles_test.moc"
