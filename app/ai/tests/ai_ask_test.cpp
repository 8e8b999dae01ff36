// A question from ask to the answer, against the mock server: the prepared
// texts reach the service masked for a service elsewhere and clear for one
// on this PC, the statuses follow the question, a stop or a closed document
// ends it before anything is sent, and the service's end waits for a
// preparation still running.

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"

namespace {

const QString kNumber = QStringLiteral("010-1234-5678");

// One page whose text holds a telephone number.
QByteArray numberPdf() {
  return pdfWithContent("0 0 595 842", "BT /Helvetica 12 Tf 72 700 Td (Call 010-1234-5678 today) Tj ET");
}

QJsonObject lastBody(AiMock& mock) {
  const QJsonArray log = mock.log();
  return log.isEmpty() ? QJsonObject()
                       : QJsonDocument::fromJson(log.last()["body"].toString().toUtf8()).object();
}

// The system prompt of a request body, wherever its provider puts it.
QString systemOf(const QJsonObject& body) {
  if (body.contains("system"))
    return body["system"].toString();
  return body["messages"].toArray().first()["content"].toString();
}

}  // namespace

class AiAskTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    useProgramSettings();
    QVERIFY(m_mock.ok());
    QVERIFY(m_dir.isValid());
  }
  void init() {
    QSettings().clear();
    m_mock.reset();
  }

  void prepareThenSend_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("asking");
    QTest::newRow("cloud service, masking on") << "anthropic" << true << true << "Claude (Anthropic)에 묻는 중…";
    QTest::newRow("cloud service, masking off") << "anthropic" << false << false << "Claude (Anthropic)에 묻는 중…";
    QTest::newRow("this PC") << "ollama" << true << false << "Ollama (내 PC)에 묻는 중…";
    // A server of the custom row is never this PC's, even on loopback.
    QTest::newRow("custom server on loopback") << "custom" << true << true << "OpenAI 호환 서버에 묻는 중…";
  }

  void prepareThenSend() {
    QFETCH(QString, id);
    QFETCH(bool, mask);
    QFETCH(bool, masked);
    QFETCH(QString, asking);
    AiService ai;
    pointAt(ai, id);
    ai.setMaskPersonal(mask);
    EditorDocument doc;
    QVERIFY(open(doc));
    QStringList statuses;
    connect(&ai, &AiService::statusChanged, this, [&] { statuses.append(ai.status()); });
    QSignalSpy finished(&ai, &AiService::finished);
    ai.ask(&doc, QStringLiteral("summary"), QString(), 0, {});
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished.at(0).at(1).toString(), QString());
    QCOMPARE(statuses, (QStringList{QStringLiteral("문서를 읽는 중…"), asking, QString()}));
    const QString system = systemOf(lastBody(m_mock));
    QVERIFY2(system.contains(QStringLiteral("[p.1]")), qPrintable(system));
    QCOMPARE(system.contains(kNumber), !masked);
    QCOMPARE(system.contains(QString(12, QChar(0x2592))), masked);
    QVERIFY(!ai.busy());
  }

  // Nothing is sent for a question stopped or whose document closed while
  // it was prepared.
  void endsBeforeSending_data() {
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("error");
    QTest::newRow("stopped") << true << "멈췄습니다.";
    QTest::newRow("document closed") << false << "문서가 닫혔습니다.";
  }

  void endsBeforeSending() {
    QFETCH(bool, stop);
    QFETCH(QString, error);
    AiService ai;
    pointAt(ai, QStringLiteral("ollama"));
    EditorDocument doc;
    QVERIFY(open(doc));
    if (!stop)
      removeDocument(doc.docId());
    QSignalSpy finished(&ai, &AiService::finished);
    ai.ask(&doc, QStringLiteral("summary"), QString(), 0, {});
    if (stop)
      ai.stop();
    QVERIFY(finished.wait(TestTime::ms(10000)));
    QCOMPARE(finished.at(0).at(1).toString(), error);
    QCOMPARE(finished.at(0).at(0).toString(), QString());
    QVERIFY(!ai.busy());
    QCOMPARE(ai.status(), QString());
    QTest::qWait(100);  // a second finished would show here
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_mock.log().size(), 0);
  }

  // The service's end stops the preparation of a long scan and waits for it.
  void endWaitsForThePreparation() {
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
    QByteArray kids;
    for (int page = 0; page < 40; ++page) {
      kids += QByteArray::number(objects.size() + 1) + " 0 R ";
      objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 40 >>";
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("blank.pdf"), pdfFromObjects(objects));
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    registerDocument(&doc);
    {
      AiService ai;
      pointAt(ai, QStringLiteral("ollama"));
      ai.ask(&doc, QStringLiteral("summary"), QString(), 0, {});
      QTRY_VERIFY(ai.status().contains(QStringLiteral("1/15")));
    }
    QVERIFY(!documentLeased(doc.docId()));
    removeDocument(doc.docId());
  }

private:
  void pointAt(AiService& ai, const QString& id) { QVERIFY(pointAtMock(ai, id, m_mock)); }

  bool open(EditorDocument& doc) {
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("number.pdf"), numberPdf());
    if (doc.open(path, {}) != PdfDocument::Opened)
      return false;
    registerDocument(&doc);
    return true;
  }

  AiMock m_mock;
  QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(AiAskTest)
#include "ai_ask_test.moc"
