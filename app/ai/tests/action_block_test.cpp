// The action block of an answer as the panel reads it while it streams: the
// text shown, whether the block is still open, the actions offered and why
// none are.

#include "ai/action_block.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

const QString kOpen = QStringLiteral("```kestrel-actions\n");
const QString kClose = QStringLiteral("\n```");

// The actions as compact JSON, for comparing with the row's expectation.
QString actionsJson(const QVariantList& actions) {
  // Keys come out in alphabetical order, because a QVariantMap and a JSON object are sorted by
  // key; expected strings must be written that way.
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(actions)).toJson(QJsonDocument::Compact));
}

// The text is already compact and its keys sorted, so the same string serves as input and as
// expected output.
QString manyActions(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i)
    items.append(QStringLiteral("{\"action\":\"note\",\"text\":\"%1\"}").arg(i));
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

// Each parse row gives one answer and the four results it must yield; streamedPrefixes then feeds
// a single answer cut at growing lengths.
class ActionBlockTest : public QObject {
  Q_OBJECT

private slots:
  void parse_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("error");
    const QString unreadable = QStringLiteral("제안된 작업을 읽지 못했습니다.");

    QTest::newRow("no block") << "  Just an answer.\n"
                              << "Just an answer." << false << "[]"
                              << "";
    // An open block is neither an action nor an error: the text before it is shown and the
    // half-written JSON held back.
    QTest::newRow("unclosed fence") << "I will mark it.\n" + kOpen + "[{\"action\":\"note\",\"text\":\"a\"}"
                                    << "I will mark it." << true << "[]"
                                    << "";
    // Only the block goes; the line break before it and the one after it both stay, which makes
    // the empty line in the shown text.
    QTest::newRow("closed later") << "I will mark it.\n" + kOpen + "[{\"action\":\"note\",\"text\":\"a\"}]" + kClose +
                                         "\nDone."
                                  << "I will mark it.\n\nDone." << false << "[{\"action\":\"note\",\"text\":\"a\"}]"
                                  << "";
    // A lone object counts as a list of one. The expectation has page before title, although the
    // input has them the other way round, by the key sorting in actionsJson.
    QTest::newRow("object instead of array")
        << kOpen + "  {\"action\":\"bookmark\",\"title\":\"T\",\"page\":2}  " + kClose << "" << false
        << "[{\"action\":\"bookmark\",\"page\":2,\"title\":\"T\"}]"
        << "";
    QTest::newRow("trailing commas before ] and }") << kOpen + "[{\"action\":\"note\",\"text\":\"a\",\n },\n]" + kClose
                                                    << "" << false << "[{\"action\":\"note\",\"text\":\"a\"}]"
                                                    << "";
    // Inside strings the commas stay, with the escaped quotes around them.
    QTest::newRow("commas inside strings kept")
        << kOpen + "[{\"action\":\"replace\",\"find\":\"[1, ]\",\"replace\":\"a ,} \\\", ] b\",}]" + kClose << ""
        << false << "[{\"action\":\"replace\",\"find\":\"[1, ]\",\"replace\":\"a ,} \\\", ] b\"}]"
        << "";
    // The JSON text is c: and two backslashes, then the quote that ends the string. Taking that
    // quote as escaped would leave the comma after it inside a string and unremoved.
    QTest::newRow("escaped backslash ends the string")
        << kOpen + "[{\"action\":\"note\",\"text\":\"c:\\\\\",},]" + kClose << "" << false
        << "[{\"action\":\"note\",\"text\":\"c:\\\\\"}]"
        << "";
    QTest::newRow("elements without a string action dropped")
        << kOpen + "[{\"action\":\"note\",\"text\":\"a\"}, {\"action\":3}, {\"text\":\"b\"}, 7, \"note\"]" + kClose
        << "" << false << "[{\"action\":\"note\",\"text\":\"a\"}]"
        << "";
    // The second block stays in the shown text as written, and its action is not offered. The
    // spaces on both sides of the first block remain, hence two between A and B.
    QTest::newRow("two blocks, the first counts")
        << "A " + kOpen + "[{\"action\":\"note\",\"text\":\"1\"}]" + kClose + " B " + kOpen +
               "[{\"action\":\"note\",\"text\":\"2\"}]" + kClose
        << "A  B " + kOpen + "[{\"action\":\"note\",\"text\":\"2\"}]" + kClose << false
        << "[{\"action\":\"note\",\"text\":\"1\"}]"
        << "";
    QTest::newRow("malformed") << "Here.\n" + kOpen + "[{\"action\":\"note\" \"text\":\"a\"}]" + kClose << "Here."
                               << false << "[]" << unreadable;
    QTest::newRow("a number is no array") << kOpen + "42" + kClose << "" << false << "[]" << unreadable;
    // 100 is the highest count offered; one more, in the next row, refuses the whole list rather
    // than cutting it to 100.
    QTest::newRow("100 actions offered") << kOpen + manyActions(100) + kClose << "" << false
                                         << QString(manyActions(100)).remove(QLatin1Char(' ')) << "";
    QTest::newRow("101 actions") << kOpen + manyActions(101) + kClose << "" << false << "[]"
                                 << "제안된 작업이 너무 많습니다.";
    QTest::newRow("10,000 actions") << kOpen + manyActions(10000) + kClose << "" << false << "[]"
                                    << "제안된 작업이 너무 많습니다.";
  }

  void parse() {
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(bool, pending);
    QFETCH(QString, actions);
    QFETCH(QString, error);
    const ActionBlock block = parseActionBlock(answer);
    QCOMPARE(block.shown, shown);
    QCOMPARE(block.pending, pending);
    QCOMPARE(actionsJson(block.actions), actions);
    QCOMPARE(block.error, error);
  }

  // Every prefix of a streamed answer: pending from the opening fence until
  // the closing one has arrived whole, no actions before, and the same text
  // shown before the fence all along.
  void streamedPrefixes() {
    const QString before = QStringLiteral("I will add a bookmark.");
    // The backticks in the title lie inside the JSON and must not end the block early.
    const QString answer = before + "\n" + kOpen + "[{\"action\":\"bookmark\",\"title\":\"`x`\"}]" + kClose;
    const qsizetype open = answer.indexOf(QLatin1String("```kestrel-actions"));
    // The opening fence without its line break is 18 characters long, so the first prefix ends
    // right after it; the last one lacks only the final closing backtick.
    for (qsizetype n = open + 18; n < answer.size(); ++n) {
      const ActionBlock block = parseActionBlock(answer.left(n));
      QVERIFY2(block.pending, qPrintable(QString::number(n)));
      QCOMPARE(block.shown, before);
      QVERIFY(block.actions.isEmpty());
      QVERIFY(block.error.isEmpty());
    }
    const ActionBlock whole = parseActionBlock(answer);
    QVERIFY(!whole.pending);
    QCOMPARE(whole.actions.size(), 1);
  }
};

// Parsing needs no windows or fonts, so a core application is enough.
QTEST_GUILESS_MAIN(ActionBlockTest)
#include "action_block_test.moc"
