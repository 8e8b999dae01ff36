// The module Kestrel loads its main window from the compiled resources and,
// as during development, from a QML file on disk compiled at run time.

#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QtTest>

#include "base/program_object.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "tests/test_paths.h"

// Loads the main window once per data row, each time into a fresh engine, and checks that it comes
// up hidden, without QML warnings and with the expected size, title, font and colour. The
// controller, chrome and updater are registered once, before the first row, and both rows share
// them.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class ModuleLoadTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    ProgramObject<AppController>::set(&m_app);
    ProgramObject<WindowChrome>::set(&m_chrome);
    ProgramObject<UpdateChecker>::set(&m_updater);
  }

  void mainWindowLoads_data() {
    QTest::addColumn<QUrl>("url");
    QTest::newRow("compiled resources") << QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"));
    QTest::newRow("file on disk") << QUrl::fromLocalFile(TestPaths::source(QStringLiteral("qml/Main.qml")));
  }

  void mainWindowLoads() {
    QFETCH(QUrl, url);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QList<QQmlError> warnings;
    // Connected before load(), or warnings raised while the window is created would be missed.
    connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError>& list) { warnings += list; });
    engine.load(url);
    // A failed load leaves the list empty, so this check also guards constFirst() below.
    QCOMPARE(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QVERIFY(window);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    QCOMPARE(window->size(), QSize(1380, 900));
    QCOMPARE(window->minimumSize(), QSize(780, 520));
    QCOMPARE(window->title(), QStringLiteral("Kestrel"));
    QVERIFY(!window->isVisible());  // main shows it
    const QFont font = window->property("font").value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("Kestrel Sans"));
    QCOMPARE(font.pixelSize(), 13);
    // The window takes the theme's background, so the singleton resolved.
    QCOMPARE(window->color(), QColor(QStringLiteral("#F4F5F8")));
    // The window stays loaded, so its colour has to follow the theme live. Light is restored
    // afterwards because the next row uses the same controller and expects #F4F5F8 first.
    m_app.setThemeMode(QStringLiteral("dark"));
    QCOMPARE(window->color(), QColor(QStringLiteral("#16171B")));
    m_app.setThemeMode(QStringLiteral("light"));
  }

private:
  // As members these outlive each row's local engine, whose QML uses them.
  AppController m_app;
  WindowChrome m_chrome;
  UpdateChecker m_updater{QStringLiteral("1.0.0")};
};

QTEST_MAIN(ModuleLoadTest)
#include "module_load_test.moc"
