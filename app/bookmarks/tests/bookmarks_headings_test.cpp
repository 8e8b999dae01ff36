// Bookmarks made from headings on the real engine: which lines are headings
// (size over the body text, bold numbered lines, lengths, sentences, running
// heads), their levels by size written closed as mutool reads the saved
// file, where each leads (qpdf's /XYZ top), an outline kept or replaced and
// the replacement undone in one step, and the pool job that finds them off
// the GUI thread.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "bookmarks/tests/bookmarks_document.h"
#include "bookmark_edits.h"
#include "bookmarks/document_bookmarks.h"
#include "document/tests/annot_files.h"
#include "document/page_tool_job.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"

namespace {

// One line of text: its size, whether it is set in Helvetica-Bold, the
// baseline's height from the page's foot, and whether it runs upwards.
struct Line {
  double size = 10;
  bool bold = false;
  double baseline = 0;
  QByteArray text;
  bool sideways = false;
};

QByteArray pdfString(const QByteArray& text) {
  QByteArray escaped = text;
  escaped.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
  return '(' + escaped + ')';
}

// Ten lines of 10 pt body text from the baseline given down, 18 pt apart:
// what sets the body size.
QList<Line> body(double from = 600) {
  QList<Line> lines;
  for (int i = 0; i < 10; ++i)
    lines.append({10, false, from - 18 * i, "Plain running text of the page, set in the size of the body"});
  return lines;
}

// Pages 612 x 792 (the crop box given, or none), Helvetica as /F1 and
// Helvetica-Bold as /F2; with an outline of two items ("Old one", "Old two")
// when asked.
QByteArray headingsPdf(const QList<QList<Line>>& pages, bool withOutline = false, const QByteArray& cropBox = {}) {
  QList<QByteArray> objects{{}, {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"};
  QByteArray kids;
  QList<int> pageObjects;
  for (const QList<Line>& lines : pages) {
    QByteArray ops;
    for (const Line& line : lines)
      ops += "BT /F" + QByteArray(line.bold ? "2 " : "1 ") + QByteArray::number(line.size) + " Tf " +
             (line.sideways ? "0 1 -1 0 580 " : "1 0 0 1 40 ") + QByteArray::number(line.baseline) + " Tm " +
             pdfString(line.text) + " Tj ET\n";
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " +
                   (cropBox.isEmpty() ? QByteArray() : "/CropBox [" + cropBox + "] ") + "/Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>");
    pageObjects.append(int(objects.size()));
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
  if (withOutline) {
    const QByteArray root = QByteArray::number(objects.size() + 1);
    const QByteArray one = QByteArray::number(objects.size() + 2);
    const QByteArray two = QByteArray::number(objects.size() + 3);
    const QByteArray page = QByteArray::number(pageObjects.first());
    objects.append("<< /Type /Outlines /First " + one + " 0 R /Last " + two + " 0 R /Count 2 >>");
    objects.append("<< /Title (Old one) /Parent " + root + " 0 R /Next " + two + " 0 R /Dest [" + page +
                   " 0 R /Fit] >>");
    objects.append("<< /Title (Old two) /Parent " + root + " 0 R /Prev " + one + " 0 R /Dest [" + page +
                   " 0 R /XYZ null 300 null] >>");
    catalog += " /Outlines " + root + " 0 R";
  }
  objects[0] = catalog + " >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

// The lines given over the body text on one page.
QByteArray pageWith(const QList<Line>& lines) { return headingsPdf({body() + lines}); }

QStringList headingTexts(const QList<DocumentBookmarks::Heading>& headings) {
  QStringList out;
  for (const DocumentBookmarks::Heading& heading : headings)
    out << heading.text;
  return out;
}

// "depth closed/open/leaf title" of every item as mutool shows the file
// (depth from 0), or "unreadable".
QStringList mutoolOutline(const QString& path) {
  const QByteArray out = runTool(QStringLiteral("mutool"), {"show", path, "outline"});
  if (out.isNull())
    return {QStringLiteral("unreadable")};
  QStringList rows;
  for (const QByteArray& line : out.split('\n')) {
    if (line.isEmpty())
      continue;
    const QList<QByteArray> cells = line.split('"');
    const QByteArray marks = cells.value(0);
    const char state = marks.isEmpty() ? '?' : marks.at(0);
    rows << QStringLiteral("%1 %2 %3")
                .arg(marks.count('\t') - 1)
                .arg(state == '+' ? "closed" : state == '-' ? "open" : "leaf")
                .arg(QString::fromUtf8(cells.value(1)));
  }
  return rows;
}

void collectDests(const QJsonArray& items, QList<QJsonArray>& out) {
  for (const QJsonValue& value : items) {
    out.append(value.toObject().value("dest").toArray());
    collectDests(value.toObject().value("kids").toArray(), out);
  }
}

// Every item's /Dest as qpdf reads the file, in document order.
QList<QJsonArray> qpdfDests(const QString& path) {
  const QByteArray json = runTool("qpdf", {"--json", "--json-key=outlines", path});
  QList<QJsonArray> out;
  collectDests(QJsonDocument::fromJson(json).object().value("outlines").toArray(), out);
  return out;
}

QStringList rowTitles(BookmarksDocument& doc) {
  QMutexLocker lock(&doc.engineMutex());
  KxOutlineItem* items = nullptr;
  int count = 0;
  if (kx_doc_outline(doc.handle(), &items, &count) != KX_OK)
    return {QStringLiteral("read failed")};
  QStringList out;
  for (int i = 0; i < count; ++i)
    out << QStringLiteral("%1 %2 page %3").arg(items[i].level).arg(QString::fromUtf8(items[i].title)).arg(items[i].page);
  kx_free_outline(items, count);
  return out;
}

bool saveCopy(BookmarksDocument& doc, const QString& path) {
  QMutexLocker lock(&doc.engineMutex());
  return kx_doc_save(doc.handle(), path.toUtf8().constData(), "incremental=no") == KX_OK;
}

// autoBookmarks and the end of the edit it began; its answer.
int autoBookmarksDone(BookmarksDocument& doc, bool replace) {
  int count = 0;
  const bool began = awaitEdit(doc, [&] { return (count = doc.bookmarks()->autoBookmarks(replace)) > 0; });
  return began ? count : 0;
}

}  // namespace

class AutoBookmarksTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // One candidate line over 10 pt body text: found as a heading or not.
  void whichLinesAreHeadings_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("heading");
    QTest::newRow("bold numbered at body size") << 10.0 << true << QByteArray("1. Intro") << true;
    QTest::newRow("numbered at body size, not bold") << 10.0 << false << QByteArray("1. Intro") << false;
    QTest::newRow("bold unnumbered at body size") << 10.0 << true << QByteArray("Intro") << false;
    QTest::newRow("bold dotted number") << 10.0 << true << QByteArray("2.1.3 Scope of work") << true;
    QTest::newRow("bold number and bracket") << 10.0 << true << QByteArray("4) Terms") << true;
    QTest::newRow("bold chapter in capitals") << 10.0 << true << QByteArray("CHAPTER 12") << true;
    QTest::newRow("bold small roman numeral") << 10.0 << true << QByteArray("iv. Methods") << true;
    QTest::newRow("under 1.18 times the body") << 11.7 << false << QByteArray("Large enough?") << false;
    QTest::newRow("over 1.18 times the body") << 11.9 << false << QByteArray("Large enough") << true;
    QTest::newRow("large sentence") << 16.0 << false << QByteArray("This is a large sentence.") << false;
    QTest::newRow("large numbered sentence") << 16.0 << false << QByteArray("3. It ends with a stop.") << true;
    QTest::newRow("2 characters") << 14.0 << false << QByteArray("AB") << true;
    QTest::newRow("1 character") << 14.0 << false << QByteArray("A") << false;
    QTest::newRow("70 characters") << 14.0 << false << QByteArray("W" + QByteArray(68, 'i') + "d") << true;
    QTest::newRow("71 characters") << 14.0 << false << QByteArray("W" + QByteArray(69, 'i') + "d") << false;
  }

  void whichLinesAreHeadings() {
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(QByteArray, text);
    QFETCH(bool, heading);
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("one.pdf", pageWith({{size, bold, 700, text}})), {}), PdfDocument::Opened);
    const QStringList found = headingTexts(doc.bookmarks()->findHeadings({}));
    QCOMPARE(found, heading ? QStringList{QString::fromLatin1(text)} : QStringList());
  }

  // A large line written sideways is no heading; white space inside a
  // heading is made single.
  void sidewaysAndSpacedLines() {
    const QByteArray pdf = pageWith({{16, false, 700, "Spaced    out   title"}, {16, false, 200, "Sideways title", true}});
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("spaced.pdf", pdf), {}), PdfDocument::Opened);
    QCOMPARE(headingTexts(doc.bookmarks()->findHeadings({})), QStringList{"Spaced out title"});
  }

  // Heading sizes give levels, the largest level 1, the next level 2, all
  // smaller level 3; a level below nothing moves up. Written closed, as
  // mutool reads the saved file.
  void levelsBySize_data() {
    QTest::addColumn<QList<double>>("sizes");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QStringList>("outline");
    QTest::newRow("four sizes") << QList<double>{20, 16, 14, 12} << QList<int>{1, 2, 3, 3}
                                << QStringList{"0 closed H0", "1 closed H1", "2 leaf H2", "2 leaf H3"};
    QTest::newRow("small first, then under a top one")
        << QList<double>{12, 20, 16, 12, 20, 12} << QList<int>{3, 1, 2, 3, 1, 3}
        << QStringList{"0 leaf H0", "0 closed H1", "1 closed H2", "2 leaf H3", "0 closed H4", "1 leaf H5"};
    QTest::newRow("sizes rounded to whole points")
        << QList<double>{18.4, 17.6, 12} << QList<int>{1, 1, 2}
        << QStringList{"0 leaf H0", "0 closed H1", "1 leaf H2"};
  }

  void levelsBySize() {
    QFETCH(QList<double>, sizes);
    QFETCH(QList<int>, levels);
    QFETCH(QStringList, outline);
    QList<Line> lines = body(400);
    for (qsizetype i = 0; i < sizes.size(); ++i)
      lines.append({sizes[i], false, 760 - 50.0 * double(i % 6), "H" + QByteArray::number(i)});
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("levels.pdf", headingsPdf({lines})), {}), PdfDocument::Opened);
    const QList<DocumentBookmarks::Heading> headings = doc.bookmarks()->findHeadings({});
    QList<int> found;
    for (const DocumentBookmarks::Heading& heading : headings)
      found << heading.level;
    QCOMPARE(found, levels);

    QCOMPARE(autoBookmarksDone(doc, false), int(sizes.size()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("목차 자동 만들기"));
    QCOMPARE(historyCount(doc), 1);
    const QString saved = m_dir->filePath("levels-saved.pdf");
    QVERIFY(saveCopy(doc, saved));
    QVERIFY(qpdfChecks(saved));
    QCOMPARE(mutoolOutline(saved), outline);
  }

  // A text that is a candidate on 3 pages is a running head and dropped
  // everywhere; on 2 pages it stays; a numbered one stays on any number.
  void runningHeads_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kept");
    QTest::newRow("on 3 pages") << 3 << false << QByteArray("Annual Report") << 0;
    QTest::newRow("on 2 pages") << 2 << false << QByteArray("Annual Report") << 2;
    QTest::newRow("numbered on 3 pages") << 3 << true << QByteArray("1. Summary") << 3;
  }

  void runningHeads() {
    QFETCH(int, pages);
    QFETCH(bool, bold);
    QFETCH(QByteArray, head);
    QFETCH(int, kept);
    QList<QList<Line>> content;
    for (int page = 0; page < pages; ++page)
      content.append(body() + QList<Line>{{bold ? 10.0 : 14.0, bold, 760, head},
                                          {18, false, 700, "Section " + QByteArray::number(page + 1)}});
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("heads.pdf", headingsPdf(content)), {}), PdfDocument::Opened);
    const QStringList found = headingTexts(doc.bookmarks()->findHeadings({}));
    QCOMPARE(found.count(QString::fromLatin1(head)), kept);
    QCOMPARE(found.size(), pages + kept);
  }

  // Each bookmark leads to its page with the heading 6 points below the
  // top of the view (the /XYZ top in the page's own space, so a crop box
  // that starts higher counts); a heading nearer the top leads to the top.
  void destinationsSitAboveTheHeading_data() {
    QTest::addColumn<QByteArray>("cropBox");
    QTest::addColumn<double>("viewTop");  // user-space height of the shown top
    QTest::newRow("media box") << QByteArray() << 792.0;
    QTest::newRow("crop box 60 below the top") << QByteArray("0 40 612 732") << 732.0;
  }

  void destinationsSitAboveTheHeading() {
    QFETCH(QByteArray, cropBox);
    QFETCH(double, viewTop);
    // Baselines from the page's foot; the third just under the view's top.
    const QList<double> baselines{650, 400, viewTop - 17};
    QList<QList<Line>> pages;
    for (int i = 0; i < 3; ++i)
      pages.append(body() + QList<Line>{{20, false, baselines[i], "Heading " + QByteArray::number(i + 1)}});
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("dest.pdf", headingsPdf(pages, false, cropBox)), {}), PdfDocument::Opened);
    const QList<DocumentBookmarks::Heading> headings = doc.bookmarks()->findHeadings({});
    QCOMPARE(headingTexts(headings), (QStringList{"Heading 1", "Heading 2", "Heading 3"}));
    // The line's top lies between half and all of the 20 pt size above its
    // baseline, in the shown page (y down from the view's top).
    for (int i = 0; i < 3; ++i) {
      const double baseline = viewTop - baselines[i];
      QVERIFY2(headings[i].top >= baseline - 20 && headings[i].top <= baseline - 10,
               qPrintable(QString::number(headings[i].top)));
    }
    QVERIFY(headings[2].top < 6);
    QCOMPARE(autoBookmarksDone(doc, false), 3);
    const QString saved = m_dir->filePath("dest-saved.pdf");
    QVERIFY(saveCopy(doc, saved));
    QVERIFY(qpdfChecks(saved));
    const QList<QJsonArray> dests = qpdfDests(saved);
    QCOMPARE(dests.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QJsonArray dest = dests[i];
      QCOMPARE(dest.size(), 5);
      QCOMPARE(dest[1].toString(), QStringLiteral("/XYZ"));
      QVERIFY(dest[2].isNull());
      QVERIFY(dest[4].isNull());
      const double want = i < 2 ? viewTop - (double(headings[i].top) - 6) : viewTop;
      QVERIFY2(std::abs(dest[3].toDouble() - want) <= 0.5,
               qPrintable(QStringLiteral("%1 for %2").arg(dest[3].toDouble()).arg(want)));
    }
    QCOMPARE(mutoolOutline(saved), (QStringList{"0 leaf Heading 1", "0 leaf Heading 2", "0 leaf Heading 3"}));
  }

  // An outline is kept without replacing ("이미 목차가 있습니다.", no step),
  // replaced when asked, and one undo brings the old one back.
  void existingOutline() {
    const QString path = fixture("old.pdf",
                                   headingsPdf({body() + QList<Line>{{20, false, 700, "New heading"}}}, true));
    BookmarksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QStringList old{"0 Old one page 0", "0 Old two page 0"};
    QCOMPARE(rowTitles(doc), old);

    QSignalSpy failed(doc.bookmarks(), &DocumentBookmarks::bookmarkEditFailed);
    QVERIFY(!awaitEdit(doc, [&] { return doc.bookmarks()->autoBookmarks(false) > 0; }));
    QCOMPARE(doc.lastError(), QStringLiteral("이미 목차가 있습니다."));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("이미 목차가 있습니다."));
    QCOMPARE(historyCount(doc), 0);
    QVERIFY(!doc.modified());
    QCOMPARE(rowTitles(doc), old);

    QCOMPARE(autoBookmarksDone(doc, true), 1);
    QCOMPARE(rowTitles(doc), QStringList{"0 New heading page 0"});
    QCOMPARE(historyCount(doc), 1);
    const QString saved = m_dir->filePath("replaced.pdf");
    QVERIFY(saveCopy(doc, saved));
    QVERIFY(qpdfChecks(saved));
    QCOMPARE(mutoolOutline(saved), QStringList{"0 leaf New heading"});

    doc.undo();
    QCOMPARE(rowTitles(doc), old);
    const QString undone = m_dir->filePath("undone.pdf");
    QVERIFY(saveCopy(doc, undone));
    QCOMPARE(mutoolOutline(undone), (QStringList{"0 leaf Old one", "0 leaf Old two"}));
  }

  // Text in one size only: nothing found, the reason told, no edit begun.
  void noHeadings() {
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("flat.pdf", headingsPdf({body(), body(700)})), {}), PdfDocument::Opened);
    QSignalSpy edited(doc.bookmarks(), &DocumentBookmarks::outlineEdited);
    QCOMPARE(doc.bookmarks()->autoBookmarks(true), 0);
    QCOMPARE(doc.lastError(), QStringLiteral("제목으로 보이는 글자를 찾지 못했습니다."));
    QVERIFY(!doc.bookmarks()->writeHeadingOutline({}, true));
    QTest::qWait(50);  // an edit's end would show here
    QCOMPARE(edited.size(), 0);
    QCOMPARE(historyCount(doc), 0);
    QCOMPARE(rowTitles(doc), QStringList());
  }

  // The search asks before each page and answers nothing once stopped.
  void stoppedSearchAnswersNothing() {
    QList<QList<Line>> pages;
    for (int i = 0; i < 4; ++i)
      pages.append(body() + QList<Line>{{20, false, 700, "Heading " + QByteArray::number(i)}});
    BookmarksDocument doc;
    QCOMPARE(doc.open(fixture("four.pdf", headingsPdf(pages)), {}), PdfDocument::Opened);
    QList<QPair<int, int>> asked;
    const QList<DocumentBookmarks::Heading> stopped = doc.bookmarks()->findHeadings([&](int done, int total) {
      asked.append({done, total});
      return done < 2;
    });
    QVERIFY(stopped.isEmpty());
    QCOMPARE(asked, (QList<QPair<int, int>>{{0, 4}, {1, 4}, {2, 4}}));
    QCOMPARE(doc.bookmarks()->findHeadings([](int, int) { return true; }).size(), 4);
  }

  // The pool job: headings found on a pool thread, the outline written by
  // the bookmark edit, the answer once the outline shows it; a refusal
  // comes back with its reason.
  void poolJob() {
    const QString path = fixture(
        "job.pdf",
        headingsPdf({body() + QList<Line>{{20, false, 700, "Job heading"}, {14, false, 660, "Job section"}}}, true));
    BookmarksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    PageToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &PageToolJob::finished);
    job.start("bookmarks", {{"replace", false}});
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QVariantMap answer = finished.takeFirst().at(1).toMap();
    QCOMPARE(answer.value("ok").toBool(), false);
    QCOMPARE(answer.value("error").toString(), QStringLiteral("이미 목차가 있습니다."));

    job.start("bookmarks", {{"replace", true}});
    QVERIFY(finished.wait(TestTime::ms(20000)));
    answer = finished.takeFirst().at(1).toMap();
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    QCOMPARE(answer.value("count").toInt(), 2);
    QCOMPARE(rowTitles(doc), (QStringList{"0 Job heading page 0", "1 Job section page 0"}));
    QCOMPARE(doc.outline()->nodes().size(), 2);
  }

  // A real book that has an outline (352 pages): replaced by its headings,
  // each on the page its bookmark leads to as pdftotext reads that page in
  // content order (white space aside), closed, the file qpdf-clean.
  void corpusBook() {
    const QString path = corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
    BookmarksDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const int count = autoBookmarksDone(doc, true);
    QVERIFY2(count >= 20, qPrintable(doc.lastError()));
    const QString saved = m_dir->filePath("book.pdf");
    QVERIFY(saveCopy(doc, saved));
    QVERIFY(qpdfChecks(saved));
    const QStringList shown = mutoolOutline(saved);
    QCOMPARE(shown.size(), count);
    QVERIFY(shown.first().startsWith(QLatin1String("0 ")));
    QMutexLocker lock(&doc.engineMutex());
    KxOutlineItem* items = nullptr;
    int rows = 0;
    QCOMPARE(kx_doc_outline(doc.handle(), &items, &rows), KX_OK);
    const std::unique_ptr<KxOutlineItem, std::function<void(KxOutlineItem*)>> owned(
        items, [rows](KxOutlineItem* p) { kx_free_outline(p, rows); });
    QCOMPARE(rows, count);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (int i = 0; i < rows; ++i) {
      const QString page = QString::number(items[i].page + 1);
      const QString text = QString::fromUtf8(runTool("pdftotext", {"-raw", "-f", page, "-l", page, saved, "-"}));
      const QString title = QString::fromUtf8(items[i].title).remove(space);
      QVERIFY2(QString(text).remove(space).contains(title), qPrintable(title + " on page " + page));
      QCOMPARE(items[i].open, 0);
    }
  }

private:
  QString fixture(const QString& name, const QByteArray& bytes) const {
    return writeFile(QDir(m_dir->path()), name, bytes);
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(AutoBookmarksTest)
#include "bookmarks_headings_test.moc"
