// The update checker against a server of the test's own: the request it
// sends, what each kind of reply and failure leaves in its properties, which
// download links it accepts, and when the automatic schedule asks.

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "shell/update_checker.h"
#include "test_http_server.h"
#include "tests/test_time.h"

namespace {

const QString kVersion = QStringLiteral("4.5.6");
const QString kSite = QStringLiteral("https://kestrel.test");
// Two failures are told apart: this text is for an answer that arrived but can't be used, the next
// one for no acceptable answer at all, such as a refused connection, a time-out, an HTTP error or
// a redirect.
const QString kReadFailed = QStringLiteral("업데이트 정보를 읽지 못했습니다.");
const QString kConnectFailed = QStringLiteral("업데이트 서버에 연결하지 못했습니다.");
// The page opened when the reply offers no acceptable link. It is built from the configured site
// and the running version, so it must change along with the two constants above.
const QString kDefaultPage = QStringLiteral("https://kestrel.test/programs/kestrel?from=app&v=4.5.6#download");

// Empties the whole store before writing, so that a check date or an interval left by one row
// can't decide the next. A checker must be created after this call to see the new addresses.
void configure(const QString& server, const QString& site) {
  QSettings settings;
  settings.clear();
  settings.setValue(QStringLiteral("updateServer"), server);
  settings.setValue(QStringLiteral("updateSite"), site);
}

// Runs one check to its end; false when it never finished.
bool runCheck(UpdateChecker& checker, bool manual = false) {
  // The spy has to exist before the check starts, because a check without a server ends inside
  // check() itself. The count is looked at first for the same reason: wait() only notices a signal
  // that comes after it is called.
  QSignalSpy finished(&checker, &UpdateChecker::finished);
  checker.check(manual);
  return finished.count() == 1 || finished.wait(TestTime::ms(15000));
}

QByteArray paddedReply(qsizetype size) {
  QByteArray body = R"({"latestVersion":"4.12.0","notes":"")";
  // The filler goes between the two quotes of the empty notes. The opening text is 36 bytes long,
  // so size - 37 letters and the closing brace add up to exactly size bytes: 65536 gives 65499
  // letters. A size below 37 can't be met.
  body.insert(body.size() - 1, QByteArray(size - body.size() - 1, 'n'));
  return body + "}";
}

}  // namespace

class UpdateCheckerTest : public QObject {
  Q_OBJECT

private slots:
  // A QSettings made without arguments finds its store by these names, so they must be set before
  // init() first writes to it. Qt Test runs this function once, ahead of everything else.
  void initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
  }

  // Runs before every data row. The server itself lives on through the whole class, with its port,
  // its last reply and its list of requests, which is why the tests compare request counts with an
  // earlier count.
  void init() { configure(QString::fromLatin1(m_server.base()), kSite); }

  void requestLineAndAgent_data() {
    QTest::addColumn<QString>("endpointQuery");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::newRow("plain endpoint") << QString() << QByteArray("GET /api/update/kestrel?version=4.5.6 HTTP/1.1");
    // The version is added behind the endpoint's own query and must not replace it.
    QTest::newRow("endpoint with a query of its own")
        << QStringLiteral("channel=beta") << QByteArray("GET /api/update/kestrel?channel=beta&version=4.5.6 HTTP/1.1");
  }

  void requestLineAndAgent() {
    QFETCH(QString, endpointQuery);
    QFETCH(QByteArray, requestLine);
    m_server.setReply({"200 OK", {}, R"({"latestVersion":"4.5.6"})"});
    UpdateChecker checker(kVersion);
    QUrl endpoint = checker.endpoint();
    QCOMPARE(endpoint.toString(), QString::fromLatin1(m_server.base() + "/api/update/kestrel"));
    if (!endpointQuery.isEmpty()) {
      endpoint.setQuery(endpointQuery);
      checker.setEndpoint(endpoint);
    }
    const qsizetype before = m_server.requests().size();
    QVERIFY(runCheck(checker));
    QCOMPARE(m_server.requests().size(), before + 1);
    // Splitting at the line feed leaves a carriage return at the end of a header line. The request
    // line is trimmed before it is compared, while the agent line is looked up with the carriage
    // return included.
    const QList<QByteArray> lines = m_server.requests().constLast().split('\n');
    QCOMPARE(lines.constFirst().trimmed(), requestLine);
    QVERIFY(lines.contains("User-Agent: Kestrel/4.5.6\r"));
  }

  void replies_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");  // below 0: a byte every -delayMs
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("notes");
    const QByteArray ok = "200 OK";
    // Versions compare number by number: 12 is more than 5, so 4.12.0 is newer than 4.5.6,
    // although as plain text it would sort before it.
    QTest::newRow("newer version") << ok << QByteArray(R"({"latestVersion":"4.12.0","notes":"<b>Faster</b>"})") << 0
                                   << "" << true << "4.12.0"
                                   << "<b>Faster</b>";
    // A boolean from the service outranks the comparison: the version is newer, but nothing is
    // offered. The version is still reported.
    QTest::newRow("the service says no") << ok << QByteArray(R"({"latestVersion":"4.12.0","updateAvailable":false})")
                                         << 0 << "" << false << "4.12.0"
                                         << "";
    QTest::newRow("a longer version is newer")
        << ok << QByteArray(R"({"latestVersion":"4.5.6.1"})") << 0 << "" << true << "4.5.6.1"
        << "";
    QTest::newRow("the same version") << ok << QByteArray(R"({"latestVersion":"4.5.6"})") << 0 << "" << false
                                      << "4.5.6"
                                      << "";
    // An odd version text is not a failure. It is shown as it came and simply never counts as
    // newer.
    QTest::newRow("not a version number") << ok << QByteArray(R"({"latestVersion":"x"})") << 0 << "" << false << "x"
                                          << "";
    QTest::newRow("announcement that is no boolean: versions decide")
        << ok << QByteArray(R"({"latestVersion":"4.5.0","updateAvailable":"yes"})") << 0 << "" << false << "4.5.0"
        << "";
    QTest::newRow("not JSON") << ok << QByteArray("<html>maintenance</html>") << 0 << kReadFailed << false << ""
                              << "";
    QTest::newRow("an array") << ok << QByteArray(R"([{"latestVersion":"4.12.0"}])") << 0 << kReadFailed << false << ""
                              << "";
    QTest::newRow("no latest version") << ok << QByteArray(R"({"notes":"n"})") << 0 << kReadFailed << false << ""
                                       << "";
    // The body would be a valid offer, but the HTTP status decides first and the body is ignored.
    QTest::newRow("server error") << QByteArray("500 Internal Server Error")
                                  << QByteArray(R"({"latestVersion":"4.12.0"})") << 0 << kConnectFailed << false << ""
                                  << "";
    QTest::newRow("past the time-out") << ok << QByteArray(R"({"latestVersion":"4.12.0"})") << 1500 << kConnectFailed
                                       << false << ""
                                       << "";
    // The body has 26 bytes, so sending it takes 25 pauses of 50 ms, about 1250 ms, against a
    // limit of 300. No single pause comes near the limit, so the row passes only if the limit
    // covers the whole transfer and not just the silence between bytes.
    QTest::newRow("trickling past the time-out")
        << ok << QByteArray(R"({"latestVersion":"4.12.0"})") << -50 << kConnectFailed << false << ""
        << "";
    // Exactly 65536 bytes is still accepted, and the notes arrive whole.
    QTest::newRow("64 KiB reply is read")
        << ok << paddedReply(64 * 1024) << 0 << "" << true << "4.12.0" << QString(64 * 1024 - 37, QLatin1Char('n'));
    // A reply over the limit is refused entirely, not cut short and read as far as it goes.
    QTest::newRow("65 KiB reply is refused") << ok << paddedReply(65 * 1024) << 0 << kReadFailed << false << ""
                                             << "";
  }

  void replies() {
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(QString, error);
    QFETCH(bool, available);
    QFETCH(QString, latest);
    QFETCH(QString, notes);
    // One column carries both kinds of slowness, and at most one of the two values is above zero:
    // 1500 gives a delay of 1500 and no trickle, -50 gives no delay and a byte every 50 ms.
    m_server.setReply({status, {}, body, qMax(delayMs, 0), qMax(-delayMs, 0)});
    UpdateChecker checker(kVersion);
    // Only the slow rows get the short limit. The others keep the default, so that a busy machine
    // doesn't turn a good reply into a time-out.
    checker.setTransferTimeout(delayMs ? 300 : UpdateChecker::kDefaultTransferTimeoutMs);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.check(true);
    // The running state and the cleared error must hold as soon as check() returns, before the
    // event loop has had a chance to deliver the reply.
    QVERIFY(checker.checking());
    QCOMPARE(checker.error(), QString());
    QVERIFY(finished.wait(TestTime::ms(15000)));
    QCOMPARE(finished.count(), 1);
    // The signal's argument tells whether the check was asked for by hand, as this one was.
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    QVERIFY(!checker.checking());
    QCOMPARE(checker.error(), error);
    QCOMPARE(checker.available(), available);
    QCOMPARE(checker.latestVersion(), latest);
    QCOMPARE(checker.notes(), notes);
  }

  void transportFailures_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1/api/update/kestrel");
    QTest::newRow("redirect to another host") << QStringLiteral("redirect");
  }

  // Failures leave the earlier answer and its link as they were.
  void transportFailures() {
    QFETCH(QString, endpoint);
    // A first, successful check leaves an answer and an accepted link behind, so that the failure
    // after it has something it could wrongly wipe out.
    m_server.setReply({"200 OK", {}, "{\"latestVersion\":\"4.12.0\",\"openUrl\":\"https://kestrel.test/new\"}"});
    UpdateChecker checker(kVersion);
    QVERIFY(runCheck(checker));
    QCOMPARE(checker.error(), QString());

    // The redirect's target offers a still newer version. Were the redirect followed, both its
    // request list and the version would show it. It shares the loopback address with the first
    // server and differs only in its port.
    TestHttpServer elsewhere;
    elsewhere.setReply({"200 OK", {}, R"({"latestVersion":"9.0"})"});
    if (endpoint == QLatin1String("redirect")) {
      m_server.setReply({"302 Found", "Location: " + elsewhere.base() + "/api/update/kestrel\r\n", {}});
    } else {
      // Listening briefly and closing again yields a port number that nobody is serving, so the
      // connection is refused at once and no time-out is needed.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost));
      const quint16 port = closed.serverPort();
      closed.close();
      checker.setEndpoint(QUrl(endpoint.arg(port)));
    }
    QVERIFY(runCheck(checker));
    QCOMPARE(checker.error(), kConnectFailed);
    QCOMPARE(elsewhere.requests().size(), 0);
    QCOMPARE(checker.latestVersion(), QStringLiteral("4.12.0"));
    QVERIFY(checker.available());
    QCOMPARE(checker.downloadUrl(), QUrl(QStringLiteral("https://kestrel.test/new")));
  }

  void twoQuickChecksSendOneRequest() {
    // The 200 ms delay keeps the first check under way while the second is asked for.
    m_server.setReply({"200 OK", {}, R"({"latestVersion":"4.12.0"})", 200});
    UpdateChecker checker(kVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    const qsizetype before = m_server.requests().size();
    checker.check(true);
    checker.check(false);
    QVERIFY(finished.wait(TestTime::ms(15000)));
    QTest::qWait(300);  // a quiet spell: no second check may end
    QCOMPARE(finished.count(), 1);
    // The surviving check is the first one, so it still reports itself as manual; the automatic
    // call didn't change that.
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    QCOMPARE(m_server.requests().size(), before + 1);
  }

  void links_data() {
    QTest::addColumn<QString>("openUrl");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the site itself") << "https://kestrel.test/get"
                                     << "https://kestrel.test/get";
    // The site's host and the names below it are accepted over HTTPS, and the link is then opened
    // unchanged, query included.
    QTest::newRow("a subdomain") << "https://a.kestrel.test/get?x=1"
                                 << "https://a.kestrel.test/get?x=1";
    QTest::newRow("plain HTTP") << "http://kestrel.test/get" << kDefaultPage;
    // Matching the end of the name is not enough; the site's name must be the whole host or follow
    // a dot.
    QTest::newRow("name ending in the site's") << "https://evilkestrel.test/get" << kDefaultPage;
    QTest::newRow("site's name as a subdomain") << "https://kestrel.test.evil.com/get" << kDefaultPage;
    // What stands before the @ is a user name. The host is the part after it, and that is what
    // must match.
    QTest::newRow("site as user name") << "https://kestrel.test@evil.com/get" << kDefaultPage;
    // The bracket opens an IPv6 address that never closes, so QUrl finds the link invalid.
    QTest::newRow("not a URL") << "https://[kestrel.test/get" << kDefaultPage;
    QTest::newRow("no link") << "" << kDefaultPage;
  }

  void links() {
    QFETCH(QString, openUrl);
    QFETCH(QString, opened);
    QJsonObject reply{{QStringLiteral("latestVersion"), QStringLiteral("4.12.0")}};
    if (!openUrl.isEmpty())
      reply.insert(QStringLiteral("openUrl"), openUrl);
    m_server.setReply({"200 OK", {}, QJsonDocument(reply).toJson()});
    UpdateChecker checker(kVersion);
    QCOMPARE(checker.trustedHost(), QStringLiteral("kestrel.test"));
    QList<QUrl> urls;
    // The handler takes the place of the desktop's browser and records what would have been
    // opened.
    checker.setOpenUrlHandler([&urls](const QUrl& url) { urls.append(url); });
    // Called before any check, this must already open the default page. The second call, after the
    // reply, may use the reply's link, so the list compared below holds the two pages in that
    // order.
    checker.openDownloadPage();
    QVERIFY(runCheck(checker));
    checker.openDownloadPage();
    QCOMPARE(urls, (QList<QUrl>{QUrl(kDefaultPage), QUrl(opened)}));
  }

  // Without a configured server nothing is asked: a manual check fails at
  // once, the schedule never starts one and no page opens without a site.
  void notConfigured() {
    // Replaces the addresses that init() stored, and must come before the checker is created.
    configure({}, {});
    UpdateChecker checker(kVersion);
    QVERIFY(checker.endpoint().isEmpty());
    QVERIFY(checker.trustedHost().isEmpty());
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.check(true);
    // The failure is reported inside check(), with no event loop turning in between; a caller must
    // be ready for the signal before the call returns.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(checker.error(), kConnectFailed);
    QVERIFY(!checker.checking());
    QVERIFY(!checker.checkIfDue());
    bool opened = false;
    checker.setOpenUrlHandler([&opened](const QUrl&) { opened = true; });
    checker.openDownloadPage();
    QVERIFY(!opened);
  }

  void dueCheck_data() {
    QTest::addColumn<QVariant>("checkUpdates");
    QTest::addColumn<QVariant>("intervalDays");
    QTest::addColumn<QString>("lastCheck");  // hours ago, or text as stored
    QTest::addColumn<bool>("due");
    const QVariant unset;
    // Unset values leave the checker to its defaults, which the first rows pin down: checks are on
    // and the interval is one day, so 1 hour is too soon and 25 hours is due.
    QTest::newRow("never checked") << unset << unset << "" << true;
    QTest::newRow("an hour ago") << unset << unset << "1" << false;
    QTest::newRow("a day and an hour ago") << unset << unset << "25" << true;
    // Seven days are 168 hours: 72 is too soon, and 192 in the next row is past it.
    QTest::newRow("weekly, three days ago") << unset << QVariant(7) << "72" << false;
    QTest::newRow("weekly, eight days ago") << unset << QVariant(7) << "192" << true;
    QTest::newRow("checks switched off") << QVariant(false) << unset << "" << false;
    // A date in the future counts as due. Otherwise a clock that was once set ahead would hold
    // back the checks until that date came.
    QTest::newRow("dated two days ahead") << unset << unset << "-48" << true;
    QTest::newRow("unreadable date") << unset << unset << "yesterday" << true;
  }

  void dueCheck() {
    QFETCH(QVariant, checkUpdates);
    QFETCH(QVariant, intervalDays);
    QFETCH(QString, lastCheck);
    QFETCH(bool, due);
    QSettings settings;
    if (checkUpdates.isValid())
      settings.setValue(QStringLiteral("checkUpdates"), checkUpdates);
    if (intervalDays.isValid())
      settings.setValue(QStringLiteral("updateIntervalDays"), intervalDays);
    bool isHours = false;
    // Only text that is a whole number counts as hours. An empty string stores nothing, and other
    // text is stored as it stands. A negative number gives a future date: -48 adds 172800 seconds.
    const int hours = lastCheck.toInt(&isHours);
    if (isHours)
      settings.setValue(QStringLiteral("lastUpdateCheck"),
                        QDateTime::currentDateTime().addSecs(-3600LL * hours).toString(Qt::ISODate));
    else if (!lastCheck.isEmpty())
      settings.setValue(QStringLiteral("lastUpdateCheck"), lastCheck);
    // The delay keeps the check running long enough for the second checkIfDue() below to find it
    // in progress.
    m_server.setReply({"200 OK", {}, R"({"latestVersion":"4.12.0"})", 100});
    UpdateChecker checker(kVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    const qsizetype before = m_server.requests().size();
    QCOMPARE(checker.checkIfDue(), due);
    if (due) {
      QVERIFY(!checker.checkIfDue());  // one is running
      QVERIFY(finished.wait(TestTime::ms(15000)));
      QCOMPARE(finished.constFirst().constFirst().toBool(), false);
    }
    QCOMPARE(m_server.requests().size(), before + (due ? 1 : 0));
  }

  void lastCheckRecordedOnlyAfterSuccess() {
    QSettings settings;
    UpdateChecker checker(kVersion);
    // This is valid JSON over a good connection but names no version, so the check fails. No date
    // may be stored for it, or the schedule would wait a full interval after learning nothing.
    m_server.setReply({"200 OK", {}, "{}"});
    QVERIFY(runCheck(checker, true));
    QVERIFY(!checker.error().isEmpty());
    QVERIFY(!settings.contains(QStringLiteral("lastUpdateCheck")));

    m_server.setReply({"200 OK", {}, R"({"latestVersion":"4.12.0"})"});
    QVERIFY(runCheck(checker));
    // QSettings objects for the same store in one process see each other's changes at once, so the
    // object made at the top can read what the checker wrote.
    const QDateTime recorded =
        QDateTime::fromString(settings.value(QStringLiteral("lastUpdateCheck")).toString(), Qt::ISODate);
    QVERIFY(recorded.isValid());
    // The ISO format drops the milliseconds and the check took some time itself, so the date is
    // only held to within a minute.
    QVERIFY(qAbs(recorded.secsTo(QDateTime::currentDateTime())) < 60);
  }

private:
  // One server serves the whole class, so its port stays the same and the address that init()
  // writes stays valid.
  TestHttpServer m_server;
};

QTEST_MAIN(UpdateCheckerTest)
#include "update_checker_test.moc"
