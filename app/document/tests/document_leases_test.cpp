// The lease registry: what a lease holds, when a document counts as leased,
// and closing while jobs on other threads hold the document.

#include <QPointer>
#include <QtTest>
#include <atomic>
#include <thread>

#include "document/document_leases.h"
#include "document/pdf_document.h"

class DocumentLeasesTest : public QObject {
  Q_OBJECT

private slots:
  void leaseAfterRemovalHoldsNothing() {
    PdfDocument doc;
    registerDocument(&doc);
    removeDocument(doc.docId());
    {
      DocumentLease lease(&doc, doc.docId());
      QCOMPARE(lease.document(), nullptr);
      QVERIFY(!lease.held());
    }
    QVERIFY(!documentLeased(doc.docId()));
    QCOMPARE(acquireDocument(doc.docId()), nullptr);
  }

  // A tool's own document, never registered, is used as passed, uncounted.
  void unregisteredDocumentIsUsedAsPassed() {
    PdfDocument doc;
    DocumentLease lease(&doc, doc.docId());
    QCOMPARE(lease.document(), &doc);
    QVERIFY(!lease.held());
    QVERIFY(!documentLeased(doc.docId()));
  }

  void leasesCount_data() {
    QTest::addColumn<int>("leases");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
  }

  void leasesCount() {
    QFETCH(int, leases);
    PdfDocument doc;
    registerDocument(&doc);
    {
      std::vector<std::unique_ptr<DocumentLease>> held;
      for (int i = 0; i < leases; ++i) {
        held.push_back(std::make_unique<DocumentLease>(&doc, doc.docId()));
        QCOMPARE(held.back()->document(), &doc);
        QVERIFY(held.back()->held());
      }
      QVERIFY(documentLeased(doc.docId()));
      held.pop_back();
      QCOMPARE(documentLeased(doc.docId()), leases > 1);
    }
    QVERIFY(!documentLeased(doc.docId()));
    removeDocument(doc.docId());
  }

  void removeAndWait_data() {
    QTest::addColumn<bool>("leased");
    QTest::newRow("no lease: returns at once") << false;
    QTest::newRow("a lease: returns once it ends") << true;
  }

  void removeAndWait() {
    QFETCH(bool, leased);
    PdfDocument doc;
    registerDocument(&doc);
    std::atomic<bool> released{false};
    std::thread job;
    if (leased) {
      QVERIFY(acquireDocument(doc.docId()));
      job = std::thread([&released, id = doc.docId()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        released = true;
        releaseDocument(id);
      });
    }
    removeDocumentAndWait(doc.docId());
    QCOMPARE(released.load(), leased);
    if (job.joinable())
      job.join();
    QCOMPARE(acquireDocument(doc.docId()), nullptr);
  }

  // Jobs on eight threads lease the document over and over while the close
  // path removes it and polls from the event loop: the document is deleted
  // only after the last lease ended, and the GUI thread never blocks.
  void closeWhileEightThreadsLease() {
    auto* doc = new PdfDocument;
    const int id = doc->docId();
    registerDocument(doc);
    QPointer<PdfDocument> watch(doc);
    std::atomic<int> started{0};
    std::atomic<int> leasesTaken{0};
    std::atomic<bool> wrongDocument{false};
    std::vector<std::thread> jobs;
    for (int t = 0; t < 8; ++t)
      jobs.emplace_back([&, doc] {
        ++started;
        for (;;) {
          DocumentLease lease(doc, id);
          if (!lease.document())
            return;
          ++leasesTaken;
          // Use the document while it is held (ASan and TSan watch).
          if (lease.document()->docId() != id || lease.document()->pageCount() != 0)
            wrongDocument = true;
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      });
    QTRY_COMPARE(started.load(), 8);
    QTRY_VERIFY(leasesTaken.load() > 50);
    // A lease held here keeps the document alive across several polls.
    DocumentLease* held = new DocumentLease(doc, id);
    QVERIFY(held->held());
    deleteWhenUnleased(doc);
    QTest::qWait(60);  // a deletion would show here
    QVERIFY(watch);
    delete held;
    QTRY_VERIFY(!watch);
    for (std::thread& job : jobs)
      job.join();
    QVERIFY(!documentLeased(id));
    QVERIFY(!wrongDocument);
  }
};

QTEST_GUILESS_MAIN(DocumentLeasesTest)
#include "document_leases_test.moc"
