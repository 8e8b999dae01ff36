// The orders the analysis tools sort by: lines gathered into rows by the
// first line of each row and read left to right, chains of near rows that
// sort within their range, recognised words and lines, ink samples most
// distinct first. Run under ASan: a sort past its range shows there.

#include <QtTest>

#include <algorithm>
#include <random>
#include <vector>

#include "document/reading_orders.h"

namespace {

// A line whose box is 10 high and 40 wide, by its centre and left edge.
CharLine lineAt(double centre, double left, const QString& text) {
  CharLine line;
  line.text = text;
  line.lineRect = QRectF(left, centre - 5, 40, 10);
  return line;
}

QStringList texts(const QList<CharLine>& lines) {
  QStringList out;
  for (const CharLine& line : lines)
    out << line.text;
  return out;
}

RecognisedWord word(const QRectF& box, const QString& text) { return {box, text}; }

}  // namespace

class ReadingOrdersTest : public QObject {
  Q_OBJECT

private slots:
  // Two lines: in one row (centres at most 2 apart) the left one first,
  // else the upper one whatever its left edge; either input order.
  void twoLines_data() {
    QTest::addColumn<double>("lowerCentre");
    QTest::addColumn<QStringList>("expected");
    // "upper" is centred at 100 and starts at x 300, "lower" at x 50.
    QTest::newRow("1.5 apart: one row, by left") << 101.5 << QStringList{"lower", "upper"};
    QTest::newRow("exactly 2 apart: one row") << 102.0 << QStringList{"lower", "upper"};
    QTest::newRow("2.5 apart: by centre") << 102.5 << QStringList{"upper", "lower"};
    QTest::newRow("far apart") << 160.0 << QStringList{"upper", "lower"};
  }

  void twoLines() {
    QFETCH(double, lowerCentre);
    QFETCH(QStringList, expected);
    for (const bool upperFirst : {true, false}) {
      QList<CharLine> lines{lineAt(100, 300, "upper"), lineAt(lowerCentre, 50, "lower")};
      if (!upperFirst)
        std::swap(lines[0], lines[1]);
      const QList<int> rows = sortInReadingOrder(lines);
      QCOMPARE(texts(lines), expected);
      const bool oneRow = lowerCentre - 100 <= 2;
      QCOMPARE(rows, (QList<int>{0, oneRow ? 0 : 1}));
    }
  }

  // A row is judged by its first line: of lines 1.5 apart each, the third
  // is 3 below the first and starts the next row, which the fourth joins.
  void rowsAreJudgedByTheirFirstLine() {
    QList<CharLine> lines{lineAt(104.5, 10, "d"), lineAt(101.5, 90, "b"), lineAt(103, 70, "c"),
                          lineAt(100, 200, "a")};
    const QList<LineInRow> gathered = gatherRows(lines);
    QList<int> rows;
    for (const LineInRow& item : gathered)
      rows << item.row;
    QCOMPARE(rows, (QList<int>{1, 0, 1, 0}));
    QCOMPARE(gathered[0].line.text, QStringLiteral("d"));
    QCOMPARE(sortInReadingOrder(lines), (QList<int>{0, 0, 1, 1}));
    QCOMPARE(texts(lines), (QStringList{"b", "a", "d", "c"}));
  }

  void emptyAndSingleLists() {
    QList<CharLine> none;
    QVERIFY(sortInReadingOrder(none).isEmpty());
    QVERIFY(none.isEmpty());
    QList<CharLine> one{lineAt(50, 5, "only")};
    QCOMPARE(sortInReadingOrder(one), QList<int>{0});
    QCOMPARE(texts(one), QStringList{"only"});
  }

  // 1,000 lines in chains of near rows (each 1.2 below the one before, ten
  // chains) with lefts that repeat, shuffled: the sort stays in its range,
  // keeps every line, and the order is by row then left, with no row
  // spanning more than the tolerance. A line without a box (NaN) goes last.
  void shuffledChainsSortWithinRange() {
    std::mt19937 random(95);
    QList<CharLine> lines;
    for (int chain = 0; chain < 10; ++chain)
      for (int i = 0; i < 100; ++i)
        lines.append(lineAt(1000.0 * chain + 1.2 * i, double(random() % 7) * 10,
                            QString::number(chain * 100 + i)));
    CharLine boxless;
    boxless.text = QStringLiteral("boxless");
    boxless.lineRect = QRectF(qQNaN(), qQNaN(), 10, 10);
    lines.append(boxless);
    for (int round = 0; round < 20; ++round) {
      std::shuffle(lines.begin(), lines.end(), random);
      QList<CharLine> sorted = lines;
      const QList<int> rows = sortInReadingOrder(sorted);
      QCOMPARE(sorted.size(), lines.size());
      QStringList before = texts(lines);
      QStringList after = texts(sorted);
      before.sort();
      after.sort();
      QCOMPARE(after, before);
      QCOMPARE(sorted.last().text, QStringLiteral("boxless"));
      for (qsizetype i = 1; i + 1 < sorted.size(); ++i) {
        QVERIFY(rows[i] >= rows[i - 1]);
        if (rows[i] == rows[i - 1])
          QVERIFY(sorted[i].lineRect.left() >= sorted[i - 1].lineRect.left());
      }
      // Chains of 100 lines 1.2 apart give rows of two lines.
      QCOMPARE(rows[rows.size() - 2], 499);
      QHash<int, QPair<double, double>> spans;
      for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        const double centre = sorted[i].lineRect.center().y();
        auto span = spans.value(rows[i], {centre, centre});
        spans[rows[i]] = {std::min(span.first, centre), std::max(span.second, centre)};
      }
      for (const auto& span : std::as_const(spans))
        QVERIFY(span.second - span.first <= 2);
    }
  }

  // The gathered order is one a sort may rely on: never a before itself,
  // and before passes on (a before b before c: a before c).
  void lineReadingLessIsAStrictWeakOrder() {
    std::mt19937 random(7);
    QList<CharLine> lines;
    for (int i = 0; i < 40; ++i)
      lines.append(lineAt(100 + 0.9 * double(random() % 12), double(random() % 4) * 10, QString::number(i)));
    const QList<LineInRow> items = gatherRows(lines);
    for (const LineInRow& a : items) {
      QVERIFY(!lineReadingLess(a, a));
      for (const LineInRow& b : items)
        for (const LineInRow& c : items)
          if (lineReadingLess(a, b) && lineReadingLess(b, c))
            QVERIFY(lineReadingLess(a, c));
    }
  }

  // Recognised words by centre (a tall word whose top is higher still comes
  // after a short one centred above its centre), lines by top, the words of
  // a line by left edge.
  void recognisedWordsAndLines() {
    const RecognisedWord tall = word(QRectF(0, 90, 20, 40), "tall");   // centre 110
    const RecognisedWord small = word(QRectF(50, 100, 20, 8), "small");  // centre 104
    QVERIFY(ocrWordCentreLess(small, tall));
    QVERIFY(!ocrWordCentreLess(tall, small));
    QVERIFY(!ocrWordCentreLess(tall, tall));
    QVERIFY(ocrWordLeftLess(tall, small));
    QVERIFY(!ocrWordLeftLess(small, tall));

    const RecognisedLine upper{QRectF(0, 90, 100, 40), {tall}};
    const RecognisedLine lower{QRectF(0, 100, 100, 8), {small}};
    QVERIFY(ocrLineTopLess(upper, lower));
    QVERIFY(!ocrLineTopLess(lower, upper));

    QList<RecognisedWord> words{word(QRectF(300, 0, 5, 5), "c"), word(QRectF(qQNaN(), 0, 5, 5), "nan"),
                                word(QRectF(10, 0, 5, 5), "a"), word(QRectF(120, 0, 5, 5), "b")};
    std::sort(words.begin(), words.end(), ocrWordLeftLess);
    QStringList order;
    for (const RecognisedWord& w : words)
      order << w.text;
    QCOMPARE(order, (QStringList{"a", "b", "c", "nan"}));
  }

  // Ink samples: the larger distance first, the pixel not compared; many
  // equal distances sort whole.
  void inkSamplesMostDistinctFirst() {
    QVERIFY(inkDistanceGreater({9, 0x000000}, {3, 0xffffff}));
    QVERIFY(!inkDistanceGreater({3, 0x000000}, {9, 0xffffff}));
    QVERIFY(!inkDistanceGreater({5, 0x000000}, {5, 0xffffff}));
    QVERIFY(!inkDistanceGreater({5, 0xffffff}, {5, 0x000000}));
    std::vector<InkSample> samples;
    for (quint32 i = 0; i < 200000; ++i)
      samples.push_back({qint32(i % 3), i});
    std::sort(samples.begin(), samples.end(), inkDistanceGreater);
    QVERIFY(std::is_sorted(samples.begin(), samples.end(), inkDistanceGreater));
    QCOMPARE(std::count_if(samples.begin(), samples.end(), [](const InkSample& s) { return s.distance == 2; }),
             66666);
    QCOMPARE(samples.front().distance, 2);
    QCOMPARE(samples.back().distance, 0);
  }
};

QTEST_APPLESS_MAIN(ReadingOrdersTest)
#include "reading_orders_test.moc"
