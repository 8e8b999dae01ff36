// The render queue on the real engine: its statistics text and render
// counts, one job per key, image costs, trimming, forgetting a document, the
// cache budget and a tile wanted again while its cancelled render still runs.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "view/render_queue.h"

namespace {

constexpr quint64 kGiB = 1024ull * 1024 * 1024;

TileKey pageKey(const EditorDocument& doc, int page, double scale, int tileX = -1) {
  TileKey key;
  key.docId = doc.docId();
  key.page = page;
  key.revision = doc.pageRevision(page);
  key.zoomKey = TileKey::zoomKeyFor(scale);
  key.tileX = tileX;
  key.tileY = tileX < 0 ? -1 : 0;
  return key;
}

}  // namespace

class RenderQueueTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  EditorDocument m_doc;
  const QObject m_view;

  // Asks for a small image of page 0 (tileX numbers distinct keys) and
  // waits for it.
  void renderSmall(RenderQueue& queue, int tileX, QSize size = {10, 10}) {
    QSignalSpy ready(&queue, &RenderQueue::tileReady);
    queue.request(&m_doc, pageKey(m_doc, 0, 1.0, tileX), 1.0, QRect(QPoint(0, 0), size), 30, &m_view);
    QVERIFY(ready.wait(TestTime::ms(10000)));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString path = writeFile(QDir(m_dir.path()), "pages.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    QCOMPARE(m_doc.open(path, {}), PdfDocument::Opened);
  }

  void emptyQueueStats() {
    RenderQueue queue(64 * 1024);
    QCOMPARE(queue.stats(), QStringLiteral("tiles 0 (0 MB), pending 0"));
    QVERIFY(!queue.documentBusy(m_doc.docId()));
  }

  // Views ask for every wanted tile at every polish: a key asked for twice
  // while it renders is one job, and one image once it arrives.
  void duplicateRequestIsOneJob() {
    RenderQueue queue(64 * 1024);
    QSignalSpy ready(&queue, &RenderQueue::tileReady);
    const TileKey key = pageKey(m_doc, 1, 1.0);
    {
      // The job waits for the document while the test holds it.
      QMutexLocker holding(&m_doc.engineMutex());
      queue.request(&m_doc, key, 1.0, QRect(0, 0, 595, 842), 40, &m_view);
      queue.request(&m_doc, key, 1.0, QRect(0, 0, 595, 842), 40, &m_view);
      QCOMPARE(queue.stats(), QStringLiteral("tiles 0 (0 MB), pending 1"));
      QVERIFY(queue.documentBusy(m_doc.docId()));
    }
    QVERIFY(ready.wait(TestTime::ms(10000)));
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first(), QVariantList({m_doc.docId(), 1}));
    // 595 x 842 x 4 bytes is 1957 KiB.
    QCOMPARE(queue.stats(), QStringLiteral("tiles 1 (1 MB), pending 0"));
    QCOMPARE(queue.find(key).size(), QSize(595, 842));
    queue.request(&m_doc, key, 1.0, QRect(0, 0, 595, 842), 40, &m_view);
    QCOMPARE(queue.stats(), QStringLiteral("tiles 1 (1 MB), pending 0"));
    QCOMPARE(queue.counts().requested, 1);
    QCOMPARE(queue.counts().finished, 1);
    QCOMPARE(queue.counts().dropped, 0);
  }

  // An image under 2 KiB costs 1 KiB, so a 2 KiB cache keeps two of three.
  void smallImagesCostOneKiB() {
    RenderQueue queue(2);
    for (int tile = 0; tile < 3; ++tile)
      renderSmall(queue, tile);
    QVERIFY(queue.find(pageKey(m_doc, 0, 1.0, 0)).isNull());
    QCOMPARE(queue.find(pageKey(m_doc, 0, 1.0, 1)).size(), QSize(10, 10));
    QCOMPARE(queue.find(pageKey(m_doc, 0, 1.0, 2)).size(), QSize(10, 10));
  }

  // An image larger than the whole budget is not kept.
  void imageOverBudgetIsNotKept() {
    RenderQueue queue(2);
    renderSmall(queue, 0, {100, 100});
    QVERIFY(queue.find(pageKey(m_doc, 0, 1.0, 0)).isNull());
    QCOMPARE(queue.stats(), QStringLiteral("tiles 0 (0 MB), pending 0"));
  }

  void trimming_data() {
    QTest::addColumn<QList<int>>("wanted");
    QTest::addColumn<int>("extraKiB");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("nothing wanted, no extra") << QList<int>{} << 0 << QList<int>{};
    QTest::newRow("wanted kept") << QList<int>{0} << 0 << QList<int>{0};
    QTest::newRow("extra keeps the most recent") << QList<int>{} << 1 << QList<int>{2};
    QTest::newRow("wanted and most recent") << QList<int>{0} << 1 << QList<int>{0, 2};
    QTest::newRow("budget holds all") << QList<int>{} << 100 << QList<int>{0, 1, 2};
  }

  void trimming() {
    QFETCH(QList<int>, wanted);
    QFETCH(int, extraKiB);
    QFETCH(QList<int>, kept);
    RenderQueue queue(64 * 1024);
    for (int tile = 0; tile < 3; ++tile)
      renderSmall(queue, tile);
    QSet<TileKey> wantedKeys;
    for (int tile : wanted)
      wantedKeys.insert(pageKey(m_doc, 0, 1.0, tile));
    QVERIFY(!queue.trimWhenIdle(wantedKeys, extraKiB));
    for (int tile = 0; tile < 3; ++tile)
      QCOMPARE(!queue.find(pageKey(m_doc, 0, 1.0, tile)).isNull(), kept.contains(tile));
    // The budget is back: new images are kept again.
    renderSmall(queue, 3);
    QVERIFY(!queue.find(pageKey(m_doc, 0, 1.0, 3)).isNull());
  }

  void trimWhenIdleWaitsForPendingJobs() {
    RenderQueue queue(64 * 1024);
    renderSmall(queue, 0);
    QSignalSpy ready(&queue, &RenderQueue::tileReady);
    {
      QMutexLocker holding(&m_doc.engineMutex());
      queue.request(&m_doc, pageKey(m_doc, 1, 1.0), 1.0, QRect(0, 0, 10, 10), 40, &m_view);
      QVERIFY(queue.trimWhenIdle({}, 0));
      QVERIFY(!queue.find(pageKey(m_doc, 0, 1.0, 0)).isNull());
    }
    QVERIFY(ready.wait(TestTime::ms(10000)));
  }

  // Before a document is closed: nothing of it runs or stays cached.
  void forgetDocumentLeavesNothing() {
    RenderQueue queue(64 * 1024);
    renderSmall(queue, 0);
    for (int page = 0; page < 2; ++page)
      queue.request(&m_doc, pageKey(m_doc, page, 2.0), 2.0, QRect(0, 0, 1190, 1684), 40, &m_view);
    queue.forgetDocument(m_doc.docId());
    QVERIFY(!queue.documentBusy(m_doc.docId()));
    QVERIFY(queue.find(pageKey(m_doc, 0, 1.0, 0)).isNull());
    for (int page = 0; page < 2; ++page)
      QVERIFY(queue.find(pageKey(m_doc, page, 2.0)).isNull());
    QCOMPARE(queue.stats(), QStringLiteral("tiles 0 (0 MB), pending 0"));
  }

  void cacheBudget_data() {
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<int>("budgetMiB");
    QTest::newRow("unknown") << quint64(0) << 170;
    QTest::newRow("2 GiB") << 2 * kGiB << 64;
    QTest::newRow("4 GiB") << 4 * kGiB << 85;
    QTest::newRow("16 GiB") << 16 * kGiB << 192;
  }

  void cacheBudget() {
    QFETCH(quint64, memory);
    QFETCH(int, budgetMiB);
    QCOMPARE(RenderQueue::cacheBudgetKiBFor(memory), budgetMiB * 1024);
  }

  // Scrolled away while the tile renders, then back before the render
  // ends: the tile still arrives (the cancelled render is done again).
  void awayAndBackWhileRendering() {
    RenderQueue queue(64 * 1024);
    QSignalSpy ready(&queue, &RenderQueue::tileReady);
    const TileKey key = pageKey(m_doc, 1, 2.0, 1);
    {
      QMutexLocker holding(&m_doc.engineMutex());
      queue.request(&m_doc, key, 2.0, QRect(512, 0, 512, 512), 30, &m_view);
      // Let a pool thread take the job; it then waits for the document. (A
      // pool slower than this takes the job back instead, with the same
      // counts.)
      QTest::qWait(100);
      queue.cancelUnwanted(&m_view, {});
      queue.request(&m_doc, key, 2.0, QRect(512, 0, 512, 512), 30, &m_view);
      QCOMPARE(queue.stats(), QStringLiteral("tiles 0 (0 MB), pending 1"));
    }
    QVERIFY(ready.wait(TestTime::ms(10000)));
    QCOMPARE(queue.find(key).size(), QSize(512, 512));
    QVERIFY(!queue.documentBusy(m_doc.docId()));
    // The stopped render and the one done again.
    QCOMPARE(queue.counts().requested, 2);
    QCOMPARE(queue.counts().finished, 1);
    QCOMPARE(queue.counts().dropped, 1);
  }

  // Jobs another view wants, or wanted keys, are not cancelled.
  void cancelUnwantedKeepsOthers() {
    RenderQueue queue(64 * 1024);
    QSignalSpy ready(&queue, &RenderQueue::tileReady);
    const QObject otherView;
    const TileKey wanted = pageKey(m_doc, 0, 0.5);
    const TileKey others = pageKey(m_doc, 1, 0.5);
    const TileKey unwanted = pageKey(m_doc, 0, 0.25);
    {
      QMutexLocker holding(&m_doc.engineMutex());
      queue.request(&m_doc, wanted, 0.5, QRect(0, 0, 50, 50), 40, &m_view);
      queue.request(&m_doc, others, 0.5, QRect(0, 0, 50, 50), 40, &otherView);
      queue.request(&m_doc, unwanted, 0.25, QRect(0, 0, 50, 50), 40, &m_view);
      queue.cancelUnwanted(&m_view, {wanted});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!queue.documentBusy(m_doc.docId()), 10000);
    QVERIFY(!queue.find(wanted).isNull());
    QVERIFY(!queue.find(others).isNull());
    QVERIFY(queue.find(unwanted).isNull());
    QCOMPARE(queue.counts().requested, 3);
    QCOMPARE(queue.counts().finished, 2);
    QCOMPARE(queue.counts().dropped, 1);
    // tileReady is queued to this thread: idle jobs do not mean delivered.
    QTRY_COMPARE(ready.size(), 2);
  }

  // The process-wide queue lives on the application's thread whoever made
  // it, so tileReady arrives there.
  void instanceLivesOnApplicationThread() {
    RenderQueue* made = nullptr;
    std::thread maker([&] { made = RenderQueue::instance(); });
    maker.join();
    QCOMPARE(made->thread(), QCoreApplication::instance()->thread());
    QCOMPARE(RenderQueue::instance(), made);
    made->startThreads();
  }
};

QTEST_GUILESS_MAIN(RenderQueueTest)
#include "render_queue_test.moc"
