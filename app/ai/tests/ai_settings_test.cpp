// The service's table, settings and keys: the table's facts, what a fresh
// installation can ask, the change counter, the scripted base address,
// which addresses count as this PC, keys that go only over https or to this
// PC and are seen nowhere else (settings file, log output, a refused
// host), and sealed keys bound to their provider.

#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "tests/test_time.h"

namespace {

// Drives AiService through its public calls and compares what it reports with a second source,
// such as the raw QSettings entries, a signal spy or the request log of an AiMock server. init()
// empties the settings before each test, so a test begins with the defaults and can build several
// services over one store to see what persists. The tests that send chats point the service at a
// mock, on loopback or on another address of this machine, and read both the signals and what the
// mock received. kKey is the plain text that some tests store and then search for.
const QString kKey = QStringLiteral("sk-test-1234567890-SECRET");

// Texts logged while keepMessage is installed, searched for the key once the handler has been
// taken off.
QStringList g_messages;
// Null until keySeenNowhereElse stores what qInstallMessageHandler returns, so a message that
// arrives between those two steps is kept but not forwarded.
QtMessageHandler g_previous = nullptr;

// Keeps messages of every type but forwards only those above debug, because the test turns on the
// debug output of all categories.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  g_messages.append(text);
  if (g_previous && type != QtDebugMsg)
    g_previous(type, context, text);
}

// This machine's first address that is not loopback, or none.
QString nonLoopbackAddress() {
  // Only IPv4 is taken: its text can go into a URL as it stands, while an IPv6 address would need
  // brackets.
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
      return address.toString();
  }
  // Callers test for the empty string: one skips its test, the other leaves out its refused
  // requests.
  return {};
}

// Reads the file's own bytes instead of asking QSettings for a name, so a key stored under an
// unexpected name would show too. sync() writes pending changes out first. A file that cannot be
// opened gives an empty string, which passes any "does not contain" check, so the caller also
// looks for text that must be there.
QString settingsText() {
  QSettings settings;
  settings.sync();
  QFile file(settings.fileName());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class AiSettingsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs once, before the first init(), so its set-up is in place when the default QSettings is
  // first cleared.
  void initTestCase() { useProgramSettings(); }
  // Qt Test calls this before every data row as well, so a row never sees an address or key left
  // by the row before it.
  void init() { QSettings().clear(); }

  void table() {
    AiService ai;
    const QVariantList rows = ai.providers();
    QStringList ids;
    QStringList needsKey;
    for (const QVariant& row : rows) {
      const QVariantMap map = row.toMap();
      ids.append(map.value(QStringLiteral("id")).toString());
      if (map.value(QStringLiteral("needsKey")).toBool())
        needsKey.append(ids.constLast());
    }
    // The order counts, not only the set of ids: rows.at(0) and rows.at(3) below rely on anthropic
    // being first and ollama fourth.
    QCOMPARE(ids, (QStringList{"anthropic", "openai", "gemini", "ollama", "lmstudio", "custom"}));
    QCOMPARE(needsKey, (QStringList{"anthropic", "openai", "gemini"}));
    QCOMPARE(rows.at(0).toMap().value("defaultModel").toString(), QStringLiteral("claude-haiku-4-5-20251001"));
    QVERIFY(rows.at(0).toMap().value("keyUrl").toString().endsWith("/settings/keys"));
    QVERIFY(rows.at(3).toMap().value("local").toBool());
    QCOMPARE(ai.providerName(QStringLiteral("ollama")), QStringLiteral("Ollama (내 PC)"));
    // An id outside the table behaves as the first row, keys still its own.
    QCOMPARE(ai.providerName(QStringLiteral("nope")), QStringLiteral("Claude (Anthropic)"));
    QCOMPARE(ai.providerName(QString()), QStringLiteral("Claude (Anthropic)"));
    QVERIFY(!ai.isLocal(QStringLiteral("nope")));
    QCOMPARE(ai.modelFor(QStringLiteral("nope")), QStringLiteral("claude-haiku-4-5-20251001"));
    // The fallback to the first row applies to reading its facts. The write goes under the id as
    // given; had it gone to the first row, the last comparison would find "x" in place of the
    // default model.
    ai.setModelFor(QStringLiteral("nope"), QStringLiteral("x"));
    QCOMPARE(QSettings().value("ai/model/nope").toString(), QStringLiteral("x"));
    QCOMPARE(ai.modelFor(QStringLiteral("anthropic")), QStringLiteral("claude-haiku-4-5-20251001"));
  }

  // Nothing is configured at first; the local and custom rows once a model
  // is set, a cloud row only with a key.
  void configured() {
    AiService ai;
    QCOMPARE(ai.provider(), QStringLiteral("anthropic"));
    QVERIFY(ai.maskPersonal());
    // No model or key is stored yet. The anthropic row already has a default model, so its failure
    // here shows that a model alone does not configure a cloud row.
    for (const char* id : {"anthropic", "openai", "gemini", "ollama", "lmstudio", "custom"}) {
      ai.setProvider(id);
      QVERIFY2(!ai.configured(), id);
    }
    // The loop ended on "custom", so that is the provider configured() judges below. The spaces
    // around the name are trimmed, and no key has been set.
    ai.setModelFor(QStringLiteral("custom"), QStringLiteral("  qwen3  "));
    QCOMPARE(ai.modelFor(QStringLiteral("custom")), QStringLiteral("qwen3"));
    QVERIFY(ai.configured());
    ai.setProvider(QStringLiteral("ollama"));
    ai.setModelFor(QStringLiteral("ollama"), QStringLiteral("llama3.2"));
    QVERIFY(ai.configured());
    // The models stored for custom and ollama do not count for openai, which still lacks its key.
    ai.setProvider(QStringLiteral("openai"));
    QVERIFY(!ai.configured());
    QVERIFY(ai.setApiKey(QStringLiteral("openai"), kKey));
    QVERIFY(ai.configured());
    // A fresh object reads what the first stored.
    AiService again;
    // The first service is still alive, so provider and key must have been stored when they were
    // set and not when the object is destroyed.
    QCOMPARE(again.provider(), QStringLiteral("openai"));
    QVERIFY(again.configured());
  }

  void changesCountAndNotify() {
    AiService ai;
    QSignalSpy changed(&ai, &AiService::settingsChanged);
    // Both values equal the defaults, so neither setter may emit the signal or move the counter.
    ai.setProvider(QStringLiteral("anthropic"));
    ai.setMaskPersonal(true);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ai.revision(), 0);
    // A row that needs no key still accepts one, and storing it is the first counted change.
    QVERIFY(ai.setApiKey(QStringLiteral("ollama"), kKey));
    QVERIFY(ai.hasKey(QStringLiteral("ollama")));
    // A blank key counts as a removal and succeeds: the entry itself disappears, not just its
    // value. That is the second change.
    QVERIFY(ai.setApiKey(QStringLiteral("ollama"), QStringLiteral("   ")));
    QVERIFY(!ai.hasKey(QStringLiteral("ollama")));
    QVERIFY(!QSettings().contains(QStringLiteral("ai/key/ollama")));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(ai.revision(), 2);
    ai.setMaskPersonal(false);
    QCOMPARE(AiService().maskPersonal(), false);
    // The surrounding spaces go, the trailing slash stays.
    ai.setBaseUrl(QStringLiteral("custom"), QStringLiteral(" http://127.0.0.1:9/ "));
    QCOMPARE(ai.baseUrl(QStringLiteral("custom")), QStringLiteral("http://127.0.0.1:9/"));
    ai.setBaseUrl(QStringLiteral("custom"), QString());
    QCOMPARE(ai.baseUrl(QStringLiteral("custom")), QString());
    // Two key changes, the mask switched off, the address set and the address cleared: 2 + 1 + 1 +
    // 1 = 5.
    QCOMPARE(ai.revision(), 5);
  }

  // KESTREL_AI_BASE steers every provider only in a scripted run.
  void scriptedBase() {
    qputenv("KESTREL_AI_BASE", "http://127.0.0.1:5555");
    // Both services see the same environment; only the constructor argument tells them apart.
    AiService program;
    AiService scripted(true);
    for (const char* id : {"anthropic", "ollama", "custom", "not-in-table"}) {
      QCOMPARE(scripted.baseUrl(id), QStringLiteral("http://127.0.0.1:5555"));
      QVERIFY2(program.baseUrl(id) != QStringLiteral("http://127.0.0.1:5555"), id);
    }
    QCOMPARE(program.baseUrl(QStringLiteral("anthropic")), QStringLiteral("https://api.anthropic.com"));
    QCOMPARE(program.baseUrl(QStringLiteral("ollama")), QStringLiteral("http://127.0.0.1:11434"));
    // Read once, at construction: a later change of the variable moves
    // nothing; a run points the service elsewhere through setScriptedBase.
    qputenv("KESTREL_AI_BASE", "http://127.0.0.1:6666");
    QCOMPARE(scripted.baseUrl(QStringLiteral("openai")), QStringLiteral("http://127.0.0.1:5555"));
    // The environment belongs to the whole process, so a scripted service built by a later test
    // would otherwise start with this address.
    qunsetenv("KESTREL_AI_BASE");
    // Both get the same call, but only the scripted service may follow it; the normal one keeps
    // its provider's address.
    scripted.setScriptedBase(QStringLiteral("http://127.0.0.1:7777"));
    program.setScriptedBase(QStringLiteral("http://127.0.0.1:7777"));
    QCOMPARE(scripted.baseUrl(QStringLiteral("gemini")), QStringLiteral("http://127.0.0.1:7777"));
    QCOMPARE(program.baseUrl(QStringLiteral("anthropic")), QStringLiteral("https://api.anthropic.com"));
    // An empty base ends the steering, and the provider's own address applies again.
    scripted.setScriptedBase(QString());
    QCOMPARE(scripted.baseUrl(QStringLiteral("ollama")), QStringLiteral("http://127.0.0.1:11434"));
  }

  // A scripted run's session key serves its provider from memory only and
  // goes when emptied; a normal run takes none.
  void sessionKey() {
    AiService scripted(true);
    AiService program;
    scripted.setSessionKey(QStringLiteral("gemini"), kKey);
    program.setSessionKey(QStringLiteral("gemini"), kKey);
    QVERIFY(scripted.hasKey(QStringLiteral("gemini")));
    QVERIFY(!program.hasKey(QStringLiteral("gemini")));
    // The session key belongs to the id it was given for and does not serve other providers.
    QVERIFY(!scripted.hasKey(QStringLiteral("openai")));
    // Two checks, by entry name and then by the file's bytes, so a key written under some other
    // name would be found as well.
    QSettings settings;
    settings.sync();
    QVERIFY(!settings.contains(QStringLiteral("ai/key/gemini")));
    QFile file(settings.fileName());
    // With nothing stored there may be no file at all, so a failed open counts as a pass.
    QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains(kKey.toUtf8()));
    scripted.setSessionKey(QStringLiteral("gemini"), QString());
    QVERIFY(!scripted.hasKey(QStringLiteral("gemini")));
  }

  void sendsLocally_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("local");
    QTest::newRow("127.0.0.1") << "ollama" << "http://127.0.0.1:11434" << true;
    QTest::newRow("127.5.5.5") << "ollama" << "http://127.5.5.5:11434" << true;
    QTest::newRow("[::1]") << "lmstudio" << "http://[::1]:1234" << true;
    QTest::newRow("localhost") << "ollama" << "http://localhost:11434/" << true;
    // The host is matched without regard to case, and the closing dot of a fully qualified name
    // makes no difference.
    QTest::newRow("LOCALHOST.") << "ollama" << "http://LOCALHOST.:11434" << true;
    QTest::newRow("10.0.0.1") << "ollama" << "http://10.0.0.1:11434" << false;
    QTest::newRow("192.168.1.2") << "lmstudio" << "http://192.168.1.2:1234" << false;
    // The unspecified address is not a loopback address, so it does not count as this PC.
    QTest::newRow("0.0.0.0") << "ollama" << "http://0.0.0.0:11434" << false;
    QTest::newRow("example.com") << "ollama" << "https://example.com" << false;
    // An ordinary domain name that merely begins with loopback digits; comparing prefixes would
    // take it for this PC.
    QTest::newRow("127.0.0.1.nip.io") << "ollama" << "http://127.0.0.1.nip.io:11434" << false;
    // Here and in the next row the host is loopback but the provider is not a local row, and both
    // conditions must hold.
    QTest::newRow("custom row on loopback") << "custom" << "http://127.0.0.1:8000" << false;
    QTest::newRow("cloud row on loopback") << "openai" << "http://127.0.0.1:8000" << false;
  }

  // A local row and a loopback host; a name is never looked up.
  void sendsLocally() {
    QFETCH(QString, id);
    QFETCH(QString, base);
    QFETCH(bool, local);
    AiService ai;
    // Stored as the provider's address first, so the verdict depends on the address in use and not
    // on the table's default.
    ai.setBaseUrl(id, base);
    QCOMPARE(ai.sendsLocally(id), local);
  }

  void keyBoundToItsProvider() {
    AiService ai;
    QVERIFY(ai.setApiKey(QStringLiteral("openai"), QStringLiteral("  ") + kKey + QStringLiteral("\n")));
    QVERIFY(ai.hasKey(QStringLiteral("openai")));
    // Read straight from the settings, since the next steps need the stored, sealed text and not
    // the key.
    const QString sealed = QSettings().value(QStringLiteral("ai/key/openai")).toString();
    QVERIFY(sealed.startsWith(QStringLiteral("kx1:")));
    // The text is well formed and opens under openai, yet must not count under gemini. So hasKey()
    // has to do more than find an entry: it must see whether the entry opens for this provider.
    QSettings().setValue(QStringLiteral("ai/key/gemini"), sealed);
    QVERIFY(!ai.hasKey(QStringLiteral("gemini")));
    // The right prefix with a remainder that is no sealed key must read as no key.
    QSettings().setValue(QStringLiteral("ai/key/anthropic"), QStringLiteral("kx1:AAAA"));
    QVERIFY(!ai.hasKey(QStringLiteral("anthropic")));
  }

  // Sealing fails where the key file cannot be made: refused, nothing stored.
  void keyThatCannotBeSealed() {
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    // /dev/null is not a folder, so nothing can be created below it, whatever rights the test runs
    // with.
    qputenv("XDG_DATA_HOME", "/dev/null/no-folder");
    AiService ai;
    QSignalSpy changed(&ai, &AiService::settingsChanged);
    QVERIFY(!ai.setApiKey(QStringLiteral("openai"), kKey));
    // Put back ahead of the last checks, because a failing Qt Test macro leaves the function at
    // once.
    qputenv("XDG_DATA_HOME", data);
    QVERIFY(!QSettings().contains(QStringLiteral("ai/key/openai")));
    QCOMPARE(changed.count(), 0);
  }

  // With a key, plain http to another host is refused before anything is
  // sent, for chats, lists and tests alike; https is not refused, and
  // without a key nothing needs guarding.
  void keyOnlyOverHttpsOrToThisPc() {
    const QString address = nonLoopbackAddress();
    if (address.isEmpty())
      QSKIP("this machine has no address besides loopback");
    // One of this machine's own addresses, so no second machine is needed, yet not loopback, so
    // the service must treat it as another host.
    AiMock remote(address);
    QVERIFY(remote.ok());
    AiService ai;
    ai.setProvider(QStringLiteral("custom"));
    ai.setModelFor(QStringLiteral("custom"), QStringLiteral("m"));
    ai.setBaseUrl(QStringLiteral("custom"), remote.base());
    QVERIFY(ai.setApiKey(QStringLiteral("custom"), kKey));
    const QString refusal = QStringLiteral("API 키는 https 주소로만 보냅니다: %1").arg(remote.base());

    QSignalSpy finished(&ai, &AiService::finished);
    QSignalSpy models(&ai, &AiService::modelsFetched);
    QSignalSpy tested(&ai, &AiService::testResult);
    ai.sendChat(QStringLiteral("S"), {}, QStringLiteral("Q"));
    // No waiting here: the chat's refusal is emitted before sendChat() returns, and the service is
    // not left busy.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(1).toString(), refusal);
    QVERIFY(!ai.busy());
    ai.fetchModels(QStringLiteral("custom"));
    // wait() sees only signals emitted after it starts, so this refusal, like the one for the
    // connection test, must come from the event loop and not during the call.
    QVERIFY(models.wait(TestTime::ms(2000)));
    QCOMPARE(models.at(0).at(2).toString(), refusal);
    ai.testConnection(QStringLiteral("custom"));
    QVERIFY(tested.wait(TestTime::ms(2000)));
    QCOMPARE(tested.at(0).at(1).toBool(), false);
    QCOMPARE(tested.at(0).at(2).toString(), refusal);
    QCOMPARE(remote.log().size(), 0);

    // The same host and port under https; section(':', -1) takes the port from behind the last
    // colon. Only the absence of the refusal is checked, not that the chat succeeds.
    ai.setBaseUrl(QStringLiteral("custom"), QStringLiteral("https://%1:%2").arg(address).arg(remote.base().section(':', -1)));
    ai.sendChat(QStringLiteral("S"), {}, QStringLiteral("Q"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QVERIFY(finished.at(1).at(1).toString() != refusal);

    // Emptying the key lifts the guard: the very address refused above now gets the chat, which
    // ends with an empty error text. The log size of 1 also shows that none of the earlier
    // attempts was recorded by the mock.
    ai.setApiKey(QStringLiteral("custom"), QString());
    ai.setBaseUrl(QStringLiteral("custom"), remote.base());
    ai.sendChat(QStringLiteral("S"), {}, QStringLiteral("Q"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 10000);
    QCOMPARE(finished.at(2).at(1).toString(), QString());
    QCOMPARE(remote.log().size(), 1);
  }

  // Every request with a key, to this PC and refused, under full debug
  // logging: the key reaches the mock's headers and nothing else.
  void keySeenNowhereElse() {
    AiMock local;
    QVERIFY(local.ok());
    const QString address = nonLoopbackAddress();
    std::unique_ptr<AiMock> remote;
    if (!address.isEmpty())
      remote = std::make_unique<AiMock>(address);
    g_messages.clear();
    // Debug output and the handler are both on before the service exists, so its construction is
    // covered too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    g_previous = qInstallMessageHandler(keepMessage);
    // If debug output were off, finding no key in the messages would prove little.
    QVERIFY(QLoggingCategory("qt.network.access").isDebugEnabled());
    {
      // The inner block destroys the service before the handler is removed, so messages logged
      // during its destruction are searched as well.
      AiService ai;
      ai.setProvider(QStringLiteral("openai"));
      QVERIFY(ai.setApiKey(QStringLiteral("openai"), kKey));
      ai.setBaseUrl(QStringLiteral("openai"), local.base());
      QSignalSpy finished(&ai, &AiService::finished);
      QSignalSpy tested(&ai, &AiService::testResult);
      ai.sendChat(QStringLiteral("S"), {}, QStringLiteral("Q"));
      QVERIFY(finished.wait(TestTime::ms(5000)));
      ai.testConnection(QStringLiteral("openai"));
      QVERIFY(tested.wait(TestTime::ms(5000)));
      if (remote) {
        ai.setBaseUrl(QStringLiteral("openai"), remote->base());
        // Refused within the call, which is why the count is already 2 on the next line without a
        // wait.
        ai.sendChat(QStringLiteral("S"), {}, QStringLiteral("Q"));
        QCOMPARE(finished.count(), 2);
      }
    }
    // Removed before the list is walked, so keepMessage no longer appends to it during the loop.
    qInstallMessageHandler(g_previous);
    QLoggingCategory::setFilterRules(QString());
    for (const QString& message : std::as_const(g_messages))
      QVERIFY2(!message.contains(kKey), qPrintable(message));
    QVERIFY(!settingsText().contains(kKey));
    // Shows that the file really was read; an empty text would have passed the check above.
    QVERIFY(settingsText().contains(QStringLiteral("ai")));
    const QJsonArray served = local.log();
    // One chat and one connection test. Both must carry the key, which also proves that it was in
    // use while the messages were gathered.
    QCOMPARE(served.size(), 2);
    for (const QJsonValue& request : served)
      QCOMPARE(request[QStringLiteral("headers")][QStringLiteral("Authorization")].toString(), "Bearer " + kKey);
    if (remote)
      QCOMPARE(remote->log().size(), 0);
  }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(AiSettingsTest)
#include "ai_settings_test.moc"
