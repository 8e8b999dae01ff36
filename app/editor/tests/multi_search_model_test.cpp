// One search through several documents on the real engine: the joined rows,
// choosing a row, the documents list, options handed to every document, and
// documents closed while they are searched.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "editor/multi_search_model.h"
#include "models/search_model.h"
#include "tests/test_time.h"
#include "models/tests/text_fixture.h"

namespace {

// Opens small generated PDFs as real documents, joins their search models in one MultiSearchModel
// and checks its rows, current row and signals. Hits arrive through the event loop, so a test
// starts a search, waits until it ends and then reads rows. For "alpha" rows 0 and 1 belong to the
// first document and rows 2 to 4 to the third. The fixture owns the documents and the model only
// points at them, so destroying one stands for closing it.
constexpr int kSearchTimeoutMs = 120000;

QVariantList listOf(const QList<EditorDocument*>& documents) {
  QVariantList list;
  for (EditorDocument* document : documents)
    list << QVariant::fromValue(document);
  return list;
}

}  // namespace

class MultiSearchModelTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // Declared after the directory and so destroyed before it: the documents are gone when their
  // files are removed.
  std::vector<std::unique_ptr<EditorDocument>> docs;

  // Three documents with 2, 0 and 3 hits of "alpha".
  QList<EditorDocument*> openThree() {
    // Each inner list is a document and each string a page. The last document has one hit on page
    // 0, two on page 1 and none on page 2.
    const QList<QList<QByteArray>> contents{
        {"alpha one", "two alpha"}, {"nothing here"}, {"alpha", "alpha and alpha", "end"}};
    QList<EditorDocument*> opened;
    for (qsizetype i = 0; i < contents.size(); ++i) {
      // The names repeat in every test, and the title check relies on "doc2.pdf" being the third
      // document.
      const QString path = writeFile(QDir(dir.path()), QStringLiteral("doc%1.pdf").arg(i), pdfWithPageTexts(contents[i]));
      auto doc = std::make_unique<EditorDocument>();
      // An empty list tells the caller that opening failed; documents opened before that stay in
      // docs until cleanup.
      if (doc->open(path, {}) != PdfDocument::Opened)
        return {};
      opened << doc.get();
      docs.push_back(std::move(doc));
    }
    return opened;
  }

  static bool waitForEnd(const MultiSearchModel& model) {
    // qWaitFor keeps the event loop running, which lets the workers' results in. It gives false if
    // the time runs out first.
    return QTest::qWaitFor([&] { return !model.searching(); }, TestTime::ms(kSearchTimeoutMs));
  }

private slots:
  // Runs after each test function and each data row, when the test's local model is already
  // destroyed.
  void cleanup() { docs.clear(); }

  void rowsOfEveryDocumentInOrder() {
    const QList<EditorDocument*> three = openThree();
    QCOMPARE(three.size(), 3);
    MultiSearchModel model;
    // The tester watches the model's signals through the whole test and reports an inconsistent
    // insert, removal or reset as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDocuments(listOf(three));
    QSignalSpy count(&model, &MultiSearchModel::countChanged);
    QSignalSpy query(&model, &MultiSearchModel::queryChanged);
    model.start(QStringLiteral("alpha"), false, false, false, true);
    // The search counts as running as soon as start returns; otherwise the wait below could end
    // before any hit had arrived.
    QVERIFY(model.searching());
    QVERIFY(waitForEnd(model));
    QVERIFY(!count.isEmpty());
    // The query is announced once, not with every batch of rows.
    QCOMPARE(query.size(), 1);
    // The same text again replaces the hits, so the count is 5 and not 10, and the unchanged query
    // is not announced.
    model.start(QStringLiteral("alpha"), false, false, false, true);
    QVERIFY(waitForEnd(model));
    QCOMPARE(query.size(), 1);
    QCOMPARE(model.count(), 5);
    QCOMPARE(model.rowCount(), 5);
    // Only documents with hits are counted: three are set, but the middle one has none.
    QCOMPARE(model.documentCount(), 2);
    QCOMPARE(model.query(), QStringLiteral("alpha"));

    // The first document takes rows 0 and 1 and the second takes none, so row 2 is hit 0 of the
    // document at index 2.
    const QModelIndex third = model.index(2);
    QCOMPARE(third.data(MultiSearchModel::DocumentRole).value<EditorDocument*>(), three[2]);
    QCOMPARE(third.data(MultiSearchModel::DocIndexRole).toInt(), 2);
    QCOMPARE(third.data(MultiSearchModel::DocTitleRole).toString(), QStringLiteral("doc2.pdf"));
    QCOMPARE(third.data(MultiSearchModel::HitIndexRole).toInt(), 0);
    QCOMPARE(third.data(MultiSearchModel::PageRole).toInt(), 0);
    QCOMPARE(third.data(MultiSearchModel::ContextRole).toString(), QStringLiteral("alpha"));
    QCOMPARE(model.index(1).data(MultiSearchModel::PageRole).toInt(), 1);
    // In "two alpha" the match starts after the four characters of "two ".
    QCOMPARE(model.index(1).data(MultiSearchModel::MatchStartRole).toInt(), 4);
    QCOMPARE(model.index(1).data(MultiSearchModel::MatchLengthRole).toInt(), 5);
    QCOMPARE(model.index(4).data(MultiSearchModel::ContextRole).toString(), QStringLiteral("alpha and alpha"));
    QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());

    QCOMPARE(model.documentAt(0), three[0]);
    QCOMPARE(model.documentAt(4), three[2]);
    QCOMPARE(model.documentAt(5), nullptr);
    QCOMPARE(model.documentAt(-1), nullptr);
    // Qt::UserRole is 256, so the first role is 257 and the eighth 264. Plain numbers make a
    // reordered enum fail here.
    QCOMPARE(model.roleNames().value(257), QByteArray("document"));
    QCOMPARE(model.roleNames().value(264), QByteArray("hitIndex"));
  }

  void choosingARowActivatesItsDocument() {
    const QList<EditorDocument*> three = openThree();
    MultiSearchModel model;
    model.setDocuments(listOf(three));
    model.start(QStringLiteral("alpha"), false, false, false, true);
    QVERIFY(waitForEnd(model));
    QSignalSpy activated(&model, &MultiSearchModel::activated);
    QSignalSpy current(&model, &MultiSearchModel::currentChanged);

    // Row 4 less the two rows before the third document is that document's hit 2.
    model.setCurrentIndex(4);
    QCOMPARE(model.currentIndex(), 4);
    QCOMPARE(three[2]->searchModel()->currentIndex(), 2);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].value<QObject*>(), three[2]);
    QCOMPARE(activated[0][1].toInt(), 2);

    // Row 4 is the last, so next wraps round to row 0.
    model.next();
    QCOMPARE(model.currentIndex(), 0);
    QCOMPARE(activated.last()[0].value<QObject*>(), three[0]);
    QCOMPARE(activated.last()[1].toInt(), 0);

    // The same row again still announces itself.
    model.setCurrentIndex(0);
    QCOMPARE(current.size(), 3);
    QCOMPARE(activated.size(), 3);

    model.clear();
    QCOMPARE(model.currentIndex(), -1);
    QCOMPARE(model.count(), 0);
    // With no rows there is nothing to wrap to, and the current row stays at -1.
    model.previous();
    QCOMPARE(model.currentIndex(), -1);
  }

  // One document searched again while a row is current: the current row
  // stays on its hit as that document's rows go and come back, and is
  // announced only when it moves.
  void currentRowKeepsItsHit_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("changed");
    // The changed document closes, else it is searched again.
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<int>("rowsAfter");
    // Row 3 is the third document's hit 1. It slides to row 1 when the first document's two rows
    // go, and returns to 3 when they come back.
    QTest::newRow("rows come back before it") << 3 << 0 << false << 3 << true << 5;
    QTest::newRow("rows come back after it") << 1 << 2 << false << 1 << false << 5;
    // The current row is lost as the rows go, before the spy is cleared, so the returning hits
    // have no move to announce.
    QTest::newRow("its own document searched again") << 1 << 0 << false << -1 << false << 5;
    QTest::newRow("no current row") << -1 << 0 << false << -1 << false << 5;
    QTest::newRow("rows before it closed") << 3 << 0 << true << 1 << true << 3;
    // The index stays 1, but a close announces the current row even when its number is unchanged.
    // Three of the five rows go.
    QTest::newRow("rows after it closed") << 1 << 2 << true << 1 << true << 2;
    QTest::newRow("its own document closed") << 1 << 0 << true << -1 << true << 3;
    QTest::newRow("no current row, one closed") << -1 << 0 << true << -1 << true << 3;
  }

  // Rows of another document going (a new search of it, or its closing)
  // leave the current row on its hit; its own going ends it.
  void currentRowKeepsItsHit() {
    QFETCH(int, current);
    QFETCH(int, changed);
    QFETCH(bool, closes);
    QFETCH(int, expected);
    QFETCH(bool, moves);
    QFETCH(int, rowsAfter);
    const QList<EditorDocument*> three = openThree();
    MultiSearchModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDocuments(listOf(three));
    model.start(QStringLiteral("alpha"), false, false, false, true);
    QVERIFY(waitForEnd(model));
    if (current >= 0)
      model.setCurrentIndex(current);
    // With no current row, row 0 stands in so that the reads below have a valid index; the values
    // are then not compared.
    const QModelIndex before = model.index(std::max(current, 0));
    // Document and hit are read now because a plain QModelIndex does not follow rows that move.
    const auto document = before.data(MultiSearchModel::DocumentRole).value<EditorDocument*>();
    const int hit = before.data(MultiSearchModel::HitIndexRole).toInt();
    QSignalSpy changes(&model, &MultiSearchModel::currentChanged);
    if (closes) {
      // Destroys the document on the spot. There is no wait here, so its rows must be gone by the
      // time erase returns.
      docs.erase(docs.begin() + changed);
    } else {
      // The document's rows go at once; its hits come back from its worker.
      three[changed]->searchModel()->start(QStringLiteral("alpha"));
      // Drops the signals sent while the rows went, leaving only those sent as the hits come back.
      changes.clear();
      QVERIFY(waitForEnd(model));
    }
    QCOMPARE(model.count(), rowsAfter);
    QCOMPARE(model.currentIndex(), expected);
    // A new search says so once per batch of rows before it (the worker
    // may hand them over a page at a time); a close always does.
    QCOMPARE(!changes.isEmpty(), moves);
    if (expected >= 0) {
      QCOMPARE(model.index(expected).data(MultiSearchModel::DocumentRole).value<EditorDocument*>(), document);
      QCOMPARE(model.index(expected).data(MultiSearchModel::HitIndexRole).toInt(), hit);
    }
  }

  void previousFromNoneSelectsTheLast() {
    const QList<EditorDocument*> three = openThree();
    MultiSearchModel model;
    model.setDocuments(listOf(three));
    model.start(QStringLiteral("alpha"), false, false, false, true);
    QVERIFY(waitForEnd(model));
    // Finishing a search does not choose a row by itself.
    QCOMPARE(model.currentIndex(), -1);
    model.previous();
    QCOMPARE(model.currentIndex(), 4);
    model.previous();
    QCOMPARE(model.currentIndex(), 3);
  }

  void documentsList() {
    const QList<EditorDocument*> three = openThree();
    MultiSearchModel model;
    // A number and an object that is no document are left out of the list. The object is parented
    // to the test, which deletes it.
    model.setDocuments(listOf(three) << QVariant(5) << QVariant::fromValue(new QObject(this)));
    QCOMPARE(model.documents(), listOf(three));
    model.start(QStringLiteral("alpha"), false, false, false, true);
    QVERIFY(waitForEnd(model));

    QSignalSpy documents(&model, &MultiSearchModel::documentsChanged);
    QSignalSpy count(&model, &MultiSearchModel::countChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Setting the same documents in the same order must be silent, so views keep their rows and
    // position.
    model.setDocuments(listOf(three));
    QCOMPARE(documents.size() + count.size() + reset.size(), 0);

    // No new search is started: the hits already found are listed in the new order. The third
    // document now has rows 0 to 2, so the first begins at row 3.
    model.setDocuments(listOf({three[2], three[1], three[0]}));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.index(0).data(MultiSearchModel::DocIndexRole).toInt(), 0);
    QCOMPARE(model.index(0).data(MultiSearchModel::DocumentRole).value<EditorDocument*>(), three[2]);
    QCOMPARE(model.index(3).data(MultiSearchModel::DocumentRole).value<EditorDocument*>(), three[0]);
  }

  void startHandsTheOptionsToEveryDocument() {
    const QList<EditorDocument*> three = openThree();
    MultiSearchModel model;
    model.setDocuments(listOf(three));
    QSignalSpy options(three[1]->searchModel(), &SearchModel::optionsChanged);
    model.start(QStringLiteral("ALPHA"), true, true, false, false);
    // Checked before any waiting: start has handed over the query and options by the time it
    // returns, also to the document without hits.
    for (EditorDocument* doc : three) {
      QVERIFY(!doc->searchModel()->highlightAll());
      QVERIFY(doc->searchModel()->matchCase());
      QVERIFY(doc->searchModel()->wholeWord());
      QVERIFY(!doc->searchModel()->regex());
      QCOMPARE(doc->searchModel()->query(), QStringLiteral("ALPHA"));
    }
    QCOMPARE(options.size(), 3);
    QVERIFY(waitForEnd(model));
    // The pages hold "alpha" in lower case only, so matching case leaves "ALPHA" without hits.
    QCOMPARE(model.count(), 0);
  }

  void aDestroyedDocumentTakesItsRows() {
    QList<EditorDocument*> documents = openThree();
    // A long document still being searched when it goes.
    auto freeculture = std::make_unique<EditorDocument>();
    QCOMPARE(freeculture->open(corpusFile(QStringLiteral("pdfjs/freeculture.pdf")), {}), PdfDocument::Opened);
    // Placed second, so the third small document is now documents[3], which the last check uses.
    documents.insert(1, freeculture.get());
    MultiSearchModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDocuments(listOf(documents));
    model.start(QStringLiteral("the"), false, false, false, true);
    QVERIFY(QTest::qWaitFor([&] { return freeculture->searchModel()->count() > 0; }, TestTime::ms(kSearchTimeoutMs)));
    // Makes sure that the document goes during its search; had the search ended, the test would
    // not cover that case.
    QVERIFY(freeculture->searchModel()->searching());
    QSignalSpy count(&model, &MultiSearchModel::countChanged);
    freeculture.reset();
    QVERIFY(!count.isEmpty());
    QCOMPARE(model.documents().size(), 3);
    // The destroyed document must no longer count as searching, or this wait would run into its
    // time limit.
    QVERIFY(waitForEnd(model));

    model.start(QStringLiteral("alpha"), false, false, false, true);
    QVERIFY(waitForEnd(model));
    QCOMPARE(model.count(), 5);
    docs.erase(docs.begin());
    QCOMPARE(model.count(), 3);
    QCOMPARE(model.documents().size(), 2);
    // The first document's two rows are gone and the next document has no hits, so row 0 belongs
    // to the last one.
    QCOMPARE(model.index(0).data(MultiSearchModel::DocumentRole).value<EditorDocument*>(), documents[3]);
  }
};

QTEST_MAIN(MultiSearchModelTest)
#include "multi_search_model_test.moc"
