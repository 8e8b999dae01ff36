// Light or dark as the desktop says: the portal's colour-scheme setting read
// from a stand-in portal on a private session bus, its changes followed, and
// the palette's lightness where the portal says nothing.

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "shell/app_controller.h"
#include "shell/desktop_color_scheme.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

namespace {

void usePalette(bool dark) {
  QPalette palette;
  palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x24) : QColor(0xF0, 0xF0, 0xF0));
  palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
  QGuiApplication::setPalette(palette);
}

// The stand-in portal. One runs for the whole test and is retuned between
// cases: a new process per case would change the name's owner each time, and
// on a loaded machine the bus's late word about an earlier owner can make the
// connection drop the current owner's signals.
struct StandInPortal {
  QProcess process;

  bool start(const QString& argument) {
    process.start(TestPaths::standInPortal(), {argument});
    return awaitLine("ready");
  }
  // "quiet N" or "silent", held once the stand-in says so.
  bool command(const QByteArray& line) {
    process.write(line + '\n');
    return awaitLine("ok");
  }
  void announce(uint value) { process.write(QByteArray::number(value) + '\n'); }
  ~StandInPortal() {
    if (process.state() == QProcess::NotRunning)
      return;
    process.closeWriteChannel();
    if (!process.waitForFinished(TestTime::ms(10000))) {
      process.kill();
      process.waitForFinished(TestTime::ms(3000));
    }
  }

private:
  bool awaitLine(const QByteArray& expected) {
    while (!process.canReadLine())
      if (!process.waitForReadyRead(TestTime::ms(10000)))
        return false;
    return process.readLine().trimmed() == expected;
  }
};

}  // namespace

class ColorSchemeTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session"); }

  // First, before the stand-in takes the portal's name for the rest.
  void withoutAPortalThePaletteDecides() {
    for (const bool darkPalette : {true, false}) {
      usePalette(darkPalette);
      DesktopColorScheme scheme(QDBusConnection::sessionBus());
      QCOMPARE(scheme.dark(), darkPalette);
    }
    QVERIFY(m_portal.start(QStringLiteral("0")));
  }

  void portalValue_data() {
    QTest::addColumn<QByteArray>("portal");  // the stand-in's command
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<bool>("dark");
    QTest::newRow("1 prefers dark over a light palette") << QByteArray("quiet 1") << false << true;
    QTest::newRow("2 prefers light over a dark palette") << QByteArray("quiet 2") << true << false;
    QTest::newRow("0: no preference, the dark palette decides") << QByteArray("quiet 0") << true << true;
    QTest::newRow("0: no preference, the light palette decides") << QByteArray("quiet 0") << false << false;
    QTest::newRow("unknown value 7: the palette decides") << QByteArray("quiet 7") << true << true;
    QTest::newRow("silent portal: the palette decides") << QByteArray("silent") << true << true;
  }
  void portalValue() {
    QFETCH(QByteArray, portal);
    QFETCH(bool, darkPalette);
    QFETCH(bool, dark);
    usePalette(darkPalette);
    QVERIFY(m_portal.command(portal));
    DesktopColorScheme scheme(QDBusConnection::sessionBus());
    QCOMPARE(scheme.dark(), dark);
  }

  void changesAreFollowed() {
    usePalette(false);
    QVERIFY(m_portal.command("quiet 1"));
    AppController system, light;
    system.setThemeMode(QStringLiteral("system"));
    light.setThemeMode(QStringLiteral("light"));
    QVERIFY(system.dark());
    QVERIFY(!light.dark());
    QSignalSpy systemChanged(&system, &AppController::themeChanged);
    QSignalSpy lightChanged(&light, &AppController::themeChanged);

    m_portal.announce(2);
    QVERIFY(systemChanged.wait(TestTime::ms(3000)));
    QVERIFY(!system.dark());
    m_portal.announce(2);  // the same again: nothing changes
    m_portal.announce(1);
    QTRY_COMPARE(systemChanged.size(), 2);
    QVERIFY(system.dark());
    QTest::qWait(200);  // a quiet spell: the repeated value changes nothing
    QCOMPARE(systemChanged.size(), 2);
    QCOMPARE(lightChanged.size(), 0);  // "light" ignores the desktop
    QVERIFY(!light.dark());
  }

  void withoutABusThePaletteDecides() {
    usePalette(true);
    const QDBusConnection noBus(QStringLiteral("no bus"));
    QVERIFY(!noBus.isConnected());
    DesktopColorScheme scheme(noBus);
    QVERIFY(scheme.dark());
    QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
    usePalette(false);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!scheme.dark());
    usePalette(false);
    QCOMPARE(changed.size(), 1);
  }

  void aDesktopPreferenceOutranksPaletteChanges() {
    QVERIFY(m_portal.command("quiet 2"));
    usePalette(false);
    DesktopColorScheme scheme(QDBusConnection::sessionBus());
    QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
    usePalette(true);
    QVERIFY(!scheme.dark());
    QCOMPARE(changed.size(), 0);
  }

private:
  StandInPortal m_portal;
};

QTEST_MAIN(ColorSchemeTest)
#include "color_scheme_test.moc"
