// A document's search on the real engine: counts against pdftotext, the
// options and a bad expression, navigation, the text cache of repeated
// searches, hit context, and stopping (cancel, shutdown, a late batch).

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "document/edit_scope.h"
#include "models/tests/listed_document.h"
#include "document/pdf_document.h"
#include "models/search_model.h"
#include "tests/test_time.h"
#include "text_fixture.h"

namespace {

// An upper bound only: the waits return as soon as their condition holds. It goes through
// TestTime::ms before each use.
constexpr int kSearchTimeoutMs = 120000;

// qWaitFor runs the event loop, which is what lets the worker's batches reach the model during the
// wait. Returns true at once when no search is running, so tests may also call it after a query
// that starts none; false means the time ran out.
bool waitForEnd(const SearchModel& search) {
  return QTest::qWaitFor([&] { return !search.searching(); }, TestTime::ms(kSearchTimeoutMs));
}

// The signals a start or clear always emits, in their order.
QStringList announced(const QList<QByteArray>& names, QList<QSignalSpy*> spies) {
  // Names and spies are paired by index, so both lists need the same length and order. A signal
  // that fired several times is listed once.
  QStringList fired;
  for (qsizetype i = 0; i < names.size(); ++i)
    if (!spies[i]->isEmpty())
      fired << QString::fromLatin1(names[i]);
  return fired;
}

}  // namespace

// The private slots run as tests, and a slot ending in _data supplies the rows for the slot it is
// named after. Each test that needs a document opens its own, so options, hits and cached texts
// never carry over from one test or row to the next; only the temporary directory is shared.
class SearchModelTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  // Every file lands in the one temporary directory of the test object, which is deleted with it,
  // so tests with different content should use different names.
  QString fileOf(const QString& name, const QList<QByteArray>& pages) {
    return writeFile(QDir(dir.path()), name, pdfWithPageTexts(pages));
  }

  // A failed QCOMPARE returns from this helper only. By default the calling test is marked as
  // failed but goes on with its next statement.
  void open(ListedDocument& doc, const QString& path) { QCOMPARE(doc.open(path, {}), PdfDocument::Opened); }

  // 40 pages; "alpha" on pages 3, 17 and 30 only.
  QString sparseFile() {
    QList<QByteArray> pages;
    // Page 3 reads "Page 3 alpha" and page 4 "Page 4 filler". Tests rely on "alpha" occurring once
    // on each of its three pages, and on "zebra" occurring nowhere.
    for (int page = 0; page < 40; ++page)
      pages << "Page " + QByteArray::number(page) + (page == 3 || page == 17 || page == 30 ? " alpha" : " filler");
    return fileOf(QStringLiteral("sparse.pdf"), pages);
  }

private slots:
  // Takes an independent tool's output as the expected result, first for the whole document and
  // then for each page, so that a missing hit on one page can't be hidden by an extra one on
  // another.
  void wordCountEqualsPdftotext() {
    // "piracy": at most a few hits a page, never hyphenated across lines, and
    // read with the same word breaks by both.
    const QString path = corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
    // The "-" makes pdftotext write to standard output, so no text file has to be read back.
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(!text.isEmpty());
    // Counted without regard to case because a new SearchModel ignores case until
    // setMatchCase(true).
    const int expected = int(QString::fromUtf8(text).count(QStringLiteral("piracy"), Qt::CaseInsensitive));
    // Keeps the comparison meaningful: with an expected count of 0, a search that finds nothing
    // would pass.
    QVERIFY(expected > 100);

    ListedDocument doc;
    open(doc, path);
    QCOMPARE(doc.pageCount(), 352);
    auto* search = doc.searchModel();
    // Checks the model's row and index rules each time it signals a change, so it has to be
    // attached before the first batch inserts rows.
    QAbstractItemModelTester tester(search, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy progress(search, &SearchModel::progressChanged);
    search->start(QStringLiteral("piracy"));
    QVERIFY(search->searching());
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), expected);
    QCOMPARE(search->progress(), 1.0);
    // Without a page argument to start, the first hit of the document becomes the current one.
    QCOMPARE(search->currentIndex(), 0);
    // Batches came while the search ran, not one at the end.
    QVERIFY(progress.size() > 2);

    // Page by page too: pdftotext ends each page with a form feed.
    const QStringList pageTexts = QString::fromUtf8(text).split(QLatin1Char('\f'));
    // The list starts with a zero for each page, so pages without hits are compared as well.
    QList<int> perPage(doc.pageCount());
    int lastPage = -1;
    for (int row = 0; row < search->count(); ++row) {
      const QModelIndex index = search->index(row);
      const int page = index.data(SearchModel::PageRole).toInt();
      // Hits must be listed in page order, even though they arrive in batches. Starting lastPage
      // at -1 lets the first hit be on page 0.
      QVERIFY(page >= lastPage);
      lastPage = page;
      ++perPage[page];
      const QString context = index.data(SearchModel::ContextRole).toString();
      const int start = index.data(SearchModel::MatchStartRole).toInt();
      // The match position counts characters in the hit's context, not in the page's text.
      // Lower-casing is needed because the hit keeps the spelling of the page, such as "Piracy".
      QCOMPARE(context.mid(start, index.data(SearchModel::MatchLengthRole).toInt()).toLower(), QStringLiteral("piracy"));
      QCOMPARE(index.data(SearchModel::HitIndexRole).toInt(), row);
      QVERIFY(!search->hits().at(row).rects.isEmpty());
    }
    // value() gives an empty string for a page past the end of the split list, so such a page is
    // expected to have no hits instead of failing on the index.
    for (int page = 0; page < doc.pageCount(); ++page)
      QVERIFY2(perPage[page] == int(pageTexts.value(page).count(QStringLiteral("piracy"), Qt::CaseInsensitive)),
               qPrintable(QStringLiteral("page %1").arg(page)));
    QVERIFY(!search->capped());
  }

  // An unclosed group is refused inside start itself: the error is set and searching() is false
  // when it returns. The query change is still announced once.
  void badExpressionSearchesNothing() {
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    search->setRegex(true);
    QSignalSpy queryChanged(search, &SearchModel::queryChanged);
    search->start(QStringLiteral("("));
    QCOMPARE(queryChanged.size(), 1);
    QVERIFY2(search->error().startsWith(QStringLiteral("정규식 오류: ")), qPrintable(search->error()));
    // The prefix alone is not enough; a reason has to follow it.
    QVERIFY(search->error().size() > QStringLiteral("정규식 오류: ").size());
    QVERIFY(!search->searching());
    QCOMPARE(search->count(), 0);
    QTest::qWait(50);  // an extraction would show here
    // Zero extractions shows that no page was read for the refused expression.
    QCOMPARE(doc.textPages().extractions(), 0);
    // The next valid expression clears the error.
    search->start(QStringLiteral("al+pha"));
    QVERIFY(search->error().isEmpty());
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
  }

  // The counts refer to the two pages "abc xabc Ab Abc xAb Ab. AB" and "x abcd" that
  // queriesAndOptions writes. Here -1 separates a query for which no search starts from one that
  // runs and finds nothing.
  void queriesAndOptions_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("storedQuery");
    QTest::addColumn<int>("hits");  // -1: no search starts
    // The hits are abc, xabc, Abc and abcd: case is ignored and parts of words count.
    QTest::newRow("plain trimmed") << "  abc  " << false << false << false << "abc" << 4;
    // The leading space is part of the expression, so only " Abc" on the first page and " abc" in
    // "x abcd" match; the "abc" that opens the first page has no space before it.
    QTest::newRow("expression keeps spaces") << " abc" << true << false << false << " abc" << 2;
    QTest::newRow("empty") << "" << false << false << false << "" << -1;
    QTest::newRow("spaces only") << "   " << false << false << false << "" << -1;
    // An expression is stored untrimmed, but one made only of spaces still starts no search.
    QTest::newRow("expression of spaces") << "  " << true << false << false << "  " << -1;
    // Ab, "Ab." and AB match, since the full stop ends a word; Abc and xAb do not. The next row
    // drops the word rule and adds case, which gives Ab, Abc, xAb and "Ab." but not AB.
    QTest::newRow("whole-word expression") << "Ab" << true << true << false << "Ab" << 3;
    QTest::newRow("expression, case") << "Ab" << true << false << true << "Ab" << 4;
    QTest::newRow("plain whole word") << "ab" << false << true << false << "ab" << 3;
    QTest::newRow("plain case") << "AB" << false << false << true << "AB" << 1;
  }

  void queriesAndOptions() {
    QFETCH(QString, query);
    QFETCH(bool, regex);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QString, storedQuery);
    QFETCH(int, hits);
    ListedDocument doc;
    open(doc, fileOf(QStringLiteral("options.pdf"), {"abc xabc Ab Abc xAb Ab. AB", "x abcd"}));
    auto* search = doc.searchModel();
    QSignalSpy options(search, &SearchModel::optionsChanged);
    search->setRegex(regex);
    search->setWholeWord(wholeWord);
    search->setMatchCase(matchCase);
    // Setting an option to the value it already has must not signal, so the total equals the
    // number of options switched on: the "whole-word expression" row gives 1 + 1 + 0 = 2.
    search->setRegex(regex);
    QCOMPARE(options.size(), int(regex) + int(wholeWord) + int(matchCase));

    const QList<QByteArray> names{"queryChanged", "countChanged", "currentChanged", "resultsChanged"};
    QSignalSpy queryChanged(search, &SearchModel::queryChanged);
    QSignalSpy countChanged(search, &SearchModel::countChanged);
    QSignalSpy currentChanged(search, &SearchModel::currentChanged);
    QSignalSpy resultsChanged(search, &SearchModel::resultsChanged);
    search->start(query);
    // Checked before the event loop runs, so all four signals must come from within start. This
    // holds for the empty queries too, which start no search.
    QCOMPARE(announced(names, {&queryChanged, &countChanged, &currentChanged, &resultsChanged}),
             QStringList({"queryChanged", "countChanged", "currentChanged", "resultsChanged"}));
    QCOMPARE(search->query(), storedQuery);
    QCOMPARE(search->searching(), hits >= 0);
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), std::max(hits, 0));
    QCOMPARE(search->error(), QString());
  }

  // Three hits, with indexes 0 to 2. A written index is taken modulo 3 and brought into that
  // range: 7 becomes 1, and -4 leaves -1, which becomes 2.
  void navigationWraps_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("next from the last") << 2 << "next" << 0;
    QTest::newRow("next") << 0 << "next" << 1;
    QTest::newRow("previous from the first") << 0 << "previous" << 2;
    QTest::newRow("write -1") << 0 << "-1" << 2;
    QTest::newRow("write 7") << 0 << "7" << 1;
    QTest::newRow("write -4") << 0 << "-4" << 2;
  }

  void navigationWraps() {
    QFETCH(int, from);
    QFETCH(QString, action);
    QFETCH(int, expected);
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    // The search has already made hit 0 current, so this changes something only in the row that
    // starts from 2. The spy is created afterwards and counts just the tested action.
    search->setCurrentIndex(from);
    QCOMPARE(search->currentIndex(), from);
    QSignalSpy changed(search, &SearchModel::currentChanged);
    if (action == QLatin1String("next"))
      search->next();
    else if (action == QLatin1String("previous"))
      search->previous();
    else
      search->setCurrentIndex(action.toInt());
    QCOMPARE(search->currentIndex(), expected);
    QCOMPARE(changed.size(), 1);
    // Hit indexes follow page order, so index 0, 1 or 2 must stand for page 3, 17 or 30.
    QCOMPARE(search->currentHit().page, QList<int>({3, 17, 30}).at(expected));
    // The same index again says nothing.
    search->setCurrentIndex(expected);
    QCOMPARE(changed.size(), 1);
  }

  // With no hits there is nothing to wrap around: the index stays -1, no signal is sent, and
  // currentHit still returns a hit whose page is -1.
  void navigationWithoutHits() {
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    QSignalSpy changed(search, &SearchModel::currentChanged);
    search->next();
    search->previous();
    search->setCurrentIndex(3);
    QCOMPARE(search->currentIndex(), -1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(search->currentHit().page, -1);
    QVERIFY(search->highlightRects(3).isEmpty());
  }

  // The reader's page decides which hit becomes current; with no hit at or
  // after it, the first hit of all once the search ends.
  void fromPagePicksTheCurrentHit_data() {
    // fromPage is a page index while current is a hit index: starting from page 18, the next hit
    // is on page 30, which is hit 2.
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<int>("current");
    QTest::newRow("first page") << 0 << 0;
    QTest::newRow("on a hit's page") << 17 << 1;
    QTest::newRow("between hits") << 18 << 2;
    QTest::newRow("after the last") << 31 << 0;
  }

  void fromPagePicksTheCurrentHit() {
    QFETCH(int, fromPage);
    QFETCH(int, current);
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    QSignalSpy changed(search, &SearchModel::currentChanged);
    search->start(QStringLiteral("alpha"), fromPage);
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->currentIndex(), current);
    // start announces once; the pick once.
    QCOMPARE(changed.size(), 2);
  }

  // Covers two stores: the hits of the last search, reused when the same one is repeated, and the
  // page texts, which rule out pages for a different query. The extraction counter only grows, so
  // each step compares it with an earlier value.
  void repeatReadsOnlyPagesThatMayHoldTheText() {
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    // The first search has no texts to go by and reads each of the 40 pages once.
    QCOMPARE(doc.textPages().extractions(), 40);

    // The same search again reads no page; another one at most the three
    // pages with the text, one at a time.
    int before = doc.textPages().extractions();
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    QCOMPARE(doc.textPages().extractions(), before);
    // Finds the same hits but is a different query, so the kept hits don't answer it. The cached
    // texts still narrow the reading to pages 3, 17 and 30.
    search->start(QStringLiteral("ALPHA"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    QVERIFY(doc.textPages().extractions() - before <= 3);

    before = doc.textPages().extractions();
    search->start(QStringLiteral("zebra"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 0);
    // Pages ruled out by their cached text count as done, so progress still reaches the end.
    QCOMPARE(search->progress(), 1.0);
    QCOMPARE(doc.textPages().extractions(), before);

    // An edited page is read again: its new text is found.
    {
      // The braces end the edit scope before the next search starts, and touch names the one page
      // that was edited.
      EditScope scope(&doc, "test");
      QVERIFY(doc.appendContent(5, "BT /F1 12 Tf 72 100 Td (zebra) Tj ET", false));
      scope.touch(5);
    }
    search->start(QStringLiteral("zebra"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 1);
    QCOMPARE(search->hits().first().page, 5);

    // Also the hits kept for the same search again.
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    {
      EditScope scope(&doc, "test");
      QVERIFY(doc.appendContent(17, "BT /F1 12 Tf 72 100 Td (alpha) Tj ET", false));
      scope.touch(17);
    }
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    // The three earlier hits plus the one added to page 17. Reusing the hits kept from the search
    // before the edit would give 3.
    QCOMPARE(search->count(), 4);
  }

  // start and length are a place in the raw text; matchStart and matchLength are the same place in
  // the stripped context. A hit without a usable place has -1 and 0.
  void hitContext_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("matchStart");
    QTest::addColumn<int>("matchLength");
    // "world" begins at 10 in the raw text. Two leading spaces are removed, so it begins at 8; the
    // three inner spaces stay.
    QTest::newRow("outer spaces stripped") << "  Hello   world " << 10 << 5 << "Hello   world" << 8 << 5;
    QTest::newRow("white space as spaces") << "a\tb\nc" << 2 << 1 << "a b c" << 2 << 1;
    QTest::newRow("no place") << " ab" << -1 << 2 << "ab" << -1 << 0;
    // A start equal to the text's length is already outside it, so the hit keeps its context but
    // has no place.
    QTest::newRow("beyond the text") << "ab" << 2 << 1 << "ab" << -1 << 0;
    // The start lies in the three stripped spaces and moves to 0; the length of 3 is cut to the 2
    // characters the context holds.
    QTest::newRow("inside the stripped lead") << "   ab" << 1 << 3 << "ab" << 0 << 2;
    // Only "c" is left of the match once the trailing spaces are gone, so the length drops from 3
    // to 1.
    QTest::newRow("runs past the end") << "abc  " << 2 << 3 << "abc" << 2 << 1;
  }

  void hitContext() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    SearchModel::Hit hit;
    hit.setContext(text, start, length);
    QTEST(hit.context, "context");
    QTEST(hit.matchStart, "matchStart");
    QTEST(hit.matchLength, "matchLength");
  }

  // Each run of digits is one hit, and its context is its own line rather than the page. In "Order
  // 1234 and 56" the runs begin at 6 and 15.
  void expressionHitsHaveOneRectAndTheirPlace() {
    ListedDocument doc;
    open(doc, fileOf(QStringLiteral("digits.pdf"), {"Order 1234 and 56\nnone here\n7"}));
    auto* search = doc.searchModel();
    search->setRegex(true);
    search->start(QStringLiteral("\\d+"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    const QList<SearchModel::Hit>& hits = search->hits();
    QCOMPARE(hits[0].context, QStringLiteral("Order 1234 and 56"));
    QCOMPARE(hits[0].matchStart, 6);
    QCOMPARE(hits[0].matchLength, 4);
    QCOMPARE(hits[1].matchStart, 15);
    QCOMPARE(hits[2].context, QStringLiteral("7"));
    for (const SearchModel::Hit& hit : hits)
      QCOMPARE(hit.rects.size(), 1);
    // The digits lie right of the word before them, on the same line.
    QVERIFY(hits[1].rects[0].left() > hits[0].rects[0].right());
    QCOMPARE(hits[1].rects[0].top(), hits[0].rects[0].top());
    // Rectangles count downwards from the top of the page, so a lower line has the larger top.
    QVERIFY(hits[2].rects[0].top() > hits[0].rects[0].bottom());
  }

  void perPageLimits() {
    // 300 hits on one page: the engine lists 256, an expression all of them.
    QByteArray crowded;
    // 30 lines of ten make 300 hits. The last line gets no newline, so the page has no empty line
    // at its end.
    for (int line = 0; line < 30; ++line)
      crowded += QByteArray("ab ab ab ab ab ab ab ab ab ab") + (line < 29 ? "\n" : "");
    ListedDocument doc;
    open(doc, fileOf(QStringLiteral("crowded.pdf"), {crowded, "ab"}));
    auto* search = doc.searchModel();
    search->start(QStringLiteral("ab"));
    QVERIFY(waitForEnd(*search));
    // The one hit from the second page shows that the limit applies to a page and does not end the
    // search.
    QCOMPARE(search->count(), SearchModel::kPlainHitsPerPage + 1);
    search->setRegex(true);
    search->start(QStringLiteral("ab"));
    QVERIFY(waitForEnd(*search));
    // All 300 of the first page and 1 of the second. The query text is unchanged, so the result
    // also shows that switching the option keeps the plain search's hits from being reused.
    QCOMPARE(search->count(), 301);
  }

  void aDocumentsHitsAreCapped_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastLines");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("capped");
    // Ten hits a line, 30 lines a page but the last; the engine lists 256
    // of a page, an expression all of them.
    QTest::newRow("under the cap") << 30 << 30 << false << 30 * SearchModel::kPlainHitsPerPage << false;
    QTest::newRow("plain text over it") << 45 << 30 << false << SearchModel::kHitsPerDocument << true;
    QTest::newRow("an expression over it") << 45 << 30 << true << SearchModel::kHitsPerDocument << true;
    // 33 pages of 300 and one of 10 lines of ten make 9900 + 100, exactly the limit. As nothing
    // was left out, capped stays false.
    QTest::newRow("exactly at it on the last page") << 34 << 10 << true << SearchModel::kHitsPerDocument << false;
  }
  void aDocumentsHitsAreCapped() {
    QFETCH(int, pages);
    QFETCH(int, lastLines);
    QFETCH(bool, regex);
    const auto lines = [](int count) {
      QList<QByteArray> page(count, "ab ab ab ab ab ab ab ab ab ab");
      return page.join('\n');
    };
    QList<QByteArray> texts(pages - 1, lines(30));
    texts.append(lines(lastLines));
    ListedDocument doc;
    // The row's name is part of the file name, so each row searches a file of its own.
    open(doc, fileOf(QStringLiteral("capped%1.pdf").arg(QTest::currentDataTag()), texts));
    auto* search = doc.searchModel();
    search->setRegex(regex);
    search->start(QStringLiteral("ab"));
    QVERIFY(waitForEnd(*search));
    QTEST(search->count(), "count");
    QTEST(search->capped(), "capped");
    // Progress ends at 1.0 even when the limit stops the search before the last page.
    QCOMPARE(search->progress(), 1.0);
    // A new search starts uncapped.
    search->start(QStringLiteral("zz"));
    // Checked before waiting, because start itself has to reset the flag left by the capped
    // search.
    QVERIFY(!search->capped());
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 0);
  }

  // Positions count characters of the raw context; the text before, in and after the match is
  // escaped around the mark, so the mark's own tags stay intact.
  void snippets_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("snippet");
    // The colour is expected in lower case although the test passes it in upper case, since QColor
    // writes its names in lower case.
    const QString mark = QStringLiteral("<b><font color=\"#3d5afe\">%1</font></b>");
    QTest::newRow("markup in the text is escaped")
        << "x < y & z" << 4 << 1 << "y" << "x &lt; " + mark.arg("y") + " &amp; z";
    QTest::newRow("an empty line") << "" << -1 << 0 << "q" << QStringLiteral("\u2026");
    // Without a place the query is looked up in the context, ignoring case, and only its first
    // occurrence is marked: TWO, not the later two.
    QTest::newRow("no place: the query's first place, any case")
        << "One TWO two" << -1 << 0 << "two" << "One " + mark.arg("TWO") + " two";
    QTest::newRow("no place and not found") << "a <b>" << -1 << 0 << "zz" << "a &lt;b&gt;";
    QTest::newRow("no place and no query") << "abc" << -1 << 0 << "" << "abc";
    QTest::newRow("the match itself escaped") << "if a>b then" << 4 << 1 << ">" << "if a" + mark.arg("&gt;") + "b then";
    const QString before = QString(40, QLatin1Char('a'));
    const QString after = QString(74, QLatin1Char('c'));
    // Of the 40 characters before the match 30 are kept, and the cut is shown by an ellipsis. Of
    // the 74 after it 60 are kept, and the 14 dropped at the end leave no mark.
    QTest::newRow("30 before, 60 after")
        << before + "B" + after << 40 << 1 << "B"
        << QStringLiteral("\u2026") + QString(30, QLatin1Char('a')) + mark.arg("B") + QString(60, QLatin1Char('c'));
    // Exactly 30 characters come before the match, so nothing is cut and no ellipsis is added.
    QTest::newRow("a match at 30 has no lead mark")
        << QString(30, QLatin1Char('a')) + "B" << 30 << 1 << "B" << QString(30, QLatin1Char('a')) + mark.arg("B");
  }
  void snippets() {
    QFETCH(QString, context);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, query);
    QTEST(SearchModel::snippet(context, start, length, query, QColor(QStringLiteral("#3D5AFE"))), "snippet");
  }

  // highlightRects takes a page index. With the option on it returns the rectangles of all hits on
  // that page, two for page 0; with it off, only those of the current hit, and nothing for the
  // other pages.
  void highlightRectsFollowTheOption() {
    ListedDocument doc;
    open(doc, fileOf(QStringLiteral("two.pdf"), {"one two one", "one"}));
    auto* search = doc.searchModel();
    search->start(QStringLiteral("one"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    QCOMPARE(search->highlightRects(0).size(), 2);
    QSignalSpy results(search, &SearchModel::resultsChanged);
    search->setHighlightAll(false);
    QCOMPARE(results.size(), 1);
    QCOMPARE(search->highlightRects(0), search->hits().at(0).rects);
    QVERIFY(search->highlightRects(1).isEmpty());
    search->next();
    search->next();
    QVERIFY(search->highlightRects(0).isEmpty());
    // Two steps forward from hit 0 reach hit 2, the only one on page 1, so the highlight moves to
    // that page.
    QCOMPARE(search->highlightRects(1), search->hits().at(2).rects);
  }

  // Page 1's content lies past a long stream the open does not read; the
  // file then changes on disk, so that page can no longer be extracted.
  void anUnreadablePageIsPassedOver() {
    const QByteArray font = " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    const auto page = [&](const QByteArray& contents) {
      return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + contents + font + " >>";
    };
    // Length counts the given bytes only; the newline before endstream is not part of the data.
    const auto stream = [](const QByteArray& bytes) {
      return "<< /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
    };
    const QByteArray alpha = "BT /F1 12 Tf 72 700 Td (alpha) Tj ET";
    // Objects are numbered from 1 in list order, and Kids names 3, 7, 5, so page 1 is object 7,
    // with streams 9 and 10 as its content. The large streams 8 and 11 belong to no page: they
    // only keep that content away from the rest of the file and from its end.
    const QString path = writeFile(
        QDir(dir.path()), QStringLiteral("changing.pdf"),
        pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 7 0 R 5 0 R] /Count 3 >>",
                        page("4 0 R"), stream(alpha), page("6 0 R"), stream(alpha), page("[9 0 R 10 0 R]"),
                        stream(QByteArray(200000, 'a')), stream("10 10 m 190 90 l S"), stream(alpha),
                        stream(QByteArray(200000, 'b'))}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Far back, so that rewriting the same size changes the time.
    QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(946684800), QFileDevice::FileModificationTime));
    ListedDocument doc;
    open(doc, path);
    // Pages 0 and 2 are read while the file is still intact, which is why the search can find
    // their text after the overwrite. Page 1 must not be touched before then.
    QVERIFY(doc.textPages().textPage(0));
    QVERIFY(doc.textPages().textPage(2));
    QVERIFY(file.write(QByteArray(file.size(), 'x')) == file.size());
    // Closing flushes the buffered bytes, so the change is on disk before page 1 is requested.
    file.close();
    QVERIFY(!doc.textPages().textPage(1));

    auto* search = doc.searchModel();
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    // A page without text adds no hits, yet the search goes on to the page after it and counts the
    // failed one as done.
    QCOMPARE(search->count(), 2);
    QCOMPARE(search->hits().at(0).page, 0);
    QCOMPARE(search->hits().at(1).page, 2);
    QCOMPARE(search->progress(), 1.0);
  }

  // Uses a long document and a very common word, so that hits arrive early while many pages are
  // still unread.
  void cancelKeepsHitsAndDropsLateBatches() {
    ListedDocument doc;
    open(doc, corpusFile(QStringLiteral("pdfjs/freeculture.pdf")));
    auto* search = doc.searchModel();
    search->start(QStringLiteral("the"));
    QVERIFY(QTest::qWaitFor([&] { return search->count() > 0; }, TestTime::ms(kSearchTimeoutMs)));
    search->cancel();
    QVERIFY(!search->searching());
    const int kept = search->count();
    const double progress = search->progress();
    // Ending the worker first and then running the event loop delivers whatever it had queued
    // before it stopped. Neither the count nor the progress may move.
    search->shutdown();
    QCoreApplication::processEvents();
    QCOMPARE(search->count(), kept);
    QCOMPARE(search->progress(), progress);
    QVERIFY(progress < 1.0);

    // Batches queued while the GUI thread was busy arrive after the cancel.
    search->start(QStringLiteral("the"));
    QElapsedTimer waited;
    waited.start();
    // Sleeps instead of using qWaitFor so that the event loop does not run: anything the worker
    // sends stays queued, and the model has seen none of it when cancel is called.
    while (doc.textPages().extractions() <= 40 && waited.elapsed() < TestTime::ms(kSearchTimeoutMs))
      QThread::msleep(5);
    search->cancel();
    search->shutdown();
    QCoreApplication::processEvents();
    // No batch was delivered before the cancel, so any hit here would have come from a late one.
    QCOMPARE(search->count(), 0);
    QCOMPARE(search->progress(), 0.0);
  }

  void stoppingEndsTheWorkerAtItsNextPage() {
    // Held by pointer so that the test can destroy the document in the middle of a search.
    auto doc = std::make_unique<ListedDocument>();
    open(*doc, corpusFile(QStringLiteral("pdfjs/freeculture.pdf")));
    auto* search = doc->searchModel();
    search->start(QStringLiteral("the"));
    QVERIFY(QTest::qWaitFor([&] { return search->count() > 0; }, TestTime::ms(kSearchTimeoutMs)));
    QSignalSpy searching(search, &SearchModel::searchingChanged);
    search->shutdown();
    QCOMPARE(searching.size(), 1);
    // The page being read when it stopped may have brought the next 15.
    const int read = doc->textPages().extractions();
    QThread::msleep(50);  // a further page read would show here
    // An unchanged counter shows that the worker had already stopped when shutdown returned.
    QCOMPARE(doc->textPages().extractions(), read);
    QVERIFY(read < doc->pageCount());

    // Destroyed while searching: the worker ends before the engine document.
    search->start(QStringLiteral("the"));
    QVERIFY(QTest::qWaitFor([&] { return search->count() > 0; }, TestTime::ms(kSearchTimeoutMs)));
    doc.reset();
    // Gives anything still queued the chance to arrive after the document is gone.
    QCoreApplication::processEvents();
  }

  // A new layout drops the hits and the cached texts. (The page boxes a
  // long document reads after its open do not: the count test above starts
  // its search while they are read.)
  void aNewLayoutClearsTheSearchAndItsCache() {
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(search->count(), 3);
    QSignalSpy reset(search, &QAbstractItemModel::modelReset);
    // No single pages are named; the second argument reports the new layout. The model has to
    // reset once, within this call.
    doc.markChanged({}, true);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(search->count(), 0);
    QCOMPARE(search->query(), QString());
    const int before = doc.textPages().extractions();
    search->start(QStringLiteral("zebra"));
    QVERIFY(waitForEnd(*search));
    // With the old texts kept, "zebra" would need no reading at all, as in the repeat test. 40
    // extractions show that every cached text was dropped.
    QCOMPARE(doc.textPages().extractions() - before, 40);
  }

  // Clearing resets rows, current hit and query just as a new layout does, but the pages have not
  // changed, so their texts stay valid and the next search reads nothing.
  void clearEmptiesAndKeepsTheCache() {
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    QSignalSpy reset(search, &QAbstractItemModel::modelReset);
    search->clear();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(search->count(), 0);
    QCOMPARE(search->currentIndex(), -1);
    QCOMPARE(search->query(), QString());
    const int before = doc.textPages().extractions();
    search->start(QStringLiteral("zebra"));
    QVERIFY(waitForEnd(*search));
    QCOMPARE(doc.textPages().extractions(), before);
  }

  void rolesAndRows() {
    ListedDocument doc;
    open(doc, sparseFile());
    auto* search = doc.searchModel();
    // Written as numbers to pin the values as well as the names: the roles begin just after
    // Qt::UserRole, which is 256.
    QCOMPARE(search->roleNames(), (QHash<int, QByteArray>{{257, "page"},
                                                          {258, "context"},
                                                          {259, "hitIndex"},
                                                          {260, "matchStart"},
                                                          {261, "matchLength"}}));
    search->start(QStringLiteral("alpha"));
    QVERIFY(waitForEnd(*search));
    // The model is a flat list, so a hit has no rows below it. An index past the last hit and a
    // role outside the five both give an invalid value.
    QCOMPARE(search->rowCount(search->index(0)), 0);
    QVERIFY(!search->data(search->index(3), 257).isValid());
    QVERIFY(!search->data(search->index(0), Qt::DisplayRole).isValid());
    QCOMPARE(search->data(search->index(2), 257).toInt(), 30);
  }
};

// Makes a main with an application object, which the waits and queued batches need for their event
// loop. The moc file is included below because a class with Q_OBJECT is declared in this source
// file.
QTEST_MAIN(SearchModelTest)
#include "search_model_test.moc"
