// Bookmark edits on the real engine: the rows they leave, saved whole and as
// an update as qpdf reads them, one undo step each, items they leave alone
// kept as stored, and failures that change nothing.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

#include "bookmarks/tests/bookmarks_document.h"
#include "bookmark_edits.h"
#include "bookmarks/document_bookmarks.h"
#include "document/edit_scope.h"
#include "document/tests/annot_files.h"
#include "document/document_leases.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"

namespace {

// Four pages (objects 4 to 7) and six bookmarks (objects 8 to 13): a page
// destination, an open parent with a named action and a script below it, a
// remote target with a structure element, and a destination that leaves x.
QByteArray outlinePdf() {
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>",
      "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R 7 0 R] /Count 4 >>",
      "<< /Type /Outlines /Count 6 /First 8 0 R /Last 13 0 R >>"};
  for (int i = 0; i < 4; ++i)
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>");
  objects += {
      "<< /Title (Intro) /Parent 3 0 R /Next 9 0 R /Dest [4 0 R /XYZ 0 300 0] >>",
      "<< /Title (Chapter) /Parent 3 0 R /Prev 8 0 R /Next 12 0 R /First 10 0 R /Last 11 0 R /Count 2 "
      "/Dest [5 0 R /Fit] >>",
      "<< /Title (Named) /Parent 9 0 R /Next 11 0 R /A << /S /Named /N /NextPage >> >>",
      "<< /Title (Script) /Parent 9 0 R /Prev 10 0 R /A << /S /JavaScript /JS (app.alert\\(1\\)) >> >>",
      "<< /Title (Remote) /Parent 3 0 R /Prev 9 0 R /Next 13 0 R "
      "/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >> /SE 14 0 R >>",
      "<< /Title (End) /Parent 3 0 R /Prev 12 0 R /Dest [7 0 R /XYZ null 100 2] >>",
      "<< /Type /StructElem /S /P >>"};
  return pdfFromObjects(objects);
}

// One outline item and a second page given directly in /Kids: a row leading
// there cannot be written, and the writer finds that only after it began.
QByteArray directPagePdf() {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>",
                         "<< /Type /Pages /Kids [5 0 R << /Type /Page /MediaBox [0 0 9 9] >>] /Count 2 >>",
                         "<< /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >>",
                         "<< /Title (a) /Parent 3 0 R /Dest [5 0 R /Fit] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>"});
}

QString objectText(KxDocument* doc, int num) {
  const KxObjPtr obj(kx_doc_object(doc, num, 0));
  return obj ? takeEngineText(kx_obj_to_string(obj.get())) : QString();
}

// What an item leads to as stored: its /Dest, /A and /SE.
QString targetText(KxDocument* doc, int num) {
  const KxObjPtr obj(kx_doc_object(doc, num, 0));
  QString out;
  for (const char* key : {"Dest", "A", "SE"}) {
    const KxObjPtr value(obj ? kx_dict_get(obj.get(), key) : nullptr);
    out += QLatin1String(key) + ' ' + (value ? takeEngineText(kx_obj_to_string(value.get())) : QString()) + '\n';
  }
  return out;
}

QStringList objectTexts(BookmarksDocument& doc, int first, int last) {
  QMutexLocker lock(&doc.engineMutex());
  QStringList out;
  for (int num = first; num <= last; ++num)
    out << objectText(doc.handle(), num);
  return out;
}

// Every field of every row as the engine reads it, zoom last.
QStringList outlineRows(BookmarksDocument& doc) {
  QMutexLocker lock(&doc.engineMutex());
  KxOutlineItem* items = nullptr;
  int count = 0;
  if (kx_doc_outline(doc.handle(), &items, &count) != KX_OK)
    return {QStringLiteral("read failed")};
  std::vector<float> zooms(size_t(count), -1);
  if (count > 0)
    kx_doc_outline_zooms(doc.handle(), zooms.data(), count);
  QStringList out;
  for (int i = 0; i < count; ++i) {
    const KxOutlineItem& row = items[i];
    out << QStringLiteral("%1 %2 page %3 (%4, %5) %6 open %7 rgb %8 %9 %10 flags %11 zoom %12")
               .arg(row.level)
               .arg(QString::fromUtf8(row.title))
               .arg(row.page)
               .arg(double(row.x), 0, 'f', 2)
               .arg(double(row.y), 0, 'f', 2)
               .arg(row.uri ? QString::fromUtf8(row.uri) : QStringLiteral("-"))
               .arg(row.open)
               .arg(double(row.r), 0, 'f', 2)
               .arg(double(row.g), 0, 'f', 2)
               .arg(double(row.b), 0, 'f', 2)
               .arg(row.flags)
               .arg(double(zooms[size_t(i)]), 0, 'f', 2);
  }
  kx_free_outline(items, count);
  return out;
}

void flattenQpdf(const QJsonArray& items, int level, QStringList& out) {
  for (const QJsonValue& value : items) {
    const QJsonObject item = value.toObject();
    const QJsonValue page = item.value("destpageposfrom1");
    out << QStringLiteral("%1 %2 %3")
               .arg(level)
               .arg(item.value("title").toString())
               .arg(page.isDouble() ? QString::number(page.toInt()) : QStringLiteral("-"));
    flattenQpdf(item.value("kids").toArray(), level + 1, out);
  }
}

// "level title page" of every item as qpdf reads the file (pages from 1, "-"
// for none), or "unreadable".
QStringList qpdfOutline(const QString& path) {
  const QByteArray json = runTool("qpdf", {"--json", "--json-key=outlines", path});
  if (json.isNull())
    return {QStringLiteral("unreadable")};
  QStringList out;
  flattenQpdf(QJsonDocument::fromJson(json).object().value("outlines").toArray(), 0, out);
  return out;
}

bool saveCopy(BookmarksDocument& doc, const QString& path, const char* options) {
  QMutexLocker lock(&doc.engineMutex());
  return kx_doc_save(doc.handle(), path.toUtf8().constData(), options) == KX_OK;
}

const QStringList kOriginal{"0 Intro 1", "0 Chapter 2", "1 Named -", "1 Script -", "0 Remote -", "0 End 4"};

}  // namespace

class BookmarksTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void fixtureReadsAsQpdfReadsIt() { QCOMPARE(qpdfOutline(fixture("outline.pdf", outlinePdf())), kOriginal); }

  // Each edit is one step under its label that leaves the pages' stamps
  // alone; the file saved whole and as an update passes qpdf's check and
  // reads back with the same rows; one undo gives back every object.
  void edits_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("reveal");
    QTest::newRow("add before the first later page")
        << "add" << QVariantList{"New", 2} << "책갈피 추가"
        << QStringList{"0 Intro 1", "0 Chapter 2", "1 Named -", "1 Script -", "0 Remote -", "0 New 3", "0 End 4"} << -1;
    QTest::newRow("add past every page goes last")
        << "add" << QVariantList{"Last", 3} << "책갈피 추가" << (QStringList(kOriginal) << "0 Last 4") << -1;
    QTest::newRow("add at a spot")
        << "addAt" << QVariantList{"Here", 1, 120.0, 1.5} << "책갈피 추가"
        << QStringList{"0 Intro 1", "0 Chapter 2", "1 Named -", "1 Script -", "0 Remote -", "0 Here 2", "0 End 4"} << 5;
    QTest::newRow("delete takes the subtree")
        << "delete" << QVariantList{1} << "책갈피 삭제" << QStringList{"0 Intro 1", "0 Remote -", "0 End 4"} << -1;
    QTest::newRow("move before the first")
        << "move" << QVariantList{5, 0, 0} << "책갈피 옮기기"
        << QStringList{"0 End 4", "0 Intro 1", "0 Chapter 2", "1 Named -", "1 Script -", "0 Remote -"} << 0;
    QTest::newRow("move after a subtree")
        << "move" << QVariantList{0, 1, 1} << "책갈피 옮기기"
        << QStringList{"0 Chapter 2", "1 Named -", "1 Script -", "0 Intro 1", "0 Remote -", "0 End 4"} << 3;
    QTest::newRow("move in as the last child")
        << "move" << QVariantList{5, 1, 2} << "책갈피 옮기기"
        << QStringList{"0 Intro 1", "0 Chapter 2", "1 Named -", "1 Script -", "1 End 4", "0 Remote -"} << 4;
    QTest::newRow("move into a leaf opens it")
        << "move" << QVariantList{4, 0, 2} << "책갈피 옮기기"
        << QStringList{"0 Intro 1", "1 Remote -", "0 Chapter 2", "1 Named -", "1 Script -", "0 End 4"} << 1;
    QTest::newRow("move a child out keeps its action")
        << "move" << QVariantList{2, 4, 1} << "책갈피 옮기기"
        << QStringList{"0 Intro 1", "0 Chapter 2", "1 Script -", "0 Remote -", "0 Named -", "0 End 4"} << 4;
    QTest::newRow("rename")
        << "rename" << QVariantList{3, "책 이름"} << "책갈피 이름 바꾸기"
        << QStringList{"0 Intro 1", "0 Chapter 2", "1 Named -", "1 책 이름 -", "0 Remote -", "0 End 4"} << -1;
    QTest::newRow("style") << "style" << QVariantList{0, QColor(255, 0, 0), true, false} << "책갈피 모양" << kOriginal
                           << -1;
    QTest::newRow("style of an invalid colour is black")
        << "style" << QVariantList{5, QColor(), false, true} << "책갈피 모양" << kOriginal << -1;
  }

  void edits() {
    QFETCH(QString, op);
    QFETCH(QVariantList, args);
    QFETCH(QString, label);
    QFETCH(QStringList, expected);
    QFETCH(int, reveal);
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("outline.pdf", outlinePdf()), {}), PdfDocument::Opened);
    const QStringList rowsBefore = outlineRows(doc);
    const QStringList objectsBefore = objectTexts(doc, 1, 14);
    const qint64 stamp = doc.pageRevision(0);
    const int revision = doc.revision();
    QSignalSpy edited(doc.bookmarks(), &DocumentBookmarks::outlineEdited);
    QSignalSpy modified(&doc, &PdfDocument::modifiedChanged);

    QVERIFY2(runEdit(doc, op, args), qPrintable(doc.lastError()));
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first().toInt(), reveal);
    QCOMPARE(historyCount(doc), 1);
    QCOMPARE(doc.undoLabel(), label);
    QVERIFY(doc.modified());
    QCOMPARE(modified.size(), 1);
    // Bookmarks are no page content: tiles, thumbnails and text stay.
    QCOMPARE(doc.pageRevision(0), stamp);
    QCOMPARE(doc.revision(), revision);
    const QStringList rowsAfter = outlineRows(doc);
    if (op == "style") {
      const int node = args.value(0).toInt();
      QVERIFY2(rowsAfter[node].endsWith(node == 0 ? "rgb 1.00 0.00 0.00 flags 2 zoom 0.00"
                                                  : "rgb 0.00 0.00 0.00 flags 1 zoom 2.00"),
               qPrintable(rowsAfter[node]));
    }

    for (const char* options : {"incremental=no", "incremental=yes"}) {
      const QString saved = m_dir->filePath(QString::fromLatin1(options).replace('=', '-') + ".pdf");
      QVERIFY2(saveCopy(doc, saved, options), options);
      QVERIFY2(qpdfChecks(saved), options);
      QCOMPARE(qpdfOutline(saved), expected);
      BookmarksDocument reread;
      QCOMPARE(reread.open(saved, {}), PdfDocument::Opened);
      QCOMPARE(outlineRows(reread), rowsAfter);
    }

    doc.undo();
    QCOMPARE(outlineRows(doc), rowsBefore);
    QCOMPARE(objectTexts(doc, 1, 14), objectsBefore);
  }

  // A new bookmark to a spot keeps the point only where it lies on the page
  // and the zoom only where it is one.
  void addAtKeepsUsableSpotsOnly_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("row");
    QTest::newRow("spot and zoom") << 120.0 << 1.5 << "page 1 (nan, 120.00) - open 0 rgb 0.00 0.00 0.00 flags 0 zoom 1.50";
    QTest::newRow("above the page, no zoom")
        << -1.0 << 0.0 << "page 1 (nan, nan) - open 0 rgb 0.00 0.00 0.00 flags 0 zoom 0.00";
    QTest::newRow("not numbers") << qQNaN() << qInf() << "page 1 (nan, nan) - open 0 rgb 0.00 0.00 0.00 flags 0 zoom 0.00";
    QTest::newRow("page top, negative zoom")
        << 0.0 << -2.0 << "page 1 (nan, 0.00) - open 0 rgb 0.00 0.00 0.00 flags 0 zoom 0.00";
  }

  void addAtKeepsUsableSpotsOnly() {
    QFETCH(double, y);
    QFETCH(double, zoom);
    QFETCH(QString, row);
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("outline.pdf", outlinePdf()), {}), PdfDocument::Opened);
    QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->addBookmarkAt("Here", 1, y, zoom); }));
    QCOMPARE(outlineRows(doc).value(5), "0 Here " + row);
  }

  // Renaming any one bookmark leaves every other item object, named
  // actions, scripts, remote targets and structure elements included, as
  // stored, in the document and in the saved update as qpdf shows it.
  void renameKeepsTheOthersAsStored_data() {
    QTest::addColumn<int>("node");
    for (int node = 0; node < 6; ++node)
      QTest::addRow("row %d", node) << node;
  }

  void renameKeepsTheOthersAsStored() {
    QFETCH(int, node);
    const QString source = fixture("outline.pdf", outlinePdf());
    BookmarksDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QStringList before = objectTexts(doc, 1, 14);
    QVERIFY2(awaitEdit(doc, [&] { return doc.bookmarks()->renameBookmark(node, "Renamed"); }),
             qPrintable(doc.lastError()));
    const QStringList after = objectTexts(doc, 1, 14);
    const int renamed = 8 + node - 1;  // list index of its object
    for (int i = 0; i < before.size(); ++i) {
      if (i == renamed)
        QCOMPARE(after[i], QString(before[i]).replace(QRegularExpression("/Title \\(\\w+\\)"), "/Title (Renamed)"));
      else
        QCOMPARE(after[i], before[i]);
    }
    const QString saved = m_dir->filePath("update.pdf");
    QVERIFY(saveCopy(doc, saved, "incremental=yes"));
    for (int num : {10, 11, 12, 14}) {
      if (num == 8 + node)
        continue;
      const QStringList show{"--show-object=" + QString::number(num)};
      QCOMPARE(runTool("qpdf", show + QStringList{saved}), runTool("qpdf", show + QStringList{source}));
    }
  }

  // Real files: a renamed bookmark in qpdf's reading of the saved file, what
  // every other item leads to as it was stored.
  void corpusRename_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("node");
    QTest::newRow("book") << "pdfjs/freeculture.pdf" << 2;
    QTest::newRow("linearized") << "qpdf/lin1.pdf" << 1;
  }

  void corpusRename() {
    QFETCH(QString, file);
    QFETCH(int, node);
    const QString path = corpusFile(file);
    BookmarksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QStringList want = qpdfOutline(path);
    QVERIFY(want.size() > node);
    std::vector<int> sources(size_t(want.size()));
    QStringList before;
    {
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_doc_outline_sources(doc.handle(), sources.data(), int(sources.size())), want.size());
      for (int num : sources)
        before << targetText(doc.handle(), num);
    }
    QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->renameBookmark(node, "책갈피 renamed"); }));
    {
      QMutexLocker lock(&doc.engineMutex());
      for (size_t i = 0; i < sources.size(); ++i)
        if (int(i) != node)
          QCOMPARE(targetText(doc.handle(), sources[i]), before[qsizetype(i)]);
    }
    QStringList parts = want[node].split(' ');
    want[node] = parts.first() + " 책갈피 renamed " + parts.last();
    for (const char* options : {"incremental=no", "incremental=yes"}) {
      const QString saved = m_dir->filePath("saved.pdf");
      QVERIFY2(saveCopy(doc, saved, options), options);
      QVERIFY2(qpdfChecks(saved), options);
      QCOMPARE(qpdfOutline(saved), want);
    }
  }

  // Bad rows and spots, a move into itself and a write that fails half way
  // (a page the writer cannot name) change neither the objects, the history
  // nor what a save writes, and say why; the outline is still rebuilt.
  void failuresChangeNothing_data() {
    QTest::addColumn<bool>("directPage");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("delete before the first") << false << "delete" << QVariantList{-1} << "bookmark";
    QTest::newRow("delete past the last") << false << "delete" << QVariantList{6} << "bookmark";
    QTest::newRow("rename past the last") << false << "rename" << QVariantList{99, "x"} << "bookmark";
    QTest::newRow("style of no row") << false << "style" << QVariantList{-3, QColor(Qt::red), false, false}
                                     << "bookmark";
    QTest::newRow("move to no row") << false << "move" << QVariantList{0, 6, 0} << "bookmark";
    QTest::newRow("move to no position") << false << "move" << QVariantList{0, 5, 3} << "bookmark";
    QTest::newRow("move onto itself") << false << "move" << QVariantList{1, 1, 1}
                                      << "책갈피를 자기 안으로 옮길 수 없습니다.";
    QTest::newRow("move into its child") << false << "move" << QVariantList{1, 3, 2}
                                         << "책갈피를 자기 안으로 옮길 수 없습니다.";
    QTest::newRow("add at no page") << false << "addAt" << QVariantList{"x", 4, 0.0, 1.0} << "page";
    QTest::newRow("add at a negative page") << false << "addAt" << QVariantList{"x", -1, 0.0, 1.0} << "page";
    QTest::newRow("write to a direct page") << true << "add" << QVariantList{"x", 1}
                                            << "not found: page is not indirect";
  }

  void failuresChangeNothing() {
    QFETCH(bool, directPage);
    QFETCH(QString, op);
    QFETCH(QVariantList, args);
    QFETCH(QString, error);
    const QString source = directPage ? fixture("direct.pdf", directPagePdf()) : fixture("outline.pdf", outlinePdf());
    BookmarksDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QStringList objects = objectTexts(doc, 1, 14);
    const QStringList rows = outlineRows(doc);
    QSignalSpy edited(doc.bookmarks(), &DocumentBookmarks::outlineEdited);
    QSignalSpy history(&doc, &PdfDocument::historyChanged);

    QVERIFY(!runEdit(doc, op, args));
    QCOMPARE(doc.lastError(), error);
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first().toInt(), -1);
    QCOMPARE(history.size(), 0);
    QCOMPARE(historyCount(doc), 0);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(objectTexts(doc, 1, 14), objects);
    QCOMPARE(outlineRows(doc), rows);
    const QString saved = m_dir->filePath("after.pdf");
    QVERIFY(saveCopy(doc, saved, "incremental=no"));
    QCOMPARE(qpdfOutline(saved), qpdfOutline(source));
  }

  // The edit runs off the calling thread: the call returns while the caller
  // still holds the engine, before the edit ends. What lands meanwhile: a
  // second edit is refused at once with the try-again text and the first
  // goes on; an undo makes the edit's row numbers stale, so it fails with
  // that text and changes nothing; a close leaves it nothing to do and
  // nothing to say; a deleted document waits for it.
  void editsRunOffTheCallingThread_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("failure");
    const QString changed = QStringLiteral("책갈피 목록이 바뀌었습니다. 다시 시도하세요.");
    QTest::newRow("nothing") << "nothing" << true << QString();
    QTest::newRow("a second edit") << "second" << true << QString();
    QTest::newRow("an undo") << "undo" << false << changed;
    QTest::newRow("a close") << "close" << false << QString();
    QTest::newRow("the document deleted") << "delete" << false << QString();
  }

  void editsRunOffTheCallingThread() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, renamed);
    QFETCH(QString, failure);
    auto doc = std::make_unique<BookmarksDocument>();
    QCOMPARE(doc->open(fixture("outline.pdf", outlinePdf()), {}), PdfDocument::Opened);
    const QStringList original = outlineRows(*doc);
    if (meanwhile == "undo")
      QVERIFY(runEdit(*doc, "style", {1, QColor(Qt::red), true, true}));
    QSignalSpy edited(doc->bookmarks(), &DocumentBookmarks::outlineEdited);
    QSignalSpy failed(doc->bookmarks(), &DocumentBookmarks::bookmarkEditFailed);
    {
      QMutexLocker hold(&doc->engineMutex());
      QVERIFY(doc->bookmarks()->renameBookmark(0, "Renamed"));
      QCOMPARE(edited.size(), 0);
      if (meanwhile == "second") {
        QVERIFY(!doc->bookmarks()->deleteBookmark(1));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.takeFirst().first().toString(), "책갈피 목록이 바뀌었습니다. 다시 시도하세요.");
      } else if (meanwhile == "undo") {
        doc->undo();
      } else if (meanwhile == "close") {
        doc->close();
      }
    }
    if (meanwhile == "delete") {
      doc.reset();
      return;
    }
    QVERIFY(edited.wait(TestTime::ms(20000)));
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first().toInt(), -1);
    QCOMPARE(failed.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty()) {
      QCOMPARE(failed.first().first().toString(), failure);
      QCOMPARE(doc->lastError(), failure);
    }
    if (meanwhile == "close") {
      QTRY_VERIFY(doc->outline()->empty());
      return;
    }
    // The undo took the style back.
    QStringList want = original;
    if (renamed)
      want[0].replace("Intro", "Renamed");
    QCOMPARE(outlineRows(*doc), want);
    QTRY_COMPARE(doc->outline()->nodes().value(0).title, renamed ? "Renamed" : "Intro");
    QCOMPARE(doc->outline()->nodes().size(), 6);
  }

  // A tab closed while an edit runs: the edit holds the document, so it
  // stays until the edit has ended, rather than its destructor waiting for
  // the edit on the GUI thread.
  void aCloseWhileAnEditRunsWaitsOffTheGuiThread() {
    auto* doc = new BookmarksDocument;
    QCOMPARE(doc->open(fixture("outline.pdf", outlinePdf()), {}), PdfDocument::Opened);
    registerDocument(doc);
    const int id = doc->docId();
    QPointer<BookmarksDocument> alive(doc);
    {
      QMutexLocker hold(&doc->engineMutex());
      QVERIFY(doc->bookmarks()->renameBookmark(0, "Renamed"));
      // The edit waits for the engine with the document leased.
      QTRY_VERIFY(documentLeased(id));
      deleteWhenUnleased(doc);
      QTest::qWait(50);  // a deletion would show here
      QVERIFY(alive);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!alive, 20000);
    QVERIFY(!documentLeased(id));
  }

  // A document closed before its queued edit begins skips the edit.
  void anEditQueuedBeforeACloseIsSkipped() {
    auto* doc = new BookmarksDocument;
    QCOMPARE(doc->open(fixture("outline.pdf", outlinePdf()), {}), PdfDocument::Opened);
    registerDocument(doc);
    const QStringList original = outlineRows(*doc);
    QSignalSpy edited(doc->bookmarks(), &DocumentBookmarks::outlineEdited);
    {
      QMutexLocker hold(&doc->engineMutex());
      removeDocument(doc->docId());
      QVERIFY(doc->bookmarks()->renameBookmark(0, "Renamed"));
      // Nothing waits for the engine: the edit ends without it.
      QVERIFY(edited.wait(TestTime::ms(20000)));
    }
    QCOMPARE(outlineRows(*doc), original);
    delete doc;
  }

  // Without a document nothing begins: false, no rebuild, lastError kept.
  void noDocumentNoEdit() {
    BookmarksDocument doc;
    QSignalSpy edited(doc.bookmarks(), &DocumentBookmarks::outlineEdited);
    QVERIFY(!doc.bookmarks()->addBookmark("x", 0));
    QVERIFY(!doc.bookmarks()->renameBookmark(0, "x"));
    QCOMPARE(edited.size(), 0);
    QCOMPARE(doc.lastError(), QString());
  }

  // Edits inside a larger step join it: one undo takes them all back.
  void editsNestInAnOpenStep() {
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("outline.pdf", outlinePdf()), {}), PdfDocument::Opened);
    const QStringList rows = outlineRows(doc);
    {
      EditScope scope(&doc, "outer");
      QVERIFY(scope.active);
      QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->renameBookmark(0, "One"); }));
      QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->deleteBookmark(5); }));
      scope.touch(0);
    }
    QCOMPARE(historyCount(doc), 1);
    QCOMPARE(outlineRows(doc).size(), 5);
    doc.undo();
    QCOMPARE(outlineRows(doc), rows);
  }

private:
  QString fixture(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir->path()), name, bytes); }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(BookmarksTest)
#include "bookmarks_edits_test.moc"
