// Ranking the window's commands for the palette's query, on a table of 126
// names with what each needs: filters, the score levels and their order.

#include <QFile>
#include <QtTest>

#include "tests/test_paths.h"
#include "window/command_search.h"

namespace {

// Two parallel lists: needs[i] belongs to names[i], the form rank() takes them in. Rows must be
// appended to both or neither.
struct Table {
  QStringList names;
  QList<int> needs;
};

// A file that can't be opened gives an empty table rather than an error; the size check in
// initTestCase() then reports it.
Table loadTable() {
  Table table;
  QFile file(TestPaths::source(QStringLiteral("app/window/tests/data/command_names.tsv")));
  if (!file.open(QIODevice::ReadOnly))
    return table;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> cells = line.split('\t');
    // Drops lines that are not exactly a name, a tab and a need, including the empty piece that
    // split() leaves after a final line break.
    if (cells.size() != 2)
      continue;
    table.names.append(QString::fromUtf8(cells[0]));
    // Any need other than "doc" or "pdf" is read as needing nothing, so a misspelt one shows up
    // only as a wrong count in filters().
    table.needs.append(cells[1] == "doc"   ? CommandSearch::NeedsDocument
                       : cells[1] == "pdf" ? CommandSearch::NeedsPdf
                                           : CommandSearch::NeedsNothing);
  }
  return table;
}

}  // namespace

class CommandSearchTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before the other tests, and a failure here stops them all. The row counts expected in
  // filters() and ranking() hold only for this table, so adding a command to the data file means
  // updating this number and those counts.
  void initTestCase() {
    m_table = loadTable();
    QCOMPARE(m_table.names.size(), 126);
  }

  void chosung() {
    // Each Hangul syllable becomes its initial consonant, one character for one; blanks, brackets
    // and Latin letters stay as they are.
    QCOMPARE(CommandSearch::chosung(QStringLiteral("합치기")), QStringLiteral("ㅎㅊㄱ"));
    QCOMPARE(CommandSearch::chosung(QStringLiteral("파일 합치기 (PDF)")), QStringLiteral("ㅍㅇ ㅎㅊㄱ (PDF)"));
    // The block's ends, and jamo that pass through.
    QCOMPARE(CommandSearch::chosung(QString(QChar(0xAC00)) + QChar(0xD7A3) + QChar(0x3131)),
             QStringLiteral("ㄱㅎㄱ"));
  }

  // The levels expected: 4 for a name that starts with the query, 3 for a match at a later word's
  // start or by initials, 2 through a synonym, 1 for an empty query and 0 for no match.
  void score_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("score");
    QTest::newRow("empty query") << "열기" << "" << 1;
    QTest::newRow("prefix") << "페이지 회전 (시계 방향)" << "페이지" << 4;
    QTest::newRow("prefix ignores case") << "OCR 글자 인식" << "ocr" << 4;
    QTest::newRow("a later word's start") << "파일 합치기" << "합치" << 3;
    QTest::newRow("a word's start after a bracket") << "페이지 회전 (시계 방향)" << "시계" << 3;
    QTest::newRow("every word of the query at a word's start") << "다른 이름으로 저장" << "저장 이름" << 3;
    // A single word of the query without a match brings the whole score to 0, even though 저장 alone
    // would match.
    QTest::newRow("one word of the query at no word's start") << "다른 이름으로 저장" << "저장 름" << 0;
    QTest::newRow("inside a word") << "파일 합치기" << "치기" << 0;
    QTest::newRow("across words from a word's middle") << "다른 이름으로 저장" << "른 이" << 0;
    QTest::newRow("English word's start") << "Rotate pages (clockwise)" << "clock" << 3;
    QTest::newRow("inside an English word") << "Rotate pages (clockwise)" << "wise" << 0;
    // No blank or bracket precedes the word in these two names, so its start can't be found by
    // looking for separators alone.
    QTest::newRow("Japanese word without a blank before it") << "ページを回転 (時計回り)" << "回転" << 3;
    QTest::newRow("Chinese word without a blank before it") << "旋转页面 (顺时针)" << "页面" << 3;
    QTest::newRow("initials") << "파일 합치기" << "ㅎㅊ" << 3;
    QTest::newRow("initials with a blank") << "파일 합치기" << "ㅎ ㅊ" << 3;
    QTest::newRow("initials across words from a word's start") << "파일 합치기" << "ㅍㅇㅎ" << 3;
    QTest::newRow("initials from a word's middle") << "페이지 번호 추가" << "ㅎㅊ" << 0;
    QTest::newRow("initials mixed with letters") << "파일 합치기" << "ㅎ치" << 0;
    QTest::newRow("synonym") << "파일 합치기" << "병합" << 2;
    // The name starts with 페이지 회전 but not with the whole query, so this is level 2 and not the 4
    // of a prefix.
    QTest::newRow("synonym inside a longer query") << "페이지 회전 (시계 방향)" << "페이지 회전하기" << 2;
    QTest::newRow("synonym value in other case") << "Excel로 내보내기" << "엑셀" << 2;
    QTest::newRow("letters in order across words") << "다른 이름으로 저장" << "다저" << 0;
    QTest::newRow("letters in order inside a word") << "PowerPoint로 변환" << "rot" << 0;
    QTest::newRow("no match") << "열기" << "저장" << 0;
    QTest::newRow("letters out of order") << "열기" << "기열" << 0;
  }

  void score() {
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(int, score);
    QCOMPARE(CommandSearch::score(name, query), score);
  }

  // What is listed without a document, for a picture and for a PDF.
  void filters_data() {
    QTest::addColumn<bool>("hasDocument");
    QTest::addColumn<bool>("isPdf");
    QTest::addColumn<int>("rows");
    // The counts build on each other: 15 commands need nothing, 48 more need a document of some
    // kind (63), and another 63 need a PDF (126). The PDF flag has no effect without a document.
    QTest::newRow("no document") << false << false << 15;
    QTest::newRow("no document, PDF flag alone") << false << true << 15;
    QTest::newRow("picture") << true << false << 63;
    QTest::newRow("PDF") << true << true << 126;
  }

  void filters() {
    QFETCH(bool, hasDocument);
    QFETCH(bool, isPdf);
    QFETCH(int, rows);
    // An empty query scores every name alike, so only the filter decides what is listed.
    const QList<int> order = CommandSearch::rank(m_table.names, m_table.needs, QString(), hasDocument, isPdf);
    QCOMPARE(order.size(), rows);
    // The empty query keeps the table's order.
    QVERIFY(std::is_sorted(order.begin(), order.end()));
  }

  void ranking_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("first");  // the first names listed
    QTest::addColumn<int>("rows");
    QTest::newRow("initials") << "ㅎㅊ" << QStringList{"파일 합치기"} << 1;
    QTest::newRow("merge") << "병합" << QStringList{"파일 합치기"} << 1;
    QTest::newRow("password") << "비번" << QStringList{"암호 설정", "암호 해제"} << 2;
    QTest::newRow("blanks and case around") << "  비번 " << QStringList{"암호 설정", "암호 해제"} << 2;
    // The first name holds the query at a word's start, after the bracket; the second doesn't
    // contain it and is reached through a synonym, so it comes later although both are listed.
    QTest::newRow("substring before synonym") << "주민번호"
                                              << QStringList{"개인정보 자동 가리기 (주민번호·전화·계좌)", "페이지 번호 추가"}
                                              << 2;
    // Names with a word starting with ㄱ, not every ㄱ anywhere (77).
    QTest::newRow("one initial") << "ㄱ" << QStringList{} << 20;
    // Letters found in order somewhere listed "PowerPoint로 변환" here.
    QTest::newRow("rot") << "rot" << QStringList{} << 0;
    QTest::newRow("the middle of 페이지") << "이지" << QStringList{} << 0;
    QTest::newRow("words of a name in another order") << "방향 시계"
                                                       << QStringList{"페이지 회전 (시계 방향)"} << 1;
  }

  void ranking() {
    QFETCH(QString, query);
    QFETCH(QStringList, first);
    QFETCH(int, rows);
    // Both flags are true so that no command is filtered out and the query alone decides the
    // count.
    const QList<int> order = CommandSearch::rank(m_table.names, m_table.needs, query, true, true);
    QStringList names;
    for (int index : order)
      names.append(m_table.names.at(index));
    QCOMPARE(names.size(), rows);
    // Only the leading names are compared. With an empty first list this compares nothing, and the
    // row count is the whole check.
    QCOMPARE(names.mid(0, first.size()), first);
  }

  // Prefix, then a word's start, then synonym; letters scattered across
  // words are no match; ties keep the table's order.
  void levelsInOrder() {
    // Places 0 and 4 are prefixes, the latter in lower case, and stay in table order; 1 has the
    // query at its second word, 2 is found as a synonym, and 3 is left out.
    const QStringList names{"PPT 열기", "새 PPT", "PowerPoint로 내보내기", "p x p t", "ppt 둘째"};
    const QList<int> order = CommandSearch::rank(names, QList<int>(names.size(), 0), QStringLiteral("PPT"), true, true);
    QCOMPARE(order, (QList<int>{0, 4, 1, 2}));
  }

private:
  // Filled once in initTestCase() and only read by the tests after it.
  Table m_table;
};

QTEST_GUILESS_MAIN(CommandSearchTest)
#include "command_search_test.moc"
