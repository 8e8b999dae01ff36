// The "thumb" image provider on the real engine: addresses, sizes, dark
// pages, addresses it cannot serve, leases, requests that scrolled out of
// view before they were rendered, the order of waiting requests, and where
// its workers are deleted.

#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <memory>

#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "view/thumbnail_provider.h"

class ThumbnailProviderTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  EditorDocument m_doc;

  QString id(const QString& rest) const { return QString::number(m_doc.docId()) + rest; }

  // The image a response delivered.
  static QImage delivered(QQuickImageResponse* response) {
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // Two A4 pages of black text on white.
    const QString path = writeFile(QDir(m_dir.path()), "a4.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    QCOMPARE(m_doc.open(path, {}), PdfDocument::Opened);
    registerDocument(&m_doc);
  }

  void addresses_data() {
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("corner");  // page background at pixel (0, 0)
    const QRgb white = qRgb(255, 255, 255);
    QTest::newRow("normal") << "/0/3" << QSize() << QSize(200, 283) << white;
    QTest::newRow("dark") << "/0/3/dark" << QSize() << QSize(200, 283) << qRgb(0, 0, 0);
    QTest::newRow("dark is case-sensitive") << "/0/3/Dark" << QSize() << QSize(200, 283) << white;
    QTest::newRow("no revision") << "/1" << QSize() << QSize(200, 283) << white;
    QTest::newRow("fits the box") << "/1/3" << QSize(280, 360) << QSize(254, 360) << white;
    QTest::newRow("width only") << "/0/3" << QSize(100, -1) << QSize(100, 142) << white;
    QTest::newRow("no docId and page") << "" << QSize() << QSize(0, 0) << white;
    QTest::newRow("page -1") << "/-1/3" << QSize() << QSize(0, 0) << white;
    QTest::newRow("page past the end") << "/2/3" << QSize() << QSize(0, 0) << white;
  }

  void addresses() {
    QFETCH(QString, rest);
    QFETCH(QSize, requested);
    QFETCH(QSize, size);
    QFETCH(QRgb, corner);
    ThumbnailProvider provider;
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id(rest), requested));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    QVERIFY(finished.wait(TestTime::ms(10000)));
    const QImage image = delivered(response.get());
    QCOMPARE(image.size(), size);
    QVERIFY(response->errorString().isEmpty());
    if (!image.isNull())
      QCOMPARE(image.pixel(0, 0), corner);
    QVERIFY(!documentLeased(m_doc.docId()));
  }

  // A closed document (no longer leasable) gives a null image and no lease.
  void closedDocumentGivesNothing() {
    EditorDocument doc;
    QCOMPARE(doc.open(writeFile(QDir(m_dir.path()), "closed.pdf", pdfWithPages({"0 0 595 842"})), {}),
             PdfDocument::Opened);
    registerDocument(&doc);
    removeDocument(doc.docId());
    QVERIFY(ThumbRunnable::renderThumbnail(QString::number(doc.docId()) + "/0/1", {}).isNull());
    QVERIFY(!documentLeased(doc.docId()));
  }

  // A fast scroll gives up most requests before the pool reaches them:
  // those finish at once without rendering; the ones still shown render.
  void cancelledRequestsFinishUnrendered() {
    ThumbnailProvider provider;
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    constexpr int kRequests = 12;  // more than the pool's at most 6 threads
    {
      // Every started request waits for the document meanwhile.
      QMutexLocker holding(&m_doc.engineMutex());
      for (int i = 0; i < kRequests; ++i) {
        responses.emplace_back(provider.requestImageResponse(id("/0/" + QString::number(i)), QSize(50, 50)));
        spies.push_back(std::make_unique<QSignalSpy>(responses.back().get(), &QQuickImageResponse::finished));
      }
      for (int i = kRequests / 2; i < kRequests; ++i)
        responses[size_t(i)]->cancel();
    }
    for (int i = 0; i < kRequests; ++i) {
      QVERIFY(spies[size_t(i)]->size() == 1 || spies[size_t(i)]->wait(TestTime::ms(10000)));
      QCOMPARE(delivered(responses[size_t(i)].get()).isNull(), i >= kRequests / 2);
    }
    QVERIFY(!documentLeased(m_doc.docId()));
  }

  // A view asks for the cells in view first, then those of its cache
  // buffer; a fling asks for every cell it passes and gives up all but the
  // last few. With the one thread busy, the requests still wanted render in
  // the order asked, and the given-up ones finish unrendered between them.
  void requestsRenderInTheOrderAsked() {
    ThumbnailProvider provider(1);
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    QList<int> order;
    constexpr int kRequests = 10;
    constexpr int kWanted = 3;  // the last ones asked for
    {
      // The first request takes the thread and waits for the document.
      QMutexLocker holding(&m_doc.engineMutex());
      for (int i = 0; i < kRequests; ++i) {
        responses.emplace_back(
            provider.requestImageResponse(id("/" + QString::number(i % 2) + "/" + QString::number(i)), QSize(50, 50)));
        connect(responses.back().get(), &QQuickImageResponse::finished, this, [&order, i] { order.append(i); });
      }
      for (int i = 1; i < kRequests - kWanted; ++i)
        responses[size_t(i)]->cancel();
    }
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), kRequests, 10000);
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int i = 0; i < kRequests; ++i)
      QCOMPARE(delivered(responses[size_t(i)].get()).isNull(), i > 0 && i < kRequests - kWanted);
    QVERIFY(!documentLeased(m_doc.docId()));
  }

  // A worker is a QObject of the GUI thread: it is deleted there, never on
  // the pool thread that ran it, where deleting it raced with its response
  // dropping the connection between them.
  void workerIsDeletedOnItsOwnThread() {
    QThreadPool pool;
    auto* worker = new ThumbRunnable(id("/0/1"), QSize(20, 20), std::make_shared<std::atomic<bool>>(true));
    QThread* deletedOn = nullptr;
    connect(worker, &QObject::destroyed, this, [&] { deletedOn = QThread::currentThread(); }, Qt::DirectConnection);
    pool.start(worker);
    QTRY_VERIFY(deletedOn);
    QCOMPARE(deletedOn, QThread::currentThread());
  }
};

QTEST_MAIN(ThumbnailProviderTest)
#include "thumbnail_provider_test.moc"
