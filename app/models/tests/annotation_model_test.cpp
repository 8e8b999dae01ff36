// The comment list on the real engine: when it collects (once per burst of
// changes, only while shown, never for a document that is no PDF), which
// annotations become rows, the threads with their depths, the filters and
// the author and type lists; fixtures written as objects and corpus files.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <functional>

#include "models/tests/listed_document.h"
#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "models/annotation_model.h"
#include "tests/test_time.h"

namespace {

QByteArray text(const QByteArray& extra) {
  return "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] " + extra + " >>";
}

// Object 5 a highlight by Kim with a reply by lee (6) and Park's reply to
// that (7); 8 a link, 9 a text field's widget, 10 the highlight's pop-up;
// 11 a note by Ahn that Ahn accepted (12); 13 a square by Kim.
QByteArray threadFixture() {
  return annotatedPdf(
      {"<< /Type /Annot /Subtype /Highlight /Rect [20 20 120 40] /QuadPoints [20 40 120 40 20 20 120 20] "
       "/T (Kim) /Contents (look) /C [1 1 0] /Popup 10 0 R >>",
       text("/IRT 5 0 R /T (lee) /Contents (agreed) /CreationDate (D:20240101000000Z)"),
       text("/IRT 6 0 R /T (Park) /Contents (thanks) /CreationDate (D:20240102000000Z)"),
       "<< /Type /Annot /Subtype /Link /Rect [150 150 200 200] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [150 50 200 100] >>",
       "<< /Type /Annot /Subtype /Popup /Rect [200 200 280 260] /Parent 5 0 R >>",
       text("/T (Ahn) /Contents (note)"),
       text("/IRT 11 0 R /T (Ahn) /State /Accepted /StateModel /Review /M (D:20240103000000Z)"),
       "<< /Type /Annot /Subtype /Square /Rect [50 250 100 300] /T (Kim) >>"},
      "5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R");
}

QList<int> replyDepths(const QVariantList& replies) {
  QList<int> depths;
  for (const QVariant& reply : replies)
    depths.append(reply.toMap().value("depth").toInt());
  return depths;
}

QList<int> rowIds(const AnnotationModel& model) {
  QList<int> ids;
  for (int row = 0; row < model.rowCount(); ++row)
    ids.append(model.data(model.index(row), AnnotationModel::AnnotIdRole).toInt());
  return ids;
}

// The changes of rowsChangeInPlace.
enum Change { ReviewState, Reply, Contents, Deletion, DeletionUndone, AuthorFilter, TypeFilter, FilterCleared };

}  // namespace

class AnnotationModelTest : public QObject {
  Q_OBJECT

  QString fixture(const QByteArray& bytes) {
    static int n = 0;
    return writeFile(QDir(m_dir->path()), QStringLiteral("f%1.pdf").arg(++n), bytes);
  }

  // Shows the model and waits for the collection that starts.
  static bool collect(AnnotationModel* model) {
    QSignalSpy loading(model, &AnnotationModel::loadingChanged);
    model->setActive(true);
    return loading.wait(TestTime::ms(5000)) && (model->loading() ? loading.wait(TestTime::ms(5000)) : true) &&
           !model->loading();
  }

  // Makes the edit and waits for the collection it starts.
  static bool rebuiltAfter(AnnotationModel* model, const std::function<bool()>& edit) {
    QSignalSpy loading(model, &AnnotationModel::loadingChanged);
    if (!edit())
      return false;
    return QTest::qWaitFor([&] { return loading.size() >= 2 && !model->loading(); }, TestTime::ms(5000));
  }

  // The model's row signals as text: "remove 1-2", "insert 0-0",
  // "change 2 contents", "reset".
  static QStringList rowSignals(AnnotationModel* model, const std::function<void()>& action) {
    QStringList log;
    const QHash<int, QByteArray> names = model->roleNames();
    const QList<QMetaObject::Connection> connections{
        QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) {
                           log << QStringLiteral("remove %1-%2").arg(first).arg(last);
                         }),
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) {
                           log << QStringLiteral("insert %1-%2").arg(first).arg(last);
                         }),
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                           QStringList changed;
                           for (int role : roles)
                             changed << QString::fromLatin1(names.value(role));
                           log << QStringLiteral("change %1-%2 %3").arg(from.row()).arg(to.row()).arg(changed.join(','));
                         }),
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { log << QStringLiteral("reset"); })};
    action();
    for (const QMetaObject::Connection& connection : connections)
      QObject::disconnect(connection);
    return log;
  }

  std::unique_ptr<QTemporaryDir> m_dir;

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // Top-level comments become rows, in page order; links, pop-ups and
  // widgets never; replies only inside their thread, a reply's reply at
  // depth 1; a state reply gives its annotation's state.
  void rowsAndThreads() {
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(collect(model));
    QCOMPARE(rowIds(*model), QList<int>({5, 11, 13}));
    QCOMPARE(model->property("count").toInt(), 3);
    QCOMPARE(model->property("totalCount").toInt(), 3);
    const QModelIndex first = model->index(0);
    QCOMPARE(model->data(first, AnnotationModel::PageRole).toInt(), 0);
    QCOMPARE(model->data(first, AnnotationModel::TypeRole).toString(), QStringLiteral("highlight"));
    QCOMPARE(model->data(first, AnnotationModel::LabelRole).toString(), QStringLiteral("형광펜"));
    QCOMPARE(model->data(first, AnnotationModel::ContentsRole).toString(), QStringLiteral("look"));
    QCOMPARE(model->data(first, AnnotationModel::AuthorRole).toString(), QStringLiteral("Kim"));
    QCOMPARE(model->data(first, AnnotationModel::AnnotColorRole).value<QColor>(), QColor(255, 255, 0));
    QCOMPARE(model->data(first, AnnotationModel::ReviewStateRole).toString(), QStringLiteral("none"));
    const QVariantList replies = model->data(first, AnnotationModel::RepliesRole).toList();
    QCOMPARE(replies.size(), 2);
    QCOMPARE(replies[0].toMap().value("id").toInt(), 6);
    QCOMPARE(replies[0].toMap().value("contents").toString(), QStringLiteral("agreed"));
    QCOMPARE(replies[1].toMap().value("author").toString(), QStringLiteral("Park"));
    QCOMPARE(replyDepths(replies), QList<int>({0, 1}));
    QCOMPARE(model->data(model->index(1), AnnotationModel::ReviewStateRole).toString(), QStringLiteral("accepted"));
    QCOMPARE(model->data(model->index(1), AnnotationModel::RepliesRole).toList(), QVariantList());
    QVERIFY(!model->data(model->index(1), AnnotationModel::DateRole).toDateTime().isValid());
    // Outside the rows and the roles nothing is answered.
    QVERIFY(!model->data(model->index(3), AnnotationModel::PageRole).isValid());
    QVERIFY(!model->data(first, AnnotationModel::DateRole + 1).isValid());
    QVERIFY(!model->data(QModelIndex(), AnnotationModel::PageRole).isValid());
    QCOMPARE(model->rowCount(first), 0);
  }

  // A change reaches the rows as the removals, insertions and changed roles
  // of the rows it touched, never as a reset, so the panel keeps the other
  // cards (and those of changed rows) as they are. Rows 5, 11, 13.
  void rowsChangeInPlace_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("a review state") << int(ReviewState) << QStringList{"change 1-1 reviewState"} << QList<int>{5, 11, 13};
    QTest::newRow("a reply") << int(Reply) << QStringList{"change 2-2 replies"} << QList<int>{5, 11, 13};
    QTest::newRow("a text, with its date") << int(Contents) << QStringList{"change 2-2 contents,date"} << QList<int>{5, 11, 13};
    QTest::newRow("a deletion") << int(Deletion) << QStringList{"remove 1-1"} << QList<int>{5, 13};
    QTest::newRow("a deletion undone") << int(DeletionUndone) << QStringList{"insert 1-1"} << QList<int>{5, 11, 13};
    QTest::newRow("an author who replied") << int(AuthorFilter) << QStringList{"remove 1-2"} << QList<int>{5};
    QTest::newRow("a type, rows apart") << int(TypeFilter) << QStringList{"remove 2-2", "remove 0-0"} << QList<int>{11};
    QTest::newRow("a filter cleared") << int(FilterCleared) << QStringList{"insert 1-2"} << QList<int>{5, 11, 13};
  }

  void rowsChangeInPlace() {
    QFETCH(int, change);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, ids);
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(collect(model));
    if (change == DeletionUndone)
      QVERIFY(rebuiltAfter(model, [&] { return doc.annots()->deleteAnnot(0, 11); }));
    if (change == FilterCleared)
      model->setFilterAuthor(QStringLiteral("Park"));
    const auto edited = [&](const std::function<bool()>& edit) { QVERIFY(rebuiltAfter(model, edit)); };
    const QStringList log = rowSignals(model, [&] {
      switch (Change(change)) {
      case ReviewState:
        return edited([&] { return doc.annots()->setReviewState(0, 11, 2); });
      case Reply:
        return edited([&] { return doc.annots()->addReply(0, 13, QStringLiteral("yes")) > 0; });
      case Contents:
        return edited([&] { return doc.annots()->setAnnotProperty(0, 13, "contents", QStringLiteral("new")); });
      case Deletion:
        return edited([&] { return doc.annots()->deleteAnnot(0, 11); });
      case DeletionUndone:
        return edited([&] { return doc.undo(), true; });
      case AuthorFilter:
        return model->setFilterAuthor(QStringLiteral("Park"));
      case TypeFilter:
        return model->setFilterType(QStringLiteral("note"));
      case FilterCleared:
        return model->setFilterAuthor(QString());
      }
    });
    QCOMPARE(log, expected);
    QCOMPARE(rowIds(*model), ids);
  }

  void roleNames() {
    ListedDocument doc;
    QCOMPARE(doc.annotationModel()->roleNames(),
             (QHash<int, QByteArray>{{257, "page"},
                                     {258, "annotId"},
                                     {259, "type"},
                                     {260, "label"},
                                     {261, "contents"},
                                     {262, "author"},
                                     {263, "annotColor"},
                                     {264, "reviewState"},
                                     {265, "replies"},
                                     {266, "date"}}));
  }

  // A thread 20 replies deep keeps the replies of depths 0 to 16.
  void deepThreadIsCut_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("listed");
    QTest::newRow("17 deep: whole") << 17 << 17;
    QTest::newRow("18 deep: cut") << 18 << 17;
    QTest::newRow("20 deep: cut") << 20 << 17;
  }

  void deepThreadIsCut() {
    QFETCH(int, depth);
    QFETCH(int, listed);
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(pdfWithReplies(depth, true)), {}), PdfDocument::Opened);
    QVERIFY(collect(doc.annotationModel()));
    QCOMPARE(doc.annotationModel()->rowCount(), 1);
    const QVariantList replies = doc.annotationModel()->entries().value(0).replies;
    QList<int> expected;
    for (int d = 0; d < listed; ++d)
      expected.append(d);
    QCOMPARE(replyDepths(replies), expected);
  }

  void filters_data() {
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("none") << "" << "" << "" << QList<int>{5, 11, 13};
    QTest::newRow("an author of two threads") << "Kim" << "" << "" << QList<int>{5, 13};
    QTest::newRow("an author who only replied keeps those threads") << "Park" << "" << "" << QList<int>{5};
    QTest::newRow("authors compare with case") << "kim" << "" << "" << QList<int>{};
    QTest::newRow("type") << "" << "square" << "" << QList<int>{13};
    QTest::newRow("accepted notes") << "" << "note" << "accepted" << QList<int>{11};
    QTest::newRow("accepted highlights") << "" << "highlight" << "accepted" << QList<int>{};
    QTest::newRow("all three") << "Ahn" << "note" << "accepted" << QList<int>{11};
  }

  void filters() {
    QFETCH(QString, author);
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QList<int>, ids);
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QVERIFY(collect(model));
    QSignalSpy filterChanged(model, &AnnotationModel::filterChanged);
    QSignalSpy countChanged(model, &AnnotationModel::countChanged);
    model->setProperty("filterAuthor", author);
    model->setProperty("filterType", type);
    model->setProperty("filterStatus", status);
    QCOMPARE(rowIds(*model), ids);
    const int changes = int(!author.isEmpty()) + int(!type.isEmpty()) + int(!status.isEmpty());
    QCOMPARE(filterChanged.size(), changes);
    QCOMPARE(countChanged.size(), changes);
    // The lists and the total do not follow the filters.
    QCOMPARE(model->totalCount(), 3);
    QCOMPARE(model->authors(), QStringList({"Ahn", "Kim", "lee", "Park"}));
    QCOMPARE(model->types(), QStringList({"highlight", "note", "square"}));
  }

  // Real files: the types in the order first seen, widgets and pop-ups left
  // out.
  void corpusFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("rows");
    QTest::newRow("form with shapes") << "pdf-lib/with_annots.pdf"
                                      << QStringList{"freetext", "circle", "line", "ink"} << 6;
    QTest::newRow("markups with a pop-up") << "pdfminer/contrib/issue-1082-annotations.pdf"
                                           << QStringList{"strikeout", "stamp", "highlight", "note"} << 4;
  }

  void corpusFiles() {
    QFETCH(QString, path);
    QFETCH(QStringList, types);
    QFETCH(int, rows);
    ListedDocument doc;
    QCOMPARE(doc.open(corpusFile(path), {}), PdfDocument::Opened);
    QVERIFY(collect(doc.annotationModel()));
    QCOMPARE(doc.annotationModel()->types(), types);
    QCOMPARE(doc.annotationModel()->rowCount(), rows);
  }

  // A burst of changes while shown is collected once, after the last; while
  // hidden nothing is collected, and showing it collects at once.
  void oneCollectionPerBurst() {
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QSignalSpy loading(model, &AnnotationModel::loadingChanged);
    for (int i = 0; i < 3; ++i)
      QVERIFY(doc.annots()->setAnnotProperty(0, 13, "contents", QStringLiteral("hidden %1").arg(i)));
    QTest::qWait(AnnotationModel::kRebuildDelay * 2);
    QCOMPARE(loading.size(), 0);
    QVERIFY(collect(model));
    QCOMPARE(loading.size(), 2);
    QCOMPARE(model->data(model->index(2), AnnotationModel::ContentsRole).toString(), QStringLiteral("hidden 2"));

    loading.clear();
    QVERIFY(doc.annots()->addReply(0, 13, QStringLiteral("one")) > 0);
    QVERIFY(doc.annots()->addReply(0, 13, QStringLiteral("two")) > 0);
    model->requestRebuild();
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QTest::qWait(AnnotationModel::kRebuildDelay * 2);
    QCOMPARE(loading.size(), 2);
    const QVariantList replies = model->entries().value(2).replies;
    QCOMPARE(replyDepths(replies), QList<int>({0, 0}));
    QCOMPARE(replies.value(1).toMap().value("author").toString(), authorName());
    QVERIFY(model->authors().contains(authorName()));
  }

  // Shown while out of date, the model is loading at once, before the
  // collection starts: no panel says "no comments" before the first list.
  void loadingFromActivation() {
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QSignalSpy loading(model, &AnnotationModel::loadingChanged);
    model->setActive(true);
    QVERIFY(model->loading());
    QCOMPARE(model->count(), 0);
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QVERIFY(!model->loading());
    QCOMPARE(loading.size(), 2);
    QCOMPARE(model->count(), 3);
  }

  // No document, a document without comments, and one that is no PDF.
  void nothingToCollect() {
    ListedDocument closed;
    QSignalSpy closedLoading(closed.annotationModel(), &AnnotationModel::loadingChanged);
    closed.annotationModel()->setActive(true);
    QTest::qWait(50);  // a collection would show here
    QCOMPARE(closedLoading.size(), 0);

    ListedDocument plain;
    QCOMPARE(plain.open(fixture(pdfWithPages({"0 0 200 200"})), {}), PdfDocument::Opened);
    QVERIFY(collect(plain.annotationModel()));
    QCOMPARE(plain.annotationModel()->count(), 0);
    QCOMPARE(plain.annotationModel()->totalCount(), 0);

    // An engine document adopted as built from pictures.
    KxDocument* engineDoc = nullptr;
    QCOMPARE(kx_open(fixture(threadFixture()).toUtf8().constData(), nullptr, &engineDoc), KX_OK);
    ListedDocument pictures;
    pictures.adoptDocument(engineDoc, false, m_dir->filePath("pictures.pdf"), {});
    QVERIFY(!pictures.isPdf());
    QSignalSpy loading(pictures.annotationModel(), &AnnotationModel::loadingChanged);
    pictures.annotationModel()->setActive(true);
    pictures.annotationModel()->requestRebuild();
    QTest::qWait(AnnotationModel::kRebuildDelay * 2);
    QCOMPARE(loading.size(), 0);
    QVERIFY(!pictures.annotationModel()->loading());
  }

  // Drafts outlast rebuilds and are told apart by page, thread and reply
  // (ids repeat across pages); a draft whose reply or thread is deleted
  // goes with the next rebuild, an empty draft is still an open field.
  void draftsOutlastRebuilds() {
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QVERIFY(collect(model));
    model->setDraft(0, 5, 0, QStringLiteral("  hi  "));
    model->setDraft(0, 5, 6, QStringLiteral("agreed, mostly"));
    model->setDraft(0, 11, 0, QString());
    model->setDraft(1, 5, 0, QStringLiteral("other page"));
    QCOMPARE(model->draft(0, 5, 0), QStringLiteral("  hi  "));
    QCOMPARE(model->draft(1, 5, 0), QStringLiteral("other page"));
    QVERIFY(model->hasDraft(0, 11, 0));
    QVERIFY(!model->hasDraft(0, 13, 0));

    QSignalSpy loading(model, &AnnotationModel::loadingChanged);
    QVERIFY(doc.annots()->deleteAnnot(0, 6));
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QCOMPARE(model->draft(0, 5, 0), QStringLiteral("  hi  "));
    QVERIFY(model->hasDraft(0, 11, 0));
    // Reply 6 is gone, and the fixture has no page 1.
    QVERIFY(!model->hasDraft(0, 5, 6));
    QVERIFY(!model->hasDraft(1, 5, 0));
    model->dropDraft(0, 5, 0);
    QVERIFY(!model->hasDraft(0, 5, 0));
    QCOMPARE(model->draft(0, 5, 0), QString());
  }

  // A language chosen while the program runs names the types in the next
  // collection.
  void labelsFollowTheLanguage() {
    ListedDocument doc;
    QCOMPARE(doc.open(fixture(threadFixture()), {}), PdfDocument::Opened);
    AnnotationModel* model = doc.annotationModel();
    QVERIFY(collect(model));
    QCOMPARE(model->entries().value(0).label, QStringLiteral("형광펜"));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/kestrel_en.qm")));
    QCoreApplication::installTranslator(&english);
    QSignalSpy loading(model, &AnnotationModel::loadingChanged);
    model->requestRebuild();
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QVERIFY(loading.wait(TestTime::ms(5000)));
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(model->entries().value(0).label, QStringLiteral("Highlighter"));
    QCOMPARE(model->entries().value(2).label, QStringLiteral("Rectangle"));
  }

  // Closing a document while it is collected waits for the collection.
  void destroyedWhileCollecting() {
    auto doc = std::make_unique<ListedDocument>();
    QCOMPARE(doc->open(fixture(pdfWithReplies(16, true)), {}), PdfDocument::Opened);
    doc->annotationModel()->setActive(true);
    QTest::qWait(1);  // one turn of the event loop: the collection's zero timer fires
    doc.reset();
  }
};

QTEST_MAIN(AnnotationModelTest)
#include "annotation_model_test.moc"
