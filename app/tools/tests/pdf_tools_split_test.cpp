// Splitting an open document on the real engine and PdfTools: the parts'
// names and pages against qpdf and pdftotext, the size limit, the bookmark
// parts and their file names, refusals, failures and stopping on a close.

#include <unistd.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "pages/document_pages.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

// The title goes unescaped into a PDF literal string, so a backslash sequence in it is read by PDF
// rules: "Second\\tpart" in C++ source reaches the file as \t and stands for a tab. Unbalanced
// parentheses would break the object.
struct OutlineItem {
  QByteArray title;
  // Counted from 0, while the page texts and the part names count from 1: page 3 here is the page
  // that shows "Page 4".
  int page;
  int level = 0;  // 1: a child of the top-level item before it
};

// A document whose page i (from 0) shows "Page i+1"; pages listed in
// imageBytes also draw an image of that many random (incompressible) bytes,
// so their saved size is known roughly.
QByteArray bookPdf(int pages, const QList<OutlineItem>& outline = {}, const QHash<int, int>& imageBytes = {}) {
  // 1 catalog, 2 page tree, 3 font, then per page: content, page, image.
  const auto contentObj = [](int i) { return 4 + 3 * i; };
  // Objects are numbered by their place in the list, so these formulas and the append order below
  // must agree. Page 0 has content 4, page 5 and image 6; page 1 has 7, 8 and 9.
  const auto pageObj = [](int i) { return 5 + 3 * i; };
  const auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
  // The first number after the pages' triples: with 10 pages the root is object 34 and the outline
  // items start at 35.
  const int outlineRoot = 4 + 3 * pages;
  QByteArray kids;
  for (int i = 0; i < pages; ++i)
    kids += ref(pageObj(i)) + ' ';
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R" + (outline.isEmpty() ? QByteArray() : " /Outlines " + ref(outlineRoot)) + " >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  // The fixed seed makes the same bytes on each run, so the file sizes the split is measured by do
  // not vary between runs.
  QRandomGenerator random(7);
  for (int i = 0; i < pages; ++i) {
    // A page missing from the hash gives 0, which means no image.
    const int bytes = imageBytes.value(i);
    const QByteArray ops = "BT /F1 24 Tf 72 720 Td (Page " + QByteArray::number(i + 1) + ") Tj ET" +
                           (bytes ? QByteArray(" q 100 0 0 100 72 72 cm /Im0 Do Q") : QByteArray());
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    // The page names its image object even when it draws none. That object is then null, which PDF
    // treats like an absent entry.
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + ref(contentObj(i)) +
                   " /Resources << /Font << /F1 3 0 R >> /XObject << /Im0 " + ref(6 + 3 * i) + " >> >> >>");
    if (bytes) {
      // The image is one row of 8-bit gray pixels, so its width equals its number of data bytes
      // and no filter changes the size.
      QByteArray pixels(bytes, Qt::Uninitialized);
      for (char& c : pixels)
        c = char(random.bounded(256));
      objects.append("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(bytes) +
                     " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                     QByteArray::number(bytes) + " >>\nstream\n" + pixels + "\nendstream");
    } else {
      // Keeps three objects per page. Without this filler the numbers of all later pages and of
      // the outline would shift.
      objects.append("null");
    }
  }
  if (!outline.isEmpty()) {
    // Items follow the root in list order; children hang under the
    // top-level item before them.
    QList<int> top;
    // Keyed by the parent's index in the outline list. A child is filed under the last top-level
    // item seen, so the list must begin with an item of level 0; top.last() has nothing to return
    // otherwise.
    QHash<int, QList<int>> children;
    for (int k = 0; k < outline.size(); ++k) {
      if (outline[k].level == 0)
        top.append(k);
      else
        children[top.last()].append(k);
    }
    const auto itemObj = [&](int k) { return outlineRoot + 1 + k; };
    // Builds the links of the item at position `at` among its siblings. The first sibling gets no
    // /Prev and the last no /Next, which is how a reader finds the ends of the chain.
    const auto chain = [&](const QList<int>& list, int at, int parent) {
      QByteArray links = " /Parent " + ref(parent);
      if (at > 0)
        links += " /Prev " + ref(itemObj(list[at - 1]));
      if (at + 1 < list.size())
        links += " /Next " + ref(itemObj(list[at + 1]));
      return links;
    };
    objects.append("<< /Type /Outlines /First " + ref(itemObj(top.first())) + " /Last " + ref(itemObj(top.last())) +
                   " /Count " + QByteArray::number(top.size()) + " >>");
    // Links are worked out parent by parent but stored by outline index, so that the objects can
    // be appended in outline order afterwards.
    QList<QByteArray> items(outline.size());
    for (int at = 0; at < top.size(); ++at) {
      const int k = top[at];
      // value() returns a temporary list, which the const reference keeps alive for this pass of
      // the loop; an item without children gives an empty one and adds nothing to the hash.
      const QList<int>& kin = children.value(k);
      QByteArray below;
      if (!kin.isEmpty())
        below = " /First " + ref(itemObj(kin.first())) + " /Last " + ref(itemObj(kin.last())) + " /Count " +
                QByteArray::number(kin.size());
      items[k] = chain(top, at, outlineRoot) + below;
      for (int c = 0; c < kin.size(); ++c)
        items[kin[c]] = chain(kin, c, itemObj(k));
    }
    // The order matters: item k must become object outlineRoot + 1 + k, the number that the links
    // already use.
    for (int k = 0; k < outline.size(); ++k)
      objects.append("<< /Title (" + outline[k].title + ") /Dest [" + ref(pageObj(outline[k].page)) + " /Fit]" +
                     items[k] + " >>");
  }
  return pdfFromObjects(objects);
}

// Sorted by name as text, so "x_10-10.pdf" comes before "x_4-6.pdf". Names with a two-digit part
// number sort in part order; those of splitDocument need a numeric sort. A folder that does not
// exist gives an empty list.
QStringList pdfFiles(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// pdftotext's text of a file, one form feed per page.
QByteArray pageTexts(const QString& path) {
  return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Both ends count from 1 and are included: (4, 5) gives "Page 4\nPage 5\n", the form
// simplifiedText produces.
QByteArray textOfPages(int first, int last) {
  QByteArray text;
  for (int page = first; page <= last; ++page)
    text += "Page " + QByteArray::number(page) + '\n';
  return text;
}

// Drops blank lines, margins and form feeds so that the text can be compared with textOfPages.
// Page breaks are lost by this, so it shows which pages' texts a file has and in what order, but
// not how many pages hold them.
QByteArray simplifiedText(const QString& path) {
  QByteArray text;
  for (const QByteArray& line : pageTexts(path).split('\n'))
    if (!line.trimmed().replace('\f', "").isEmpty())
      text += line.trimmed().replace('\f', "") + '\n';
  return text;
}

// The defaults double as the result of a job that never finished: not ok, with an empty message
// and path.
struct Finished {
  bool ok = false;
  QString message;
  QString outputPath;
};

}  // namespace

// The test functions share one temporary folder and keep apart by file and folder names. TMPDIR
// points into it too, so a probe left behind by one job would make the later checks for an empty
// m_probeHome fail as well.
class PdfToolsSplitTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_probeHome;

  // The base name given here becomes the prefix of the parts: splitting "s.pdf" by size gives
  // "s_01_1-2.pdf". The expected names in the tests depend on it.
  QString fixture(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir.path()), name, bytes); }

  // Tests with data rows put the row's tag in the name. Each row then starts with an empty folder,
  // and pdfFiles sees that row's parts alone.
  QString outDir(const QString& name) {
    QDir(m_dir.path()).mkpath(name);
    return m_dir.filePath(name);
  }

  // Waits for the job's one finished and its arguments.
  static Finished waitFinished(PdfTools& tools, QSignalSpy& spy) {
    // wait() returns only for a new emission, so a signal that has already arrived must be looked
    // for first, or the call would sit out the whole time limit.
    if (spy.isEmpty() && !spy.wait(TestTime::ms(30000)))
      return {};
    QTest::qWait(20);  // a second finished would show here
    // The job must also have stopped being busy by now. Either failure comes back as a result that
    // is not ok, with a message that shows up in the caller's comparison.
    if (spy.size() != 1 || tools.busy())
      return {false, QStringLiteral("finished %1 times").arg(spy.size()), {}};
    const QList<QVariant> args = spy.takeFirst();
    return {args[0].toBool(), args[1].toString(), args[2].toString()};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // The probes' folder is made in the temporary folder: an own one, so the
    // test sees whether anything is left there.
    m_probeHome = m_dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(m_probeHome));
    // On Unix, QDir::tempPath() follows TMPDIR. It is set before the first job runs; m_dir was
    // created with the test object and so lies in the usual temporary folder.
    qputenv("TMPDIR", m_probeHome.toUtf8());
    QCOMPARE(QDir::tempPath(), m_probeHome);
  }

  void everyPagesMatchesQpdf() {
    const QString input = fixture(QStringLiteral("book.pdf"), bookPdf(10));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString out = outDir(QStringLiteral("every3"));
    tools.splitDocument(&doc, 3, QUrl::fromLocalFile(out));
    // Checked before the event loop runs again: the job has to be marked busy, with its opening
    // status, by the time the call returns.
    QVERIFY(tools.busy());
    QCOMPARE(tools.status(), QStringLiteral("나누는 중"));
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, QStringLiteral("4개 파일로 나눴습니다."));
    QCOMPARE(result.outputPath, out);
    // The status keeps the page range of the last part after the job ends. Ten pages in threes
    // leave page 10 alone, hence a range from 10 to 10.
    QCOMPARE(tools.status(), QStringLiteral("10–10쪽"));

    const QString reference = outDir(QStringLiteral("qpdf3"));
    QVERIFY(!runTool(QStringLiteral("qpdf"), {QStringLiteral("--split-pages=3"), input, reference + "/part.pdf"})
                 .isNull());
    // qpdf pads the page numbers in its names with zeros, so here the order by name is the order
    // by page, and index i means the same part in both lists.
    const QStringList referenceParts = pdfFiles(reference);
    const QStringList expected{"book_1-3.pdf", "book_4-6.pdf", "book_7-9.pdf", "book_10-10.pdf"};
    QCOMPARE(referenceParts.size(), expected.size());
    QStringList written = pdfFiles(out);
    // Compares the first page as a number: "book_10-10.pdf" gives "10-10.pdf" after the underscore
    // and 10 before the dash. By name it would stand second, ahead of "book_4-6.pdf".
    std::sort(written.begin(), written.end(), [](const QString& a, const QString& b) {
      return a.section('_', 1).section('-', 0, 0).toInt() < b.section('_', 1).section('-', 0, 0).toInt();
    });
    QCOMPARE(written, expected);
    for (int i = 0; i < expected.size(); ++i) {
      const QString part = QDir(out).filePath(expected[i]);
      QVERIFY(qpdfChecks(part));
      // The raw text is compared, form feeds included, so the page breaks have to match as well.
      QCOMPARE(pageTexts(part), pageTexts(QDir(reference).filePath(referenceParts[i])));
    }
    // Pins one part to known text, since the comparison with qpdf would also hold if both sides
    // came out empty.
    QCOMPARE(simplifiedText(QDir(out).filePath("book_10-10.pdf")), textOfPages(10, 10));
  }

  void refusedArgumentsEmitNothing() {
    const QString input = fixture(QStringLiteral("refused.pdf"), bookPdf(2));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    const QUrl out = QUrl::fromLocalFile(outDir(QStringLiteral("refused")));
    // Null documents, page counts below 1 and sizes that are not above zero. NaN has its own call
    // because each ordered comparison with it is false, so a test for "zero or less" alone would
    // let it through.
    const QList<std::function<void(PdfTools&)>> calls{
        [&](PdfTools& t) { t.splitDocument(nullptr, 3, out); },
        [&](PdfTools& t) { t.splitDocument(&doc, 0, out); },
        [&](PdfTools& t) { t.splitDocument(&doc, -2, out); },
        [&](PdfTools& t) { t.splitBySize(nullptr, 1.0, out); },
        [&](PdfTools& t) { t.splitBySize(&doc, 0.0, out); },
        [&](PdfTools& t) { t.splitBySize(&doc, -1.0, out); },
        [&](PdfTools& t) { t.splitBySize(&doc, qQNaN(), out); },
        [&](PdfTools& t) { t.splitByBookmarks(nullptr, out); },
        [&](PdfTools& t) { t.extractImages(nullptr, out); },
    };
    for (qsizetype i = 0; i < calls.size(); ++i) {
      // A new object for each call, so that a signal can be tied to the call whose index the
      // failure prints.
      PdfTools tools;
      QSignalSpy finished(&tools, &PdfTools::finished);
      QSignalSpy busy(&tools, &PdfTools::busyChanged);
      QSignalSpy progress(&tools, &PdfTools::progressChanged);
      calls[i](tools);
      QTest::qWait(30);  // a signal would show here
      QVERIFY2(finished.isEmpty() && busy.isEmpty() && progress.isEmpty(), qPrintable(QString::number(i)));
      QVERIFY(!tools.busy());
    }
    QVERIFY(pdfFiles(out.toLocalFile()).isEmpty());
  }

  void bySizeKeepsEachPartUnderTheLimit_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("bigPages");  // pages (from 0) drawing 200,000 bytes, others 25,000
    QTest::addColumn<double>("maxMB");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("message");
    const QString note = QStringLiteral(" (한 쪽만으로 용량을 넘는 쪽은 따로 저장했습니다)");
    // 0.06 MB is 62,914 bytes: two pages of 25,000 fit and a third would not. Page 7 with its
    // 200,000 fits nowhere, so it closes the part 5-6 and stands alone. The message rounds to one
    // decimal, which turns 0.06 into 0.1.
    QTest::newRow("two a part, one page alone too big")
        << 9 << QList<int>{6} << 0.06
        << QStringList{"s_01_1-2.pdf", "s_02_3-4.pdf", "s_03_5-6.pdf", "s_04_7-7.pdf", "s_05_8-9.pdf"}
        << QStringLiteral("0.1MB 이하로 5개 파일로 나눴습니다.") + note;
    // 0.08 MB is 83,886 bytes, room for three pages of 25,000 but not for four. No page is too big
    // by itself, so the message lacks the note.
    QTest::newRow("three a part") << 9 << QList<int>{} << 0.08
                                  << QStringList{"s_01_1-3.pdf", "s_02_4-6.pdf", "s_03_7-9.pdf"}
                                  << QStringLiteral("0.1MB 이하로 3개 파일로 나눴습니다.");
    // The oversized page comes first, with no part open before it: no empty part may appear, and
    // the numbering still starts at 01.
    QTest::newRow("first page alone too big")
        << 4 << QList<int>{0} << 0.1 << QStringList{"s_01_1-1.pdf", "s_02_2-4.pdf"}
        << QStringLiteral("0.1MB 이하로 2개 파일로 나눴습니다.") + note;
    QTest::newRow("everything fits") << 9 << QList<int>{} << 10.0 << QStringList{"s_01_1-9.pdf"}
                                     << QStringLiteral("10.0MB 이하로 1개 파일로 나눴습니다.");
    QTest::newRow("one page") << 1 << QList<int>{} << 0.5 << QStringList{"s_01_1-1.pdf"}
                              << QStringLiteral("0.5MB 이하로 1개 파일로 나눴습니다.");
  }

  void bySizeKeepsEachPartUnderTheLimit() {
    QFETCH(int, pages);
    QFETCH(QList<int>, bigPages);
    QFETCH(double, maxMB);
    QFETCH(QStringList, parts);
    QFETCH(QString, message);
    QHash<int, int> images;
    for (int page = 0; page < pages; ++page)
      images[page] = bigPages.contains(page) ? 200000 : 25000;
    const QString input = fixture(QStringLiteral("s.pdf"), bookPdf(pages, {}, images));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString out = outDir(QStringLiteral("size-") + QTest::currentDataTag());
    tools.splitBySize(&doc, maxMB, QUrl::fromLocalFile(out));
    QCOMPARE(tools.status(), QStringLiteral("용량 기준으로 나누는 중"));
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, message);
    QCOMPARE(result.outputPath, out);
    QCOMPARE(pdfFiles(out), parts);
    // Uses 1024 * 1024 bytes to the megabyte and cuts off the fraction, so the check is as strict
    // as a limit in whole bytes can be.
    const auto maxBytes = qint64(maxMB * 1024 * 1024);
    for (const QString& name : parts) {
      const QString path = QDir(out).filePath(name);
      // For "s_03_5-6.pdf" the third field by underscore is "5-6.pdf", giving 5, and what follows
      // the dash gives 6. This relies on the prefix "s" having neither character.
      const int first = name.section('_', 2).section('-', 0, 0).toInt();
      const int last = name.section('-', 1).section('.', 0, 0).toInt();
      QCOMPARE(qpdfPageCount(path), last - first + 1);
      QCOMPARE(simplifiedText(path), textOfPages(first, last));
      // A part of a single page may exceed the limit, as it cannot be divided further; parts of
      // several pages may not.
      if (first != last)
        QVERIFY2(QFileInfo(path).size() <= maxBytes, qPrintable(name));
    }
    // The probes' private folder went with the job.
    QCOMPARE(QDir(m_probeHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  // While the parts are measured their probe lives in a folder of its own
  // that only this user may enter, gone when the job ends.
  void theProbeFolderIsPrivate() {
    QHash<int, int> images;
    // Forty pages at two to a part make about twenty parts to measure, which gives the loop below
    // time to catch the folder in place.
    for (int page = 0; page < 40; ++page)
      images[page] = 25000;
    const QString input = fixture(QStringLiteral("p.pdf"), bookPdf(40, {}, images));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    QStringList seen;
    bool shared = false;
    tools.splitBySize(&doc, 0.06, QUrl::fromLocalFile(outDir(QStringLiteral("private"))));
    // Looked at without pause until the job ends: the folder lives through
    // every probe, far longer than one look.
    QElapsedTimer clock;
    clock.start();
    while (finished.isEmpty() && clock.elapsed() < TestTime::ms(30000)) {
      for (const QFileInfo& entry : QDir(m_probeHome).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        seen.append(entry.fileName());
        // Once set, the flag stays set: a single look that finds a plain file, or a permission bit
        // for group or others, fails the test.
        shared |= !entry.isDir() || (entry.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
      }
      QCoreApplication::processEvents();
    }
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Without this the privacy check would pass even if the loop had never caught a folder.
    QVERIFY(!seen.isEmpty());
    QVERIFY(!shared);
    QCOMPARE(QDir(m_probeHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  void byBookmarks_data() {
    QTest::addColumn<QList<OutlineItem>>("outline");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("parts");  // name, then first and last page
    QTest::addColumn<QString>("message");
    const QString tooFew = QStringLiteral(
        "나눌 기준이 되는 책갈피(목차)가 2개 이상 필요합니다. '목차 자동 만들기'를 먼저 해 보세요.");
    // The parts start at pages 4 and 8. Pages 1 to 3 lie before the first bookmark and get a part
    // of their own, the child starts none, and "Behind" points back to page 6 and is passed over.
    // In the names, slash and colon become spaces and runs of blanks shrink to one.
    QTest::newRow("two items, one behind, one child")
        << QList<OutlineItem>{{"a/b:c", 3}, {"Child", 5, 1}, {"  Second\\tpart ", 7}, {"Behind", 5}} << true
        << QStringList{"b_01_앞부분.pdf 1 3", "b_02_a b c.pdf 4 7", "b_03_Second part.pdf 8 10"}
        << QStringLiteral("책갈피 기준으로 3개 파일로 나눴습니다.");
    // "One" and "Two" both point to page 1. The first gives the part its name and the second makes
    // none; with a bookmark on page 1 there is no front part either.
    QTest::newRow("from the first page")
        << QList<OutlineItem>{{"One", 0}, {"Two", 0}, {"Three", 9}} << true
        << QStringList{"b_01_One.pdf 1 9", "b_02_Three.pdf 10 10"}
        << QStringLiteral("책갈피 기준으로 2개 파일로 나눴습니다.");
    // Children do not count towards the two bookmarks needed, so this outline is refused just like
    // an empty one.
    QTest::newRow("one top-level item") << QList<OutlineItem>{{"Only", 2}, {"Child", 4, 1}} << false
                                        << QStringList{} << tooFew;
    QTest::newRow("no outline") << QList<OutlineItem>{} << false << QStringList{} << tooFew;
  }

  void byBookmarks() {
    QFETCH(QList<OutlineItem>, outline);
    QFETCH(bool, ok);
    QFETCH(QStringList, parts);
    QFETCH(QString, message);
    const QString input = fixture(QStringLiteral("b.pdf"), bookPdf(10, outline));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString out = outDir(QStringLiteral("marks-") + QTest::currentDataTag());
    tools.splitByBookmarks(&doc, QUrl::fromLocalFile(out));
    QCOMPARE(tools.status(), QStringLiteral("책갈피로 나누는 중"));
    const Finished result = waitFinished(tools, finished);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.message, message);
    QStringList names;
    // Fields are counted from the right because a file name may hold spaces: "b_02_a b c.pdf 4 7"
    // gives the name without its last two fields, then 4 and 7.
    for (const QString& part : parts)
      names.append(part.section(' ', 0, -3));
    QCOMPARE(pdfFiles(out), names);
    for (const QString& part : parts) {
      const QString path = QDir(out).filePath(part.section(' ', 0, -3));
      QCOMPARE(simplifiedText(path), textOfPages(part.section(' ', -2, -2).toInt(), part.section(' ', -1).toInt()));
    }
  }

  void aPartThatCannotBeWrittenEndsTheJob() {
    const QString input = fixture(QStringLiteral("w.pdf"), bookPdf(4));
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    const QString missingDir = m_dir.filePath(QStringLiteral("no/such/folder"));
    const QUrl missing = QUrl::fromLocalFile(missingDir);
    // Each call with its first part: the job ends with the engine's reason
    // for writing that file.
    const QList<std::pair<std::function<void(PdfTools&)>, QString>> calls{
        {[&](PdfTools& t) { t.splitDocument(&doc, 2, missing); }, QStringLiteral("w_1-2.pdf")},
        {[&](PdfTools& t) { t.splitBySize(&doc, 1.0, missing); }, QStringLiteral("w_01_1-4.pdf")},
    };
    for (const auto& [call, firstPart] : calls) {
      PdfTools tools;
      QSignalSpy finished(&tools, &PdfTools::finished);
      call(tools);
      const Finished result = waitFinished(tools, finished);
      QVERIFY(!result.ok);
      QVERIFY(!result.message.isEmpty());
      // Repeats the failing write directly to get the engine's own message, which avoids spelling
      // it out here. It has to come after the job's result is taken, as it sets the document's
      // last error anew. One page is enough, since the path is what fails.
      QVERIFY(!doc.pages()->extractPages({0}, QDir(missingDir).filePath(firstPart)));
      QCOMPARE(result.message, doc.lastError());
      QVERIFY(result.outputPath.isEmpty());
    }
    // The split by size must clear its probe folder when it fails, too.
    QCOMPARE(QDir(m_probeHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  // Closing the split's document stops it after the part being written;
  // closing another document leaves it running.
  void closingADocumentStopsOnlyItsSplit_data() {
    QTest::addColumn<bool>("ownDocument");
    QTest::newRow("the split's document") << true;
    QTest::newRow("another document") << false;
  }

  void closingADocumentStopsOnlyItsSplit() {
    QFETCH(bool, ownDocument);
    // One page to a part gives sixty files, enough that the close below falls in the middle of the
    // work.
    const int pages = 60;
    const QString input = fixture(QStringLiteral("c.pdf"), bookPdf(pages));
    EditorDocument doc;
    // Never opened; only its id is used, as one that differs from the id of the document being
    // split.
    EditorDocument other;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString out = outDir(QStringLiteral("close-") + QTest::currentDataTag());
    tools.splitDocument(&doc, 1, QUrl::fromLocalFile(out));
    // The close comes while the parts are being written, so the split stops
    // in its own loop rather than before it starts.
    QElapsedTimer clock;
    clock.start();
    // This thread sleeps without running its event loop, so parts can appear only if the job
    // writes them on another thread without waiting for this one.
    while (pdfFiles(out).isEmpty() && clock.elapsed() < TestTime::ms(30000))
      QThread::usleep(200);
    QVERIFY(!pdfFiles(out).isEmpty());
    tools.cancelForDocument(ownDocument ? doc.docId() : other.docId());
    const Finished result = waitFinished(tools, finished);
    const QStringList written = pdfFiles(out);
    QCOMPARE(result.ok, !ownDocument);
    // A stopped split is not ok, yet its message still counts the files that were written, and
    // they stay in the folder.
    QCOMPARE(result.message, QStringLiteral("%1개 파일로 나눴습니다.").arg(written.size()));
    QVERIFY(!written.isEmpty());
    // Holds both ways: fewer files than pages when its own document closes, and all sixty when the
    // other one does.
    QCOMPARE(written.size() < pages, ownDocument);
    for (const QString& name : written)
      QVERIFY2(qpdfChecks(QDir(out).filePath(name)), qPrintable(name));
  }

  // A part is never written over a file an open document reads. The open
  // files are those of the call: the other document is closed right after
  // it, before the job can reach the part.
  void partsNeverReplaceFilesOfOpenDocuments_data() {
    QTest::addColumn<int>("mode");           // 0 every two pages, 1 by size, 2 by bookmarks
    QTest::addColumn<QStringList>("before");  // parts written before the refused one
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("ownFile");  // the refused part is a hard link to the document's own file
    QTest::newRow("every two pages, another document's file")
        << 0 << QStringList{"r_1-2.pdf"} << QStringLiteral("r_3-4.pdf") << false;
    QTest::newRow("by size, another document's file") << 1 << QStringList{} << QStringLiteral("r_01_1-4.pdf") << false;
    QTest::newRow("by bookmarks, its own file by another name")
        << 2 << QStringList{"r_01_One.pdf"} << QStringLiteral("r_02_Two.pdf") << true;
  }

  void partsNeverReplaceFilesOfOpenDocuments() {
    QFETCH(int, mode);
    QFETCH(QStringList, before);
    QFETCH(QString, refused);
    QFETCH(bool, ownFile);
    const QString out = outDir(QStringLiteral("open-") + QTest::currentDataTag());
    // The outline serves mode 2 alone, where "Two" starts at page 3. Modes 0 and 1 ignore it; at
    // 10 MB mode 1 puts all four pages in one part, so nothing is written before the refused file.
    const QString input = fixture(QStringLiteral("r.pdf"), bookPdf(4, {{"One", 0}, {"Two", 2}}));
    const QString target = QDir(out).filePath(refused);
    EditorDocument doc;
    QCOMPARE(doc.open(input, {}), PdfDocument::Opened);
    EditorDocument other;
    if (ownFile) {
      // A hard link gives the same file a second name, so comparing paths would not reveal it; the
      // refusal has to go by the file's identity. Both names lie in m_dir, as a link cannot cross
      // file systems.
      QVERIFY(::link(QFile::encodeName(input).constData(), QFile::encodeName(target).constData()) == 0);
    } else {
      writeFile(QDir(out), refused, bookPdf(1));
      QCOMPARE(other.open(target, {}), PdfDocument::Opened);
      // The job learns of other open documents through this registration. The split document
      // itself is not registered here, yet its own file must be protected as well.
      registerDocument(&other);
    }
    const QByteArray bytes = fileDigest(target);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QUrl outUrl = QUrl::fromLocalFile(out);
    if (mode == 0)
      tools.splitDocument(&doc, 2, outUrl);
    else if (mode == 1)
      tools.splitBySize(&doc, 10.0, outUrl);
    else
      tools.splitByBookmarks(&doc, outUrl);
    // Comes before the event loop runs again, so the refusal must rest on the list of open files
    // taken during the call.
    removeDocument(other.docId());
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요."));
    QVERIFY(result.outputPath.isEmpty());
    QCOMPARE(fileDigest(target), bytes);
    // The refused name is listed because the file was there beforehand; the digest above shows
    // that its content is untouched. The list is copied first, so `before` still holds only the
    // written parts for the loop below.
    QCOMPARE(pdfFiles(out), QStringList(before) << refused);
    for (const QString& name : before)
      QVERIFY2(qpdfChecks(QDir(out).filePath(name)), qPrintable(name));
  }
};

QTEST_MAIN(PdfToolsSplitTest)
#include "pdf_tools_split_test.moc"
