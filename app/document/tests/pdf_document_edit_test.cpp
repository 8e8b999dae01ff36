// The document object's identity, page layout, stamps and the publication of
// edits: signal order, scopes that fail or nest, edits from other threads,
// undo, the modified mark, and content appended to a page.

#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "document/document_leases.h"
#include "document/document_page_labels.h"
#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"
#include "signal_log.h"

namespace {

// The signals of the document and its labels as a receiver connected after
// construction sees them: the labels' pageLabelsChanged is emitted from
// inside historyChanged, through the connection the labels made when the
// document made them, which runs before later ones.
const QStringList kCommitWithoutPages{"pagesChanged", "modifiedChanged", "pageLabelsChanged", "historyChanged",
                                      "annotationsChanged", "listsStale"};

qint64 largestStamp(const PdfDocument& doc) {
  qint64 largest = 0;
  for (int i = 0; i < doc.pageCount(); ++i)
    largest = qMax(largest, doc.pageRevision(i));
  return largest;
}

QList<qint64> stamps(const PdfDocument& doc) {
  QList<qint64> list;
  for (int i = 0; i < doc.pageCount(); ++i)
    list.append(doc.pageRevision(i));
  return list;
}

int contentStreamCount(PdfDocument& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr pageDict(kx_doc_page_obj(doc.handle(), page));
  const KxObjPtr contents(kx_dict_get(pageDict.get(), "Contents"));
  return kx_obj_is_array(contents.get()) ? kx_array_len(contents.get()) : 1;
}

}  // namespace

class PdfDocumentEditTest : public QObject {
  Q_OBJECT

private slots:
  // First, before any other document of this process exists.
  void idsCountFromOne() {
    PdfDocument first;
    auto second = std::make_unique<PdfDocument>();
    QCOMPARE(first.docId(), 1);
    QCOMPARE(second->docId(), 2);
    second.reset();
    PdfDocument third;
    QCOMPARE(third.docId(), 3);  // never reused
  }

  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void pageBoxesFallBackWhenUnusable_data() {
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("narrow") << QByteArray("0 0 0.5 800") << QSizeF(595, 842);
    QTest::newRow("flat") << QByteArray("0 0 800 0.5") << QSizeF(595, 842);
    QTest::newRow("one point") << QByteArray("0 0 1 1") << QSizeF(1, 1);
    QTest::newRow("letter, offset") << QByteArray("10 20 622 812") << QSizeF(612, 792);
  }

  void pageBoxesFallBackWhenUnusable() {
    QFETCH(QByteArray, mediaBox);
    QFETCH(QSizeF, size);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({mediaBox, "0 0 300 400"}), {}), PdfDocument::Opened);
    QCOMPARE(doc.pageSize(0), size);
    QCOMPARE(doc.pageSize(1), QSizeF(300, 400));
    QCOMPARE(doc.pageSizes(), QList<QSizeF>({size, QSizeF(300, 400)}));
    // Outside the layout: the fallback size and no stamp.
    QCOMPARE(doc.pageSize(2), QSizeF(595, 842));
    QCOMPARE(doc.pageRevision(2), qint64(0));
    QCOMPARE(doc.pageRevision(-1), qint64(0));
  }

  void pageTransformMapsDisplayToPageSpace() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"10 20 622 812"}), {}), PdfDocument::Opened);
    const KxMatrix m = doc.pageTransform(0);
    QCOMPARE(QList<float>({m.a, m.b, m.c, m.d, m.e, m.f}), QList<float>({1, 0, 0, -1, 10, 812}));
    const KxMatrix outside = PdfDocument().pageTransform(0);
    QCOMPARE(QList<float>({outside.a, outside.d, outside.e, outside.f}), QList<float>({1, 1, 0, 0}));
  }

  void overprintPreviewRestamps() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842"}), {}), PdfDocument::Opened);
    const qint64 earlier = largestStamp(doc);
    SignalLog log({&doc, doc.labels()});
    doc.setOverprintPreview(true);
    QCOMPARE(log.names, QStringList({"pagesChanged", "overprintPreviewChanged"}));
    QVERIFY(doc.pageRevision(0) > earlier && doc.pageRevision(1) > earlier);
    QVERIFY(!doc.modified());
    log.clear();
    doc.setOverprintPreview(true);
    QVERIFY(log.names.isEmpty());
  }

  void engineStatus_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("success leaves the message") << false;
    QTest::newRow("failure gives the engine's reason") << true;
  }

  void engineStatus() {
    QFETCH(bool, fails);
    KxRect box{};
    const int status = kx_doc_page_bounds(nullptr, fails ? 0 : -1, fails ? &box : nullptr);
    QString message = "before";
    QCOMPARE(engineStatusOk(fails ? status : KX_OK, &message), !fails);
    QCOMPARE(message, fails ? QString::fromUtf8(kx_last_error()) : QStringLiteral("before"));
    QVERIFY(!fails || message.startsWith("invalid argument"));
  }

  void wholeDocumentChange() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842", "0 0 595 842"}), {}), PdfDocument::Opened);
    PdfDocument other;  // stamps are unique across documents
    QCOMPARE(other.open(fixture({"0 0 595 842"}), {}), PdfDocument::Opened);
    const qint64 earlier = qMax(largestStamp(doc), largestStamp(other));
    const int revision = doc.revision();
    SignalLog log({&doc, doc.labels()});
    QVERIFY(doc.setMetadata({{"title", "X"}}));
    QCOMPARE(log.names, kCommitWithoutPages);
    QCOMPARE(doc.revision(), revision + 1);
    for (int i = 0; i < doc.pageCount(); ++i)
      QVERIFY(doc.pageRevision(i) > earlier);
    QVERIFY(doc.modified());
    QVERIFY(doc.canUndo());
    QCOMPARE(doc.undoLabel(), QStringLiteral("문서 정보 변경"));

    log.clear();
    const qint64 beforeUndo = largestStamp(doc);
    doc.undo();
    // Any step may have switched a layer: the layer rows are read again.
    QCOMPARE(log.names, QStringList({"layoutChanged"}) + kCommitWithoutPages + QStringList({"undoneOrRedone"}));
    QVERIFY(!doc.canUndo());
    QVERIFY(doc.canRedo());
    QCOMPARE(doc.undoLabel(), QString());  // empty though a redo step exists
    QVERIFY(stamps(doc).first() > beforeUndo);
    QCOMPARE(doc.metadata().value("title").toString(), QString());

    log.clear();
    doc.undo();  // nothing to undo: nothing happens
    QVERIFY(log.names.isEmpty());
  }

  // The position counts the steps undo can still revert: edits add one,
  // undo takes one, and a document without an engine handle has none.
  void undoPositionFollowsTheHistory() {
    PdfDocument closed;
    QCOMPARE(closed.undoPosition(), 0);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842"}), {}), PdfDocument::Opened);
    QCOMPARE(doc.undoPosition(), 0);
    QVERIFY(doc.setMetadata({{"title", "X"}}));
    QVERIFY(doc.setMetadata({{"title", "Y"}}));
    QCOMPARE(doc.undoPosition(), 2);
    doc.undo();
    QCOMPARE(doc.undoPosition(), 1);
    doc.redo();
    QCOMPARE(doc.undoPosition(), 2);
    doc.close();
    QCOMPARE(doc.undoPosition(), 0);
  }

  // An edit that fails leaves no step behind, and a document that is not a
  // PDF reports no position even when its engine document was edited.
  void undoPositionIgnoresFailedEditsAndOtherKinds() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842"}), {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "one"}}));
    {
      EditScope scope(&doc, "failed");
      QVERIFY(doc.setMetadata({{"title", "two"}}));
      scope.failed = true;
    }
    QCOMPARE(doc.undoPosition(), 1);

    KxDocument* opened = nullptr;
    const QString path = fixture({"0 0 595 842"});
    QCOMPARE(kx_open(path.toUtf8().constData(), nullptr, &opened), KX_OK);
    PdfDocument other;
    QCOMPARE(other.adoptDocument(opened, false, path, {}), PdfDocument::Opened);
    {
      QMutexLocker lock(&other.engineMutex());
      QCOMPARE(kx_doc_set_metadata(other.handle(), "Title", "X"), KX_OK);
    }
    QCOMPARE(other.undoPosition(), 0);
  }

  // Undo and a new edit bring the position back where it was; only the
  // serial tells the document changed. Another object starts anew.
  void historySerialTellsAnUndoneAndRedoneHistoryApart() {
    PdfDocument doc;
    const QString path = fixture({"0 0 595 842"});
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QVERIFY(doc.setMetadata({{"title", "applied"}}));
    const int position = doc.undoPosition();
    const int serial = doc.historySerial();
    doc.undo();
    QVERIFY(doc.setMetadata({{"title", "the user's"}}));
    QCOMPARE(doc.undoPosition(), position);
    QCOMPARE(doc.historySerial(), serial + 2);
    QVERIFY(doc.save());

    PdfDocument reopened;
    QCOMPARE(reopened.open(path, {}), PdfDocument::Opened);
    QCOMPARE(reopened.historySerial(), 0);
    QCOMPARE(doc.metaObject()->property(doc.metaObject()->indexOfProperty("historySerial")).notifySignal(),
             QMetaMethod::fromSignal(&PdfDocument::historyChanged));
  }

  // A step named by the serial it landed with is in effect, undone and
  // redone with the history, gone once a new step replaces it or the file is
  // read anew; a serial that named no step is no step.
  void stepStateFollowsTheHistory() {
    PdfDocument doc;
    const QString path = fixture({"0 0 595 842"});
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QCOMPARE(doc.stepState(doc.historySerial()), -1);
    QVERIFY(doc.setMetadata({{"title", "first"}}));
    const int first = doc.historySerial();
    QVERIFY(doc.setMetadata({{"title", "second"}}));
    const int second = doc.historySerial();
    QCOMPARE(doc.stepState(first), 1);
    QCOMPARE(doc.stepState(second), 1);
    doc.undo();
    QCOMPARE(doc.stepState(first), 1);
    QCOMPARE(doc.stepState(second), 0);
    QCOMPARE(doc.stepState(doc.historySerial()), -1);
    doc.redo();
    QCOMPARE(doc.stepState(second), 1);
    doc.undo();
    doc.undo();
    QCOMPARE(doc.stepState(first), 0);
    QVERIFY(doc.setMetadata({{"title", "instead"}}));
    const int instead = doc.historySerial();
    QCOMPARE(doc.stepState(first), -1);
    QCOMPARE(doc.stepState(second), -1);
    QCOMPARE(doc.stepState(instead), 1);
    QVERIFY(doc.reload(fixture({"0 0 595 842"})));
    QCOMPARE(doc.stepState(instead), -1);
    doc.close();
    QCOMPARE(doc.stepState(instead), -1);
  }

  // The mark follows the history back to the state last saved (or opened)
  // and away from it; modifiedChanged comes with every change of it. A
  // recovery copy is never the saved file, and an edit made after undoing
  // below the saved state cuts that state out of the history for good.
  void modifiedFollowsTheSavedState_data() {
    QTest::addColumn<QString>("start");  // "open", "recovered", or "adopted" with two steps made before
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("marks");  // after each step: M modified, - not
    QTest::newRow("edit, undo") << "open" << QStringList{"edit", "undo"} << "M-";
    QTest::newRow("two edits undone") << "open" << QStringList{"edit", "edit", "undo", "undo"} << "MMM-";
    QTest::newRow("edit, save, edit, undo")
        << "open" << QStringList{"edit", "save", "edit", "undo", "redo", "undo"} << "M-M-M-";
    QTest::newRow("redo past the saved state") << "open" << QStringList{"edit", "undo", "redo", "undo"} << "M-M-";
    QTest::newRow("undo below the saved state, redo back")
        << "adopted" << QStringList{"undo", "undo", "redo", "redo"} << "MMM-";
    QTest::newRow("edit after undoing below the saved state")
        << "adopted" << QStringList{"undo", "edit", "undo", "redo", "save", "edit"} << "MMMM-M";
    QTest::newRow("recovery copy") << "recovered" << QStringList{"edit", "undo"} << "MM";
  }

  void modifiedFollowsTheSavedState() {
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QString, marks);
    QCOMPARE(marks.size(), steps.size());
    const QString path = fixture({"0 0 595 842"});
    PdfDocument doc;
    if (start == "open") {
      QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    } else if (start == "recovered") {
      QCOMPARE(doc.openRecovered(fixture({"0 0 595 842"}), path, {}), PdfDocument::Opened);
    } else {
      KxDocument* opened = nullptr;
      QCOMPARE(kx_open(path.toUtf8().constData(), nullptr, &opened), KX_OK);
      QCOMPARE(kx_doc_set_metadata(opened, "Title", "first"), KX_OK);
      QCOMPARE(kx_doc_set_metadata(opened, "Title", "second"), KX_OK);
      QCOMPARE(doc.adoptDocument(opened, true, path, {}), PdfDocument::Opened);
      QCOMPARE(doc.undoPosition(), 2);
    }
    QCOMPARE(doc.modified(), start == "recovered");
    QSignalSpy changed(&doc, &PdfDocument::modifiedChanged);
    int edits = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
      const QString& step = steps[i];
      const int position = doc.undoPosition();
      const bool before = doc.modified();
      changed.clear();
      if (step == "edit") {
        QVERIFY(doc.setMetadata({{"title", QStringLiteral("edit %1").arg(++edits)}}));
      } else if (step == "undo") {
        doc.undo();
      } else if (step == "redo") {
        doc.redo();
      } else if (step == "save") {
        QVERIFY(doc.save());
      } else {
        QFAIL(qPrintable("no step " + step));
      }
      if (step != "save")
        QVERIFY2(doc.undoPosition() != position, qPrintable(step));
      const bool modified = marks[i] == QLatin1Char('M');
      QVERIFY2(doc.modified() == modified, qPrintable(QStringLiteral("after step %1, %2").arg(i + 1).arg(step)));
      if (modified != before)
        QVERIFY2(!changed.isEmpty(), qPrintable(step));
    }
  }

  void pageEditRestampsOnlyItsPage() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842", "0 0 595 842", "0 0 595 842"}), {}),
             PdfDocument::Opened);
    const QList<qint64> before = stamps(doc);
    const qint64 earlier = largestStamp(doc);
    SignalLog log({&doc, doc.labels()});
    QSignalSpy pages(&doc, &PdfDocument::pagesChanged);
    {
      EditScope scope(&doc, "stamp");
      QVERIFY(scope.active);
      QVERIFY(doc.appendContent(3, "0 0 10 10 re f", false));
      scope.touch(3);
      scope.touch(3);
    }
    QCOMPARE(log.names, kCommitWithoutPages);
    QCOMPARE(pages.first().first().value<QList<int>>(), QList<int>({3}));
    const QList<qint64> after = stamps(doc);
    QCOMPARE(after.mid(0, 3), before.mid(0, 3));
    QVERIFY(after[3] > earlier);
    QCOMPARE(doc.undoLabel(), QStringLiteral("stamp"));
  }

  // An edit that fails is reverted and publishes nothing.
  void failedScope() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842"}), {}), PdfDocument::Opened);
    const QList<qint64> before = stamps(doc);
    const int revision = doc.revision();
    SignalLog log({&doc, doc.labels()});
    {
      EditScope scope(&doc, "fails");
      QVERIFY(doc.appendContent(1, "0 0 10 10 re f", false));
      scope.touch(1);
      scope.failed = true;
    }
    QVERIFY(log.names.isEmpty());
    QCOMPARE(stamps(doc), before);
    QCOMPARE(doc.revision(), revision);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(contentStreamCount(doc, 1), 1);
  }

  void scopeWithoutDocument() {
    PdfDocument doc;
    SignalLog log({&doc, doc.labels()});
    {
      EditScope scope(&doc, "nothing");
      QVERIFY(!scope.active);
    }
    QVERIFY(log.names.isEmpty());
    QVERIFY(!doc.setMetadata({{"title", "X"}}));
    QVERIFY(!doc.appendContent(0, "q Q", true));
  }

  // Only the outermost scope opens, commits or reverts the engine operation:
  // an inner failure reverts the outer work too, and later edits are steps
  // of their own rather than left inside a half-closed operation.
  void nestedScopes_data() {
    QTest::addColumn<bool>("innerFails");
    QTest::addColumn<bool>("outerFails");
    QTest::addColumn<bool>("committed");
    QTest::newRow("both succeed") << false << false << true;
    QTest::newRow("inner fails") << true << false << false;
    QTest::newRow("outer fails") << false << true << false;
  }

  void nestedScopes() {
    QFETCH(bool, innerFails);
    QFETCH(bool, outerFails);
    QFETCH(bool, committed);
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842"}), {}), PdfDocument::Opened);
    SignalLog log({&doc, doc.labels()});
    QSignalSpy pages(&doc, &PdfDocument::pagesChanged);
    {
      EditScope outer(&doc, "outer");
      QVERIFY(doc.appendContent(0, "0 0 10 10 re f", false));
      outer.touch(0);
      {
        EditScope inner(&doc, "inner");
        QVERIFY(inner.active);
        QVERIFY(doc.appendContent(1, "0 0 20 20 re f", false));
        inner.touch(1);
        inner.failed = innerFails;
      }
      QVERIFY(doc.setMetadata({{"author", "A"}}));  // a nested scope of its own
      outer.failed = outerFails;
    }
    QCOMPARE(pages.count(), committed ? 1 : 0);
    QCOMPARE(doc.canUndo(), committed);
    QCOMPARE(contentStreamCount(doc, 0), committed ? 2 : 1);
    QCOMPARE(contentStreamCount(doc, 1), committed ? 2 : 1);
    QCOMPARE(doc.metadata().value("author").toString(), committed ? QStringLiteral("A") : QString());
    if (committed) {
      // One step under the outermost label; the inner pages are published
      // with the outer one.
      QCOMPARE(doc.undoLabel(), QStringLiteral("outer"));
      QCOMPARE(pages.first().first().value<QList<int>>(), QList<int>({0, 1}));
    }

    QVERIFY(doc.setMetadata({{"title", "later"}}));
    QCOMPARE(doc.undoLabel(), QStringLiteral("문서 정보 변경"));
    doc.undo();
    QCOMPARE(doc.metadata().value("title").toString(), QString());
    QCOMPARE(doc.canUndo(), committed);
  }

  // A job edits through a lease on a pool thread; the document's signals
  // reach the GUI thread's receivers there.
  void editOnAnotherThreadPublishesOnTheDocumentsThread() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842"}), {}), PdfDocument::Opened);
    registerDocument(&doc);
    SignalLog log({&doc, doc.labels()});
    bool written = false;
    QThreadPool pool;  // its threads end with it, before the test's objects
    pool.start([&doc, &written, id = doc.docId()] {
      DocumentLease lease(&doc, id);
      if (lease.document())
        written = lease.document()->setMetadata({{"title", "from a job"}});
    });
    pool.waitForDone();
    QVERIFY(written);
    QVERIFY(doc.modified());  // the state changed at once
    QTRY_COMPARE(log.names, kCommitWithoutPages);
    for (QThread* thread : std::as_const(log.threads))
      QCOMPARE(thread, QThread::currentThread());
    removeDocument(doc.docId());
  }

  // The content a page had before its first wrapped addition is enclosed
  // once, however many additions follow.
  void appendContentWrapsOnce() {
    PdfDocument doc;
    QCOMPARE(doc.open(fixture({"0 0 595 842"}), {}), PdfDocument::Opened);
    {
      EditScope scope(&doc, "append");
      QVERIFY(doc.appendContent(0, "1 0 0 rg 0 0 10 10 re f", true));
      QVERIFY(doc.appendContent(0, "0 0 1 rg 20 20 10 10 re f", true));
      scope.touch(0);
    }
    // q, the old content, Q, and the two additions.
    QCOMPARE(contentStreamCount(doc, 0), 5);
    QMutexLocker lock(&doc.engineMutex());
    const KxObjPtr pageDict(kx_doc_page_obj(doc.handle(), 0));
    const KxObjPtr marker(kx_dict_get(pageDict.get(), "KestrelWrapped"));
    QVERIFY(kx_obj_is_bool(marker.get()));
    lock.unlock();
    QVERIFY(!doc.appendContent(1, "q Q", true));
    QVERIFY(!doc.appendContent(-1, "q Q", true));
  }

private:
  QString fixture(const QList<QByteArray>& boxes) {
    static int serial = 0;
    return writeFile(QDir(m_dir->path()), QStringLiteral("f%1.pdf").arg(++serial), pdfWithPages(boxes));
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PdfDocumentEditTest)
#include "pdf_document_edit_test.moc"
