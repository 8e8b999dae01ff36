// Handing an address to the desktop's program: the program's end tells
// whether the address was taken (xdg-open ends with 3 when nothing can open
// it), a program that cannot start is a refusal, the address arrives whole
// as one argument, and a run whose context is gone reports nothing.

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "desktop/address_opener.h"
#include "tests/test_time.h"

class AddressOpenerTest : public QObject {
  Q_OBJECT

private slots:
  void init() { QVERIFY(m_dir.isValid()); }

  void answers_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("taken");
    QTest::newRow("opened") << "exit 0" << true;
    QTest::newRow("no program for it") << "echo 'no method available' >&2; exit 3" << false;
    QTest::newRow("the program failed") << "exit 4" << false;
    QTest::newRow("killed") << "kill -9 $$" << false;
    QTest::newRow("cannot start") << QString() << false;
  }

  void answers() {
    QFETCH(QString, script);
    QFETCH(bool, taken);
    const QString program = script.isNull() ? m_dir.filePath(QStringLiteral("missing")) : opener(script);
    const QUrl url(QStringLiteral("https://example.org/a b?q=\"x\"&r=ü"));
    QObject context;
    std::optional<bool> answer;
    desktop::openAddress(url, program, &context, [&answer](bool ok) { answer = ok; });
    if (!script.isNull())
      QVERIFY2(!answer, "answered at once: the caller waited for the program");
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, taken);
    if (!script.isNull())
      QCOMPARE(handed(), url.toString(QUrl::FullyEncoded));
  }

  void goneContextHearsNothing() {
    auto context = std::make_unique<QObject>();
    bool called = false;
    // The opener runs far longer than the context waits for it to end.
    const int runsMs = TestTime::ms(5000);
    desktop::openAddress(QUrl(QStringLiteral("https://example.org")),
                         opener(QStringLiteral("sleep %1").arg(runsMs / 1000.0)), context.get(),
                         [&called](bool) { called = true; });
    QTRY_VERIFY(QFile::exists(m_dir.filePath(QStringLiteral("handed"))));
    QElapsedTimer timer;
    timer.start();
    context.reset();
    QVERIFY2(timer.elapsed() < TestTime::ms(2000), "the run ends with its context");
    QTest::qWait(100);  // a quiet spell: no answer may come
    QVERIFY(!called);
  }

private:
  // A stand-in for xdg-open: writes its arguments, one a line, then runs
  // script.
  QString opener(const QString& script) {
    const QString path = m_dir.filePath(QStringLiteral("opener"));
    QFile::remove(m_dir.filePath(QStringLiteral("handed")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return {};
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\n")
                   .arg(m_dir.filePath(QStringLiteral("handed")), script)
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  }

  QString handed() const {
    QFile file(m_dir.filePath(QStringLiteral("handed")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).chopped(1) : QString();
  }

  QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(AddressOpenerTest)
#include "address_opener_test.moc"
