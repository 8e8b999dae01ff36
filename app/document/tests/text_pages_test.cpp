// The text-page cache on the real engine: hits, pages dropped by edits,
// batches gathered for a reader on another thread, eviction while a reader
// still holds a page, and extraction that never waits for the engine lock.

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"
#include "tests/test_time.h"

namespace {

QString textOf(const TextPageRef& textPage) { return takeEngineText(kx_textpage_text(textPage.get())).trimmed(); }

// How many pages each request extracted, requesting pages in order on a
// thread that is not the GUI thread.
QList<int> batchesReadingInOrder(const PdfDocument& doc, int pages) {
  QList<int> batches;
  QThread* reader = QThread::create([&] {
    for (int page = 0; page < pages; ++page) {
      const int before = doc.textPages().extractions();
      if (!doc.textPages().textPage(page))
        return;
      if (const int extracted = doc.textPages().extractions() - before)
        batches.append(extracted);
    }
  });
  reader->start();
  reader->wait();
  delete reader;
  return batches;
}

}  // namespace

class TextPagesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  QString documentOf(int pages) {
    return writeFile(QDir(dir.path()), QStringLiteral("pages%1.pdf").arg(pages),
                     pdfWithPages(QList<QByteArray>(pages, "0 0 600 800")));
  }

  void openDocument(PdfDocument& doc, int pages) {
    QCOMPARE(doc.open(documentOf(pages), {}), PdfDocument::Opened);
  }

private slots:
  void aRepeatIsAHit() {
    PdfDocument doc;
    openDocument(doc, 3);
    const TextPageRef first = doc.textPages().textPage(1);
    QVERIFY(first);
    QCOMPARE(textOf(first), QStringLiteral("Page"));
    QCOMPARE(doc.textPages().textPage(1).get(), first.get());
    QCOMPARE(doc.textPages().extractions(), 1);
    QVERIFY(!doc.textPages().textPage(-1));
    QVERIFY(!doc.textPages().textPage(3));
  }

  void anEditedPageAloneIsExtractedAgain() {
    PdfDocument doc;
    openDocument(doc, 6);
    for (int page = 0; page < 6; ++page)
      QVERIFY(doc.textPages().textPage(page));
    QCOMPARE(doc.textPages().extractions(), 6);
    {
      EditScope scope(&doc, "test");
      QVERIFY(doc.appendContent(4, "BT /F1 12 Tf 72 100 Td (More) Tj ET", false));
      scope.touch(4);
    }
    for (int page = 0; page < 6; ++page)
      QVERIFY(doc.textPages().textPage(page));
    QCOMPARE(doc.textPages().extractions(), 7);
    QVERIFY(textOf(doc.textPages().textPage(4)).contains(QStringLiteral("More")));
  }

  void aReaderOnAnotherThreadGetsTheNextPagesInBatches_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("batches");
    QTest::newRow("41 pages") << 41 << QList<int>{1, 16, 1, 16, 1, 6};
    QTest::newRow("3 pages: page 1 gathers page 2 only") << 3 << QList<int>{1, 2};
  }

  void aReaderOnAnotherThreadGetsTheNextPagesInBatches() {
    QFETCH(int, pages);
    QFETCH(QList<int>, batches);
    PdfDocument doc;
    openDocument(doc, pages);
    QCOMPARE(batchesReadingInOrder(doc, pages), batches);
  }

  void theGuiThreadExtractsOnlyWhatItAsksFor() {
    PdfDocument doc;
    openDocument(doc, 8);
    for (int page = 0; page < 8; ++page) {
      QVERIFY(doc.textPages().textPage(page));
      QCOMPARE(doc.textPages().extractions(), page + 1);
    }
  }

  void theLeastRecentlyUsedPageGoesWhileItsHolderStillReadsIt() {
    PdfDocument doc;
    openDocument(doc, 25);
    const TextPageRef held = doc.textPages().textPage(0);
    for (int page = 1; page < 25; ++page)
      QVERIFY(doc.textPages().textPage(page));
    QCOMPARE(doc.textPages().extractions(), 25);
    QCOMPARE(textOf(held), QStringLiteral("Page"));
    QVERIFY(doc.textPages().textPage(1));  // still cached
    QCOMPARE(doc.textPages().extractions(), 25);
    QVERIFY(doc.textPages().textPage(0));  // evicted by page 24
    QCOMPARE(doc.textPages().extractions(), 26);
  }

  // Hover queries and renders on the GUI thread take the engine lock; a
  // background extraction must not hold it, nor wait for it.
  void extractionDoesNotWaitForTheEngineLock() {
    PdfDocument doc;
    openDocument(doc, 20);
    QMutexLocker engine(&doc.engineMutex());
    std::atomic<bool> allRead{false};
    std::unique_ptr<QThread> reader(QThread::create([&] {
      for (int page = 0; page < 20; ++page)
        if (!doc.textPages().textPage(page))
          return;
      allRead = true;
    }));
    reader->start();
    QVERIFY(reader->wait(TestTime::ms(20000)));
    QVERIFY(allRead.load());
  }

  void closingEmptiesTheCache() {
    PdfDocument doc;
    openDocument(doc, 2);
    const TextPageRef held = doc.textPages().textPage(0);
    doc.close();
    QVERIFY(!doc.textPages().textPage(0));
    QCOMPARE(textOf(held), QStringLiteral("Page"));  // text pages outlive their document
  }
};

QTEST_GUILESS_MAIN(TextPagesTest)
#include "text_pages_test.moc"
