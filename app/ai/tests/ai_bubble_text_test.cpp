// One message's bubble text read from its conversation: the plain body or
// the Markdown's pieces; a streamed answer changes its last pieces and
// appends, never removes or resets; another row's text is taken row by row.

#include "ai/ai_bubble_text.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "ai/ai_answer_text.h"
#include "ai/ai_conversation.h"

namespace {

QStringList pieces(const AiBubbleText& b) {
  QStringList texts;
  for (int row = 0; row < b.rowCount(); ++row)
    texts.append(b.data(b.index(row), AiBubbleText::TextRole).toString());
  return texts;
}

QVariantMap request() { return {{"task", "ask"}, {"question", "q"}, {"label", "q"}, {"language", ""}}; }

// Headings, paragraphs with citations and lists, about 3,600 characters.
QString longAnswer(const QString& word = QStringLiteral("계약")) {
  QString text;
  for (int i = 0; i < 40; ++i) {
    text += QStringLiteral("## 절 %1\n\n").arg(i);
    text += QStringLiteral("문단 %1은 %2의 조건을 설명합니다 [p.%3]. 해지는 30일 전에 알립니다.\n\n")
                .arg(i)
                .arg(word)
                .arg(i + 1);
    text += QStringLiteral("- 하나\n- 둘\n- 셋\n\n");
  }
  return text.trimmed();
}

QString bodyOf(const AiConversation& c, int row) {
  return c.data(c.index(row), AiConversation::BodyRole).toString();
}

}  // namespace

class AiBubbleTextTest : public QObject {
  Q_OBJECT

private slots:
  // Streamed a few characters a notice: each touches only the last piece,
  // or the last and the one a new cut appends; the end takes the cursor
  // from the last piece alone.
  void streamedAnswerTouchesItsEnd() {
    const QString answer = longAnswer();
    AiConversation c;
    c.setCoalesceInterval(0);
    c.addUser("q");
    c.addAssistant(request());
    AiBubbleText b;
    QAbstractItemModelTester tester(&b, QAbstractItemModelTester::FailureReportingMode::QtTest);
    b.setConversation(&c);
    b.setRow(1);
    QSignalSpy changed(&b, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&b, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&b, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&b, &QAbstractItemModel::modelReset);
    for (qsizetype end = 7; end < answer.size(); end += 7) {
      const int before = b.rowCount();
      changed.clear();
      inserted.clear();
      c.updateLast(answer.left(end));
      for (const QList<QVariant>& notice : changed)
        QVERIFY2(notice.at(0).toModelIndex().row() >= before - 1, qPrintable(QString::number(end)));
      for (const QList<QVariant>& rows : inserted)
        QCOMPARE(rows.at(1).toInt(), before);
    }
    QCOMPARE(removed.count(), 0);
    QCOMPARE(reset.count(), 0);
    QVERIFY(b.rowCount() >= 4);
    changed.clear();
    c.finishLast(answer, QString(), "m");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), b.rowCount() - 1);
    QCOMPARE(pieces(b), AiAnswerText::markdownBlocks(bodyOf(c, 1), AiBubbleText::kMinBlockChars));
    QCOMPARE(b.plain(), QString());
  }

  // What each kind of row shows: plain text without pieces, or pieces.
  void eachRow_data() {
    QTest::addColumn<QString>("text");  // "user:" for a question
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("pieced");
    QTest::newRow("question") << "user:요약" << "" << "요약" << false;
    QTest::newRow("answer not begun") << "" << "" << "" << false;
    QTest::newRow("failed with its text") << "**일부**" << "멈췄습니다." << "**일부**" << false;
    QTest::newRow("answer") << longAnswer() << "" << "" << true;
  }
  void eachRow() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, plain);
    QFETCH(bool, pieced);
    AiConversation c;
    if (text.startsWith("user:")) {
      c.addUser(text.mid(5));
    } else {
      c.addAssistant(request());
      if (!text.isEmpty() || !error.isEmpty())
        c.finishLast(text, error, "m");
    }
    AiBubbleText b;
    b.setRow(0);
    QSignalSpy told(&b, &AiBubbleText::plainChanged);
    b.setConversation(&c);
    QCOMPARE(b.plain(), plain);
    QCOMPARE(told.count(), plain.isEmpty() ? 0 : 1);
    if (pieced) {
      QVERIFY(b.rowCount() > 1);
      QCOMPARE(pieces(b), AiAnswerText::markdownBlocks(bodyOf(c, 0), AiBubbleText::kMinBlockChars));
    } else {
      QCOMPARE(b.rowCount(), 0);
    }
  }

  // A row moved by a removal before it keeps its pieces untouched; another
  // message's row brings that message's pieces.
  void rowsOfOtherMessages() {
    AiConversation c;
    for (const QString& word : {QStringLiteral("계약"), QStringLiteral("보증")}) {
      c.addUser("q");
      c.addAssistant(request());
      c.finishLast(longAnswer(word), QString(), "m");
    }
    AiBubbleText b;
    QAbstractItemModelTester tester(&b, QAbstractItemModelTester::FailureReportingMode::QtTest);
    b.setConversation(&c);
    b.setRow(3);
    const QStringList second = pieces(b);
    QSignalSpy changed(&b, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&b, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&b, &QAbstractItemModel::rowsRemoved);
    QVERIFY(c.removeExchange(1));
    b.setRow(1);  // as the delegate's index follows
    QCOMPARE(pieces(b), second);
    QCOMPARE(changed.count() + inserted.count() + removed.count(), 0);

    c.addUser("q");
    c.addAssistant(request());
    c.finishLast(longAnswer(QStringLiteral("해지")).left(900), QString(), "m");
    b.setRow(3);
    QCOMPARE(pieces(b), AiAnswerText::markdownBlocks(bodyOf(c, 3), AiBubbleText::kMinBlockChars));
    b.setRow(0);
    QCOMPARE(b.rowCount(), 0);
    QCOMPARE(b.plain(), "q");
  }
};

QTEST_MAIN(AiBubbleTextTest)
#include "ai_bubble_text_test.moc"
