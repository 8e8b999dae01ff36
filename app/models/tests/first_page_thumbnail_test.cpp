// The recent files' first-page pictures on the real engine: their sizes, the
// files that give none (encrypted, broken, not PDF), a render stopped by
// its cancel record, and the background renders' hand-over to their owner.

#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <atomic>

#include "document/tests/pdf_fixture.h"
#include "models/first_page_thumbnail.h"
#include "tests/test_time.h"

// Runs renderFileThumbnail over a table of files, then ThumbnailRenders with stub render
// functions, so the hand-over is tested apart from PDF drawing. The table's files are written into
// the shared temporary directory or taken from the corpus. In the hand-over tests one lambda
// renders on a pool thread and the other receives the picture; both report through locals captured
// by reference.
class FirstPageThumbnailTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void fileThumbnails_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QSize>("size");  // invalid: no picture; height 0: any height
    QTest::addColumn<bool>("inked");  // the fixture's line of text is in the picture
    const QDir dir(m_dir.path());
    // Pictures are 360 wide and keep the page's shape: 360 * 792 / 612 = 465.9, hence 466.
    QTest::newRow("letter page") << writeFile(dir, "letter.pdf", pdfWithPages({"0 0 612 792"})) << false
                                 << QSize(360, 466) << true;
    QTest::newRow("landscape, second page ignored")
        << writeFile(dir, "wide.pdf", pdfWithPages({"0 0 900 750", "0 0 100 100"})) << false << QSize(360, 300) << true;
    // Uncut, the height would be 360 * 10000 / 10 = 360000; the limit is 4 * 360 = 1440.
    QTest::newRow("far taller than wide: cut at 4 widths")
        << writeFile(dir, "tall.pdf", pdfWithPages({"0 0 10 10000"})) << false << QSize(360, 1440) << false;
    // The same page as the first row, so only the cancel record can account for the missing
    // picture.
    QTest::newRow("stopped before it starts") << writeFile(dir, "stopped.pdf", pdfWithPages({"0 0 612 792"})) << true
                                              << QSize() << false;
    QTest::newRow("encrypted, empty user password")
        << corpusFile("openpreserve/pdfCabinetOfHorrors/encryption_nocopy.pdf") << false << QSize(360, 0) << true;
    QTest::newRow("encrypted, password needed") << corpusFile("pdfminer/encryption/aes-128.pdf") << false << QSize() << false;
    QTest::newRow("encrypted, password unknown")
        << corpusFile("openpreserve/pdfCabinetOfHorrors/encryption_openpassword.pdf") << false << QSize() << false;
    QTest::newRow("broken: 15 bytes") << corpusFile("openpreserve/pdf-handbuilt-test-corpus/minimal_test.pdf")
                                      << false << QSize() << false;
    QTest::newRow("not a PDF") << writeFile(dir, "noise.pdf", QByteArray(4096, '\x9c')) << false << QSize() << false;
    QTest::newRow("missing") << dir.filePath("missing.pdf") << false << QSize() << false;
  }
  void fileThumbnails() {
    QFETCH(QString, path);
    QFETCH(bool, cancelled);
    QFETCH(QSize, size);
    QFETCH(bool, inked);
    // A nonzero first element asks for the stop; here it is set before the call.
    int32_t cancel[5] = {cancelled ? 1 : 0, 0, 0, 0, 0};
    const QImage image = renderFileThumbnail(path, cancel);
    // QSize() is -1 by -1 and so invalid, while QSize(360, 0) is valid and goes on to the width
    // check.
    if (!size.isValid()) {
      QVERIFY(image.isNull());
      return;
    }
    QCOMPARE(image.width(), size.width());
    if (size.height() > 0)
      QCOMPARE(image.height(), size.height());
    // A page drawn, not an empty buffer: white paper, with the text on it.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    // Both loops end at the first pixel darker than 200 of 255, so near-white shades do not count
    // as text.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y)
      for (int x = 0; x < image.width() && !ink; ++x)
        ink = qGray(image.pixel(x, y)) < 200;
    QCOMPARE(ink, inked);
  }

  void deliversOnTheOwnersThread() {
    QObject owner;
    ThumbnailRenders renders(&owner);
    QThreadPool pool;
    QImage delivered;
    QThread* deliveredOn = nullptr;
    QThread* renderedOn = nullptr;
    renders.start(
        &pool,
        [&](int32_t*) {
          renderedOn = QThread::currentThread();
          QImage image(4, 3, QImage::Format_RGB32);
          image.fill(Qt::red);
          return image;
        },
        [&](const QImage& image) {
          delivered = image;
          deliveredOn = QThread::currentThread();
        });
    // Runs the event loop while waiting, so a delivery posted to this thread can arrive.
    QTRY_VERIFY(!delivered.isNull());
    QCOMPARE(delivered.size(), QSize(4, 3));
    QCOMPARE(deliveredOn, QThread::currentThread());
    QVERIFY(renderedOn != QThread::currentThread());
  }

  // The owner goes while its render runs: the render is asked to stop and
  // nothing is handed to the owner that is gone.
  void ownerGoneStopsTheRender() {
    // The pool and the flags stand outside the inner block because the render still uses them
    // after the owner is gone.
    QThreadPool pool;
    std::atomic<bool> running{false};
    std::atomic<bool> sawStop{false};
    bool delivered = false;
    {
      QObject owner;
      ThumbnailRenders renders(&owner);
      renders.start(
          &pool,
          [&](int32_t* cancel) {
            running = true;
            // Ends the loop if no stop ever comes, so the test fails instead of hanging in
            // waitForDone.
            QDeadlineTimer guard(TestTime::ms(20000));
            while (!guard.hasExpired() && std::atomic_ref<int32_t>(cancel[0]).load() == 0)
              QThread::msleep(1);
            // Read again, as the loop may also have ended at the deadline.
            sawStop = std::atomic_ref<int32_t>(cancel[0]).load() != 0;
            // A real picture is returned even after the stop, so a null image cannot be the reason
            // nothing is delivered.
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            return image;
          },
          [&](const QImage&) { delivered = true; });
      // Without this wait the owner could go before the render has started.
      QTRY_VERIFY(running.load());
    }
    pool.waitForDone();
    QVERIFY(sawStop.load());
    // A delivery still queued would run here and set the flag; unflushed, the last check would
    // pass without proving anything.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
  }
};

QTEST_MAIN(FirstPageThumbnailTest)
#include "first_page_thumbnail_test.moc"
