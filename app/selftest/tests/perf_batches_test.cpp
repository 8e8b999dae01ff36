// The timing run's bounded work: a thumbnail batch whose responses all
// finish, one whose responses never finish (cancelled at the bound), an
// empty one; a pool job that ends, one past its bound, one on a closed
// document.

#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QThreadPool>
#include <QtTest>
#include <atomic>

#include "document/document_leases.h"
#include "document/pdf_document.h"
#include "selftest/perf_batches.h"

namespace {

class FakeResponse : public QQuickImageResponse {
public:
  QQuickTextureFactory* textureFactory() const override { return nullptr; }
  void cancel() override { cancelled = true; }
  bool cancelled = false;
};

// Answers every request with a response that finishes on the next turn of
// the event loop, or never.
class FakeProvider : public QQuickAsyncImageProvider {
public:
  explicit FakeProvider(bool finishes) : m_finishes(finishes) {}
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
    auto* response = new FakeResponse;
    ids.append(id);
    sizes.append(requestedSize);
    responses.append(response);
    if (m_finishes)
      QTimer::singleShot(0, response, [response] { emit response->finished(); });
    return response;
  }
  QStringList ids;
  QList<QSize> sizes;
  QList<QPointer<FakeResponse>> responses;

private:
  const bool m_finishes;
};

}  // namespace

class PerfBatchesTest : public QObject {
  Q_OBJECT

private slots:
  void thumbBatch_data() {
    QTest::addColumn<bool>("finishes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("every response finishes") << true << 16 << 21 << false;
    QTest::newRow("no response finishes") << false << 0 << 4 << true;
    QTest::newRow("no pages") << false << 16 << 16 << false;
  }
  void thumbBatch() {
    QFETCH(bool, finishes);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, timedOut);
    constexpr int kBoundMs = 200;
    QObject context;
    FakeProvider provider(finishes);
    int calls = 0;
    bool hitBound = false;
    qint64 ms = -1;
    SelfTest::thumbBatch(&context, &provider, 7, 3, from, to, kBoundMs, [&](qint64 waited, bool late) {
      ++calls;
      ms = waited;
      hitBound = late;
    });
    // Every request is made before any is waited for.
    QCOMPARE(provider.ids.size(), to - from);
    QTRY_COMPARE(calls, 1);
    QCOMPARE(hitBound, timedOut);
    if (timedOut)
      QVERIFY2(ms >= kBoundMs, qPrintable(QString::number(ms)));
    if (from == to)
      QCOMPARE(ms, 0);
    for (int i = 0; i < provider.ids.size(); ++i) {
      QCOMPARE(provider.ids[i], QStringLiteral("7/%1/3").arg(from + i));
      QCOMPARE(provider.sizes[i], QSize(360, 468));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<FakeResponse>& response : std::as_const(provider.responses)) {
      // A finished response is deleted; an unfinished one is cancelled and
      // kept until its finished comes.
      QCOMPARE(response.isNull(), finishes);
      if (response)
        QVERIFY(response->cancelled);
    }
    // A finished that comes after the bound neither counts again nor leaks.
    for (const QPointer<FakeResponse>& response : std::as_const(provider.responses))
      if (response)
        emit response->finished();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(calls, 1);
    for (const QPointer<FakeResponse>& response : std::as_const(provider.responses))
      QVERIFY(response.isNull());
  }

  void runOnPool_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<bool>("ran");
    QTest::newRow("ends") << QStringLiteral("ends") << qint64(42) << false << true;
    QTest::newRow("past its bound") << QStringLiteral("blocks") << qint64(-1) << true << true;
    QTest::newRow("closed document") << QStringLiteral("closed") << qint64(-1) << false << false;
  }
  void runOnPool() {
    QFETCH(QString, kind);
    QFETCH(qint64, result);
    QFETCH(bool, timedOut);
    QFETCH(bool, ran);
    constexpr int kBoundMs = 200;
    PdfDocument document;
    if (kind == QLatin1String("closed")) {
      registerDocument(&document);
      removeDocument(document.docId());
    }
    std::atomic<bool> release{kind != QLatin1String("blocks")};
    std::atomic<bool> started{false};
    qint64 ms = -1;
    bool late = false;
    const qint64 got = SelfTest::runOnPool(&document, [&](PdfDocument& held) {
      started = true;
      while (!release.load())
        QThread::msleep(1);
      return qint64(&held == &document ? 42 : 0);
    }, kBoundMs, &ms, &late);
    QCOMPARE(got, result);
    QCOMPARE(late, timedOut);
    if (timedOut)
      QVERIFY2(ms >= kBoundMs, qPrintable(QString::number(ms)));
    release = true;
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCOMPARE(started.load(), ran);
  }
};

QTEST_MAIN(PerfBatchesTest)
#include "perf_batches_test.moc"
