// Which dialog the window's choosers show: the desktop's own where the
// platform theme makes native file dialogs (the GTK theme, which loads
// under Xvfb), the program's drawn chooser where it makes none or when
// KESTREL_DRAWN_FILE_CHOOSER asks for it. One run per platform theme;
// KESTREL_EXPECT_DESKTOP_DIALOGS says what the run expects.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "choosers/desktop_file_dialogs.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class DesktopDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    takeProgramIdentity();
  }

  void theOpenChooserShowsTheExpectedDialog() {
    const bool expected = qEnvironmentVariableIntValue("KESTREL_EXPECT_DESKTOP_DIALOGS") != 0;
    QCOMPARE(desktopFileDialogs(), expected);

    ProgramShell shell(QStringLiteral("ko"), nullptr);
    QQuickWindow* window = showMainWindow(shell);
    QVERIFY(window);
    QObject* chooser = window->property("openDialog").value<QObject*>();
    QVERIFY(chooser);
    QObject* drawn = chooser->property("drawn").value<QObject*>();
    QVERIFY(drawn);
    QVERIFY(QMetaObject::invokeMethod(chooser, "open"));
    QVERIFY(chooser->property("visible").toBool());
    QObject* desktop = chooser->property("desktopDialog").value<QObject*>();
    if (expected) {
      QVERIFY2(desktop, "the desktop's dialog was made");
      QTRY_VERIFY(desktop->property("visible").toBool());
      QVERIFY(!drawn->property("visible").toBool());
    } else {
      QVERIFY(!desktop);
      QTRY_VERIFY(drawn->property("opened").toBool());
    }
    QVERIFY(QMetaObject::invokeMethod(chooser, "close"));
    QTRY_VERIFY(!drawn->property("visible").toBool());
    if (desktop)
      QTRY_VERIFY(!desktop->property("visible").toBool());
  }
};

QTEST_MAIN(DesktopDialogsTest)
#include "desktop_dialogs_test.moc"
