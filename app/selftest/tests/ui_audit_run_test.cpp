// One whole interface audit as the program starts it, on a window of the
// test's own under Xvfb and with a document that does not open: the modes,
// the dialogs, the menus and the dark theme in their order, the
// screenshots, the report and its count, and the exit code.

#include <QDir>
#include <QImageReader>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "selftest/ui_audit.h"
#include "shell/app_controller.h"
#include "ui_audit_fixture.h"

class UiAuditRunTest : public QObject {
  Q_OBJECT

  AuditWindow m_fixture;

private slots:
  void initTestCase() { QVERIFY(m_fixture.show()); }

  void cleanupTestCase() { m_fixture.engine.reset(); }

  void wholeRun() {
    // The late dialog's loader starts as the program's do, after the
    // window is up.
    m_fixture.named(QStringLiteral("lateLoader"))->setProperty("active", true);
    AppController app;
    const QDir out(m_fixture.dir.filePath(QStringLiteral("out/audit")));
    const QString document = m_fixture.dir.filePath(QStringLiteral("missing.pdf"));
    SelfTest::uiAudit(m_fixture.engine.get(), &app, document, out.path());
    QCOMPARE(execUntilExit(60000), 0);

    const QStringList report = reportLines(out.filePath(QStringLiteral("uiaudit.txt")));
    QVERIFY(report.size() > 2);
    QVERIFY2(report.first().startsWith(QStringLiteral("[ISSUE] document did not open: ")) &&
                 report.first().contains(document),
             qPrintable(report.first()));
    QVERIFY(report.contains(QStringLiteral("[ISSUE] dialog not built: Missing.qml")));
    QVERIFY(report.contains(QStringLiteral("dialogs found: 4")));
    // The menu with items is visited in the first mode only; the empty one
    // never.
    QStringList menuLines = report.filter(QStringLiteral("menus in "));
    QStringList menusExpected;
    for (const QString& mode : Audit::modes())
      menusExpected << QStringLiteral("menus in %1: %2").arg(mode).arg(mode == QLatin1String("view") ? 1 : 0);
    QCOMPARE(menuLines, menusExpected);
    QVERIFY(!report.filter(QRegularExpression(QStringLiteral("^\\S+\\s+menu00 \\("))).isEmpty());
    // Every issue counted once: the two lines of their own and one line
    // under a popup each.
    const qsizetype counted = report.filter(QRegularExpression(QStringLiteral("^\\[ISSUE\\] [a-z ]+: "))).size() +
                              report.filter(QRegularExpression(QStringLiteral("^    - "))).size();
    QCOMPARE(report.last(), QStringLiteral("DONE issues=%1").arg(counted));

    // setMode: the nine modes for their screenshots, "view" for the
    // dialogs, the nine again for their menus, "edit" in the dark theme.
    QStringList modes = Audit::modes();
    modes << QStringLiteral("view") << Audit::modes() << QStringLiteral("edit");
    QCOMPARE(m_fixture.window->property("modes").toStringList(), modes);
    QCOMPARE(app.themeMode(), QStringLiteral("light"));

    for (const QString& mode : Audit::modes())
      QCOMPARE(QImageReader(out.filePath(QStringLiteral("mode_%1.png").arg(mode))).size(), QSize(1400, 900));
    QCOMPARE(out.entryList({"dlg_*.png"}, QDir::Files).size(), 4);
    QCOMPARE(out.entryList({"menu*.png"}, QDir::Files), QStringList{"menu00.png"});
    for (const char* dark : {"dark_view.png", "dark_edit.png"})
      QVERIFY2(!QImageReader(out.filePath(QLatin1String(dark))).size().isEmpty(), dark);
  }
};

QTEST_MAIN(UiAuditRunTest)
#include "ui_audit_run_test.moc"
