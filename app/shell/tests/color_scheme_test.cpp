// Light or dark as the desktop says: the portal's colour-scheme setting read
// from a stand-in portal on a private session bus, its changes followed, and
// the palette's lightness where the portal says nothing.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "shell/app_controller.h"
#include "shell/desktop_color_scheme.h"

namespace {

void usePalette(bool dark) {
  QPalette palette;
  palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x24) : QColor(0xF0, 0xF0, 0xF0));
  palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
  QGuiApplication::setPalette(palette);
}

// The stand-in portal, running until the object ends.
struct StandInPortal {
  QProcess process;

  bool start(const QString& argument) {
    process.start(QStringLiteral(KESTREL_STAND_IN_PORTAL), {argument});
    if (!process.waitForReadyRead(10000))
      return false;
    return process.readLine().trimmed() == "ready";
  }
  void announce(uint value) { process.write(QByteArray::number(value) + '\n'); }
  // Waits until the bus has given the name back, so that the next stand-in's
  // signals never meet this one's stale owner on a loaded machine.
  ~StandInPortal() {
    if (process.state() == QProcess::NotRunning)
      return;
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished(3000);
    }
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (int i = 0; bus && i < 100 && bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")); ++i)
      QTest::qWait(50);
  }
};

}  // namespace

class ColorSchemeTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session"); }

  void portalValue_data() {
    QTest::addColumn<QString>("portal");  // the stand-in's argument, empty: none runs
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<bool>("dark");
    QTest::newRow("1 prefers dark over a light palette") << "1" << false << true;
    QTest::newRow("2 prefers light over a dark palette") << "2" << true << false;
    QTest::newRow("0: no preference, the dark palette decides") << "0" << true << true;
    QTest::newRow("0: no preference, the light palette decides") << "0" << false << false;
    QTest::newRow("unknown value 7: the palette decides") << "7" << true << true;
    QTest::newRow("silent portal: the palette decides") << "silent" << true << true;
    QTest::newRow("no portal on the bus: the palette decides") << "" << true << true;
  }
  void portalValue() {
    QFETCH(QString, portal);
    QFETCH(bool, darkPalette);
    QFETCH(bool, dark);
    usePalette(darkPalette);
    StandInPortal standIn;
    if (!portal.isEmpty())
      QVERIFY(standIn.start(portal));
    DesktopColorScheme scheme(QDBusConnection::sessionBus());
    QCOMPARE(scheme.dark(), dark);
  }

  void changesAreFollowed() {
    usePalette(false);
    StandInPortal standIn;
    QVERIFY(standIn.start(QStringLiteral("1")));
    AppController system, light;
    system.setThemeMode(QStringLiteral("system"));
    light.setThemeMode(QStringLiteral("light"));
    QVERIFY(system.dark());
    QVERIFY(!light.dark());
    QSignalSpy systemChanged(&system, &AppController::themeChanged);
    QSignalSpy lightChanged(&light, &AppController::themeChanged);

    standIn.announce(2);
    QVERIFY(systemChanged.wait(3000));
    QVERIFY(!system.dark());
    standIn.announce(2);  // the same again: nothing changes
    standIn.announce(1);
    QTRY_COMPARE(systemChanged.size(), 2);
    QVERIFY(system.dark());
    QTest::qWait(200);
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
    StandInPortal standIn;
    QVERIFY(standIn.start(QStringLiteral("2")));
    usePalette(false);
    DesktopColorScheme scheme(QDBusConnection::sessionBus());
    QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
    usePalette(true);
    QVERIFY(!scheme.dark());
    QCOMPARE(changed.size(), 0);
  }
};

QTEST_MAIN(ColorSchemeTest)
#include "color_scheme_test.moc"
