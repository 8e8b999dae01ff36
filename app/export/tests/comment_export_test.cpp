// Comments exported to a CSV table (read back by python's csv module) or a
// text report: threads with their replies 32 levels deep, the words under
// markups, values a spreadsheet would run as formulas, the choice of form by
// suffix, refusals, a full disk that keeps the old file, and the export run
// by the worker job.

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "annotations/tests/with_annots.h"
#include "export/tests/export_document.h"
#include "document/page_tool_job.h"
#include "document/pdf_document.h"
#include "export/document_exports.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"

#include <memory>

namespace {

constexpr char kHeader[] = "쪽,종류,작성자,날짜,상태,내용,표시한 글자";
constexpr char kCantSave[] = "파일을 저장할 수 없습니다.";
// Set for the run of this program inside its own mount namespace, on a full
// file system.
constexpr char kFullDiskDirVar[] = "KESTREL_FULL_DISK_DIR";
constexpr char kFullDiskDocVar[] = "KESTREL_FULL_DISK_DOC";

// Any text as a PDF text string (UTF-16BE with its mark, in hex).
QByteArray pdfText(const QString& text) {
  QByteArray utf16;
  for (QChar c : text)
    utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
  return "<FEFF" + utf16.toHex().toUpper() + ">";
}

QByteArray annot(const QByteArray& subtype, const QByteArray& extra = {}) {
  return "<< /Type /Annot /Subtype /" + subtype + " /Rect [100 100 140 140] " + extra + " >>";
}

struct FixturePage {
  QStringList lines;
  QList<int> annots;  // object numbers
};

// Pages of 595 x 842 with lines of Helvetica 12 from (72, 720) down by
// 20 pt; the annotations are objects 4 on, in list order, each page listing
// the ones given for it.
QByteArray commentedPdf(const QList<QByteArray>& annots, const QList<FixturePage>& pages) {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  objects += annots;
  QByteArray kids;
  for (const FixturePage& page : pages) {
    QByteArray ops = "BT /F1 12 Tf 72 720 Td";
    for (qsizetype i = 0; i < page.lines.size(); ++i)
      ops += (i ? " 0 -20 Td (" : " (") + page.lines[i].toLatin1() + ") Tj";
    ops += " ET";
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    QByteArray refs;
    for (int n : page.annots)
      refs += QByteArray::number(n) + " 0 R ";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R >> >> /Annots [" +
                   refs + "] >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

// A highlight over page 1's first line by Kim, accepted, with a reply by
// Lee (dated when written, changed later) and a reply to that; a square
// without author or date and a link on page 2; an underline of page 3's
// line.
QByteArray threadsPdf() {
  return commentedPdf(
      {annot("Highlight", "/QuadPoints [72 732 300 732 72 714 300 714] /T (Kim) /M (D:20240305143000Z) /Contents " +
                              pdfText("He said \"yes\", then\nleft")),
       annot("Text", "/IRT 4 0 R /T (Kim) /State /Accepted /StateModel /Review /M (D:20240305150000Z)"),
       annot("Text", "/IRT 4 0 R /T (Lee) /CreationDate (D:20240306090000Z) /M (D:20250101000000Z) /Contents "
                     "(reply text)"),
       annot("Text", "/IRT 6 0 R /T " + pdfText("김") + " /CreationDate (D:20240307100000Z)"),
       annot("Square", "/CreationDate (D:20240308100000Z)"), annot("Link", "/A << /S /URI /URI (https://a.org) >>"),
       annot("Underline", "/QuadPoints [72 732 300 732 72 714 300 714] /T (Lee)")},
      {{{"Alpha words here", "Second line"}, {4, 5, 6, 7}}, {{"Page two"}, {8, 9}}, {{"Third page"}, {10}}});
}

// A UTC time as the export writes it, in local time.
QString localDate(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC)
      .toLocalTime()
      .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CSV file as python's csv module reads it, header included; empty when
// it cannot.
QList<QStringList> csvRows(const QString& path) {
  static const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
      "    print(json.dumps(list(csv.reader(f))))\n");
  const QByteArray read = runTool(QStringLiteral("python3"), {"-c", script, path});
  QList<QStringList> rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(read).array()) {
    QStringList fields;
    for (const QJsonValue& field : row.toArray())
      fields.append(field.toString());
    rows.append(fields);
  }
  return rows;
}

// One column of the data rows.
QStringList column(const QList<QStringList>& rows, int index) {
  QStringList values;
  for (qsizetype i = 1; i < rows.size(); ++i)
    values.append(rows[i].value(index));
  return values;
}

}  // namespace

class CommentExportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;  // one for each test function

  // The document under test, named as the report titles expect.
  QString fixture(const QByteArray& bytes, const QString& name = QStringLiteral("검토본.pdf")) {
    const QString path = writeFile(QDir(m_dir->path()), name, bytes);
    return !path.isEmpty() && qpdfChecks(path) ? path : QString();
  }

  QString out(const QString& name) const { return m_dir->filePath(name); }

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // The table starts with the byte order mark and the header, ends every
  // line with CR LF, and reads back field for field: a value with a comma,
  // quotes and a line break stays one field; the words under the highlight,
  // the review state, a reply dated when written and an undated square.
  // Only the pages with a markup have their text extracted.
  void csvTableReadsBack() {
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(threadsPdf()), {}), PdfDocument::Opened);
    const int extractedBefore = doc.textPages().extractions();
    QCOMPARE(doc.exports()->exportComments(out("comments.csv")), 5);
    QCOMPARE(doc.textPages().extractions() - extractedBefore, 2);

    const QByteArray bytes = fileBytes(out("comments.csv"));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" + QByteArray(kHeader) + "\r\n"));
    QVERIFY(bytes.endsWith("\"Third page\"\r\n"));
    // Six lines, and one more break inside the quoted contents.
    QCOMPARE(bytes.count("\r\n"), 6);
    QCOMPARE(bytes.count('\n'), 7);
    const QList<QStringList> expected{
        QString::fromUtf8(kHeader).split(','),
        {"1", "형광펜", "Kim", localDate(2024, 3, 5, 14, 30), "수락", "He said \"yes\", then\nleft", "Alpha words here"},
        {"1", "답글", "Lee", localDate(2024, 3, 6, 9, 0), "", "reply text", ""},
        {"1", "답글", "김", localDate(2024, 3, 7, 10, 0), "", "", ""},
        {"2", "사각형", "", "", "", "", ""},
        {"3", "밑줄", "Lee", "", "", "", "Third page"},
    };
    QCOMPARE(csvRows(out("comments.csv")), expected);
  }

  // The report: its title, a head before each page's first row, replies
  // indented 4 spaces a level behind "↳", the marked words quoted and
  // every line of the contents at the row's indent; no byte order mark.
  void textReportByPage() {
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(threadsPdf()), {}), PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out("comments.txt")), 5);
    const QString expected = QStringList{
        "검토본.pdf — 주석 5개",
        "",
        "■ 1쪽",
        "  [형광펜] Kim (" + localDate(2024, 3, 5, 14, 30) + ") — 수락",
        "    \"Alpha words here\"",
        "    He said \"yes\", then",
        "    left",
        "      ↳ [답글] Lee (" + localDate(2024, 3, 6, 9, 0) + ")",
        "        reply text",
        "          ↳ [답글] 김 (" + localDate(2024, 3, 7, 10, 0) + ")",
        "■ 2쪽",
        "  [사각형]",
        "■ 3쪽",
        "  [밑줄] Lee",
        "    \"Third page\"",
        "",
    }.join("\r\n");
    QCOMPARE(QString::fromUtf8(fileBytes(out("comments.txt"))), expected);
  }

  // A reply chain 40 deep: the highlight and 32 levels of replies, each
  // dated by its creation, each a level deeper in the report.
  void replyChainsStopAt32Levels() {
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(pdfWithReplies(40, true)), {}), PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out("chain.csv")), 33);
    const QList<QStringList> rows = csvRows(out("chain.csv"));
    QCOMPARE(rows.size(), 34);
    QCOMPARE(rows[1].mid(1, 3), (QStringList{"형광펜", "Kim", ""}));
    for (int level = 1; level <= 32; ++level)
      QCOMPARE(rows[level + 1].mid(1, 3),
               (QStringList{"답글", "R" + QString::number(level - 1), localDate(2024, 1, 1, 0, level - 1)}));

    QCOMPARE(doc.exports()->exportComments(out("chain.txt")), 33);
    const QStringList lines = QString::fromUtf8(fileBytes(out("chain.txt"))).split("\r\n");
    QCOMPARE(lines.value(0), QStringLiteral("검토본.pdf — 주석 33개"));
    QCOMPARE(lines.value(3), QStringLiteral("  [형광펜] Kim"));
    for (int level = 1; level <= 32; ++level)
      QCOMPARE(lines.value(3 + level), QString(4 * level, ' ') + "  ↳ [답글] R" + QString::number(level - 1) + " (" +
                                           localDate(2024, 1, 1, 0, level - 1) + ")");
    QCOMPARE(lines.value(36), QString());
    QCOMPARE(lines.size(), 37);
  }

  // A reply listed before its parent is written after it, one level in; a
  // reply to a link, a pop-up or a widget, and the pop-up and the widget
  // themselves, are not written at all.
  void repliesStayInTheirThreads() {
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(commentedPdf(
                          {annot("Text", "/IRT 5 0 R /T (Early)"), annot("Square", "/T (Parent) /Popup 8 0 R"),
                           annot("Link", "/A << /S /URI /URI (https://a.org) >>"),
                           annot("Text", "/IRT 6 0 R /T (ToLink)"), annot("Popup", "/Parent 5 0 R"),
                           annot("Widget", "/FT /Tx /T (field)"), annot("Text", "/IRT 9 0 R /T (ToWidget)"),
                           annot("Text", "/IRT 8 0 R /T (ToPopup)")},
                          {{{}, {4, 5, 6, 7, 8, 9, 10, 11}}})),
                      {}),
             PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out("threads.txt")), 2);
    QCOMPARE(QString::fromUtf8(fileBytes(out("threads.txt"))),
             QStringLiteral("검토본.pdf — 주석 2개\r\n\r\n■ 1쪽\r\n  [사각형] Parent\r\n      ↳ [답글] Early\r\n"));
  }

  // Each kind of comment by its label (the engine's subtype name for the
  // others, nothing for an unknown one), and the four review states.
  void typesAndStatesByName() {
    const QList<QPair<QByteArray, QString>> types{
        {"Text", "메모"},          {"FreeText", "텍스트 상자"}, {"Line", "선"},          {"Square", "사각형"},
        {"Circle", "원"},          {"Polygon", "Polygon"},      {"PolyLine", "PolyLine"}, {"Highlight", "형광펜"},
        {"Underline", "밑줄"},     {"Squiggly", "물결 밑줄"},   {"StrikeOut", "취소선"},  {"Redact", "가리기"},
        {"Stamp", "도장"},         {"Caret", "Caret"},          {"Ink", "펜"},            {"FileAttachment", "첨부 파일"},
        {"Sound", "Sound"},        {"Bogus", ""},
    };
    const QList<QPair<QByteArray, QString>> states{
        {"Accepted", "수락"}, {"Rejected", "거부"}, {"Cancelled", "취소됨"}, {"Completed", "완료"}, {"None", ""}};
    QList<QByteArray> annots;
    QList<int> ids;
    for (const auto& [subtype, label] : types)
      annots.append(annot(subtype));
    for (const auto& [state, label] : states) {
      annots.append(annot("Circle"));
      annots.append(annot("Text", "/IRT " + QByteArray::number(4 + annots.size() - 1) + " 0 R /State /" + state +
                                      " /StateModel /Review /M (D:20240101000000Z)"));
    }
    for (qsizetype i = 0; i < annots.size(); ++i)
      ids.append(4 + int(i));
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(commentedPdf(annots, {{{}, ids}})), {}), PdfDocument::Opened);
    const int rows = int(types.size() + states.size());
    QCOMPARE(doc.exports()->exportComments(out("kinds.csv")), rows);
    QStringList labels, stateLabels;
    for (const auto& [subtype, label] : types)
      labels.append(label), stateLabels.append(QString());
    for (const auto& [state, label] : states)
      labels.append("원"), stateLabels.append(label);
    const QList<QStringList> table = csvRows(out("kinds.csv"));
    QCOMPARE(column(table, 1), labels);
    QCOMPARE(column(table, 4), stateLabels);
  }

  // Values from the file that a spreadsheet would run as a formula get an
  // apostrophe inside the quotes, in every text column; others stay.
  void formulasAreNotRun() {
    const QList<QPair<QString, QString>> cases{
        {"=1+2", "'=1+2"},
        {"=HYPERLINK(\"https://evil.example\",\"open\")", "'=HYPERLINK(\"https://evil.example\",\"open\")"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "'\rcmd"},
        {"1=2", "1=2"},
        {" =1", " =1"},
        {"'=1", "'=1"},
        {"", ""},
    };
    QList<QByteArray> annots;
    QList<int> ids;
    for (const auto& [value, written] : cases) {
      ids.append(4 + int(annots.size()));
      annots.append(annot("Text", "/T " + pdfText(value) + " /Contents " + pdfText(value)));
    }
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(commentedPdf(annots, {{{}, ids}})), {}), PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out("formulas.csv")), int(cases.size()));
    QStringList expected;
    for (const auto& [value, written] : cases)
      expected.append(written);
    const QList<QStringList> rows = csvRows(out("formulas.csv"));
    QCOMPARE(column(rows, 2), expected);
    QCOMPARE(column(rows, 5), expected);
  }

  // The words under a markup: each quadrilateral's middle 40 % in height,
  // the pieces joined by one space. Lines that only reach into the top or
  // bottom 30 % are left out.
  void markedWords_data() {
    QTest::addColumn<QString>("quads");
    QTest::addColumn<QString>("marked");
    QTest::newRow("two lines") << "lines 1 2" << "first line second line";
    QTest::newRow("one line, its neighbours at the edges") << "around 2" << "second line";
    QTest::newRow("two lines at the edges only") << "between 1 2" << "";
  }
  void markedWords() {
    QFETCH(QString, quads);
    QFETCH(QString, marked);
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(commentedPdf({}, {{{"first line", "second line", "third line"}, {}}})), {}),
             PdfDocument::Opened);
    const QList<PageTextBox> lines = doc.textPages().pageLines(0);
    QCOMPARE(lines.size(), 3);
    // The centres lie 20 pt apart.
    const auto centre = [&](int line) { return lines[line - 1].box.center().y(); };
    const double left = lines[0].box.left();
    const double right = std::max({lines[0].box.right(), lines[1].box.right(), lines[2].box.right()});
    QList<QRectF> rects;
    if (quads == "lines 1 2")
      rects = {lines[0].box, lines[1].box};
    else if (quads == "around 2")
      rects = {QRectF(QPointF(left, centre(2) - 24), QPointF(right, centre(2) + 24))};
    else
      rects = {QRectF(QPointF(left, centre(1) - 5), QPointF(right, centre(2) + 5))};
    QVERIFY(doc.annots()->createMarkup(0, "highlight", rects, Qt::yellow, 0.4f) > 0);
    QCOMPARE(doc.exports()->exportComments(out("marked.csv")), 1);
    QCOMPARE(column(csvRows(out("marked.csv")), 6), QStringList{marked});
  }

  // ".csv" in any case gives the table, every other name the report.
  void suffixChoosesTheForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("csv");
    QTest::newRow("csv") << "a.csv" << true;
    QTest::newRow("capitals") << "a.CSV" << true;
    QTest::newRow("mixed") << "a.Csv" << true;
    QTest::newRow("text") << "a.txt" << false;
    QTest::newRow("no suffix") << "a" << false;
    QTest::newRow("csv before the suffix") << "a.csv.txt" << false;
    QTest::newRow("csv without a dot") << "a_csv" << false;
  }
  void suffixChoosesTheForm() {
    QFETCH(QString, name);
    QFETCH(bool, csv);
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(threadsPdf()), {}), PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out(name)), 5);
    const QByteArray bytes = fileBytes(out(name));
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF" + QByteArray(kHeader) + "\r\n"), csv);
    QCOMPARE(bytes.startsWith("검토본.pdf — 주석 5개\r\n\r\n"), !csv);
  }

  // No comments: the header alone, or the title alone (the file name as it
  // is, markers and all), and 0.
  void noComments() {
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(commentedPdf({annot("Link")}, {{{"text"}, {4}}}), "%2 검토%1.pdf"), {}),
             PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out("none.csv")), 0);
    QCOMPARE(fileBytes(out("none.csv")), "\xEF\xBB\xBF" + QByteArray(kHeader) + "\r\n");
    QCOMPARE(doc.exports()->exportComments(out("none.txt")), 0);
    QCOMPARE(QString::fromUtf8(fileBytes(out("none.txt"))), QStringLiteral("%2 검토%1.pdf — 주석 0개\r\n\r\n"));
  }

  // Without a document nothing is written and lastError stays; a target that
  // cannot be written gives -1 with the reason and leaves no file behind.
  void refusals() {
    WithAnnots<ExportsDocument> closed;
    QCOMPARE(closed.exports()->exportComments(out("closed.csv")), -1);
    QCOMPARE(closed.lastError(), QString());
    QVERIFY(!QFile::exists(out("closed.csv")));

    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(threadsPdf()), {}), PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportComments(out("missing/comments.csv")), -1);
    QCOMPARE(doc.lastError(), QString::fromUtf8(kCantSave));
    QVERIFY(!QDir(out("missing")).exists());
    QVERIFY(QDir().mkdir(out("folder.csv")));
    QCOMPARE(doc.exports()->exportComments(out("folder.csv")), -1);
    QCOMPARE(doc.lastError(), QString::fromUtf8(kCantSave));
    QVERIFY(QFileInfo(out("folder.csv")).isDir());
    QCOMPARE(QDir(out("folder.csv")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // The list would replace the file the document still reads from.
    const QString own = doc.filePath();
    const QByteArray digest = fileDigest(own);
    QCOMPARE(doc.exports()->exportComments(own), -1);
    QCOMPARE(doc.lastError(), QStringLiteral("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요."));
    QCOMPARE(fileDigest(own), digest);
  }

  // On a file system too full for the export (1 MiB of tmpfs, mounted in a
  // mount namespace of this program's own) both forms fail with the reason,
  // keep the old file's bytes and leave nothing else there. The program runs
  // itself inside the namespace for the checks.
  void fullDiskKeepsTheOldFile() {
    const QString fullDir = qEnvironmentVariable(kFullDiskDirVar);
    if (!fullDir.isEmpty()) {
      WithAnnots<ExportsDocument> doc;
      QCOMPARE(doc.open(qEnvironmentVariable(kFullDiskDocVar), {}), PdfDocument::Opened);
      for (const char* name : {"comments.csv", "comments.txt"}) {
        const QString target = QDir(fullDir).filePath(QString::fromLatin1(name));
        QVERIFY(!writeFile(QDir(fullDir), QString::fromLatin1(name), "the old export\r\n").isEmpty());
        const QByteArray digest = fileDigest(target);
        QCOMPARE(doc.exports()->exportComments(target), -1);
        QCOMPARE(doc.lastError(), QString::fromUtf8(kCantSave));
        QCOMPARE(fileDigest(target), digest);
      }
      QCOMPARE(QDir(fullDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
               (QStringList{"comments.csv", "comments.txt"}));
      return;
    }
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"-rm", "true"});
    if (!probe.waitForFinished(TestTime::ms(10000)) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
      QSKIP(qPrintable("no user and mount namespaces here (unshare -rm): " +
                       QString::fromLocal8Bit(probe.readAllStandardError()).trimmed()));
    // One comment of 1.2 MB: more than the whole file system holds.
    const QString document =
        fixture(commentedPdf({annot("Text", "/Contents (" + QByteArray(1200000, 'x') + ")")}, {{{}, {4}}}));
    QVERIFY(!document.isEmpty());
    const QString fullDirHere = out("full");
    QVERIFY(QDir().mkdir(fullDirHere));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFullDiskDirVar, fullDirHere);
    environment.insert(kFullDiskDocVar, document);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {"-rm", "sh", "-c", "mount -t tmpfs -o size=1m none \"$1\" || exit 77; exec \"$0\" \"$2\"",
                 QCoreApplication::applicationFilePath(), fullDirHere, "fullDiskKeepsTheOldFile"});
    QVERIFY(child.waitForFinished(TestTime::ms(60000)));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() == 77)
      QSKIP(qPrintable("tmpfs cannot be mounted in a user namespace here: " + output.trimmed()));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains("PASS   : CommentExportTest::fullDiskKeepsTheOldFile()"), qPrintable(output));
  }

  // The worker job exports on the pool and answers on the GUI thread with
  // the rows written, or -1 and the reason.
  void jobExportsOnAWorker_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("answer");
    QTest::newRow("written") << "job.csv" << QVariantMap{{"ok", true}, {"count", 5}, {"error", QString()}};
    QTest::newRow("refused") << "missing/job.csv"
                             << QVariantMap{{"ok", false}, {"count", -1}, {"error", QString::fromUtf8(kCantSave)}};
  }
  void jobExportsOnAWorker() {
    QFETCH(QString, name);
    QFETCH(QVariantMap, answer);
    WithAnnots<ExportsDocument> doc;
    QCOMPARE(doc.open(fixture(threadsPdf()), {}), PdfDocument::Opened);
    PageToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &PageToolJob::finished);
    job.start("comments", {{"path", out(name)}});
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished[0][0].toString(), QStringLiteral("comments"));
    QCOMPARE(finished[0][1].toMap(), answer);
    QCOMPARE(csvRows(out(name)).size(), answer.value("ok").toBool() ? 6 : 0);
  }
};

QTEST_GUILESS_MAIN(CommentExportTest)
#include "comment_export_test.moc"
