// The assistant steps' verdicts on what left the program and on what an
// action set left in the document: a cloud service given either personal
// number fails whatever its task, a local question must carry the number
// as typed, and a read-back short of any trace (or with one left after the
// undo) names it.

#include <QtTest>

#include "selftest/ai_step_verdicts.h"

// Declared before the data functions use it as a column type.
Q_DECLARE_METATYPE(SelfTest::ActionReadBack)

using namespace SelfTest;

class AiStepVerdictsTest : public QObject {
  Q_OBJECT

private slots:
  void masking_data() {
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("holds");
    const QByteArray masked = R"({"messages":[{"content":"010-▒▒▒▒-▒▒▒▒ 번호는 [p.1]"}]})";
    const QByteArray asked = R"({"messages":[{"content":"010-9876-5432 번호는 [p.1]"}]})";
    const QByteArray fromDocument = R"({"messages":[{"content":"연락처: 010-1234-5678 [p.1]"}]})";
    QTest::newRow("cloud ask, masked") << false << "ask" << masked << true;
    QTest::newRow("cloud ask with the asked number") << false << "ask" << asked << false;
    QTest::newRow("cloud summary with the document's number") << false << "summary" << fromDocument << false;
    QTest::newRow("cloud summary, masked") << false << "summary" << masked << true;
    QTest::newRow("local ask with the asked number") << true << "ask" << asked << true;
    QTest::newRow("local ask without it") << true << "ask" << masked << false;
    QTest::newRow("local key points, whatever was sent") << true << "keypoints" << fromDocument << true;
  }

  void masking() {
    QFETCH(bool, local);
    QFETCH(QString, task);
    QFETCH(QByteArray, body);
    QFETCH(bool, holds);
    QCOMPARE(maskingHolds(local, task, body), holds);
  }

  void readBack_data() {
    QTest::addColumn<ActionReadBack>("found");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("remaining");
    const QString value = QStringLiteral("김하늘");
    QTest::newRow("every action done") << ActionReadBack{true, true, true, value} << QString()
                                       << QStringLiteral("highlight, note, bookmark, field '김하늘'");
    QTest::newRow("highlight missing") << ActionReadBack{false, true, true, value}
                                       << QStringLiteral("no highlight")
                                       << QStringLiteral("note, bookmark, field '김하늘'");
    QTest::newRow("field of another value") << ActionReadBack{true, true, true, QStringLiteral("홍")}
                                            << QStringLiteral("field '홍'")
                                            << QStringLiteral("highlight, note, bookmark, field '홍'");
    QTest::newRow("everything gone") << ActionReadBack{}
                                     << QStringLiteral("no highlight, no note, no bookmark, field ''") << QString();
  }

  void readBack() {
    QFETCH(ActionReadBack, found);
    QFETCH(QString, missing);
    QFETCH(QString, remaining);
    QCOMPARE(missingActions(found, QStringLiteral("김하늘")), missing);
    QCOMPARE(remainingActions(found, 7, 7), remaining);
  }

  // Gone from the document but not from the history is not undone.
  void historyNotBack() {
    QCOMPARE(remainingActions(ActionReadBack{}, 7, 8), QStringLiteral("undo position 8, not 7"));
  }
};

QTEST_MAIN(AiStepVerdictsTest)
#include "ai_step_verdicts_test.moc"
