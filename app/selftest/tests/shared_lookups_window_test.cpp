// The palette lookup on the program's own main window under Xvfb: the
// command palette's best match for a query, with and without a document,
// and the palette closed again after each.
#include <QObject>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/shared_lookups.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class SharedLookupsWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;

  QObject* palette() const { return m_window->findChild<QObject*>(QStringLiteral("palette")); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_window = showProgramWindow(m_shell);
    QVERIFY2(m_window, "the program's window on X11");
    QVERIFY(palette());
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  // The best match, the palette opened for it and closed after; a query
  // nothing matches gives no name. The document comes before the rows that
  // need one, so the password commands are offered.
  void topHit_data() {
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("hit");
    QTest::newRow("initials") << false << "ㅎㅊ" << "파일 합치기";
    QTest::newRow("synonym") << false << "병합" << "파일 합치기";
    QTest::newRow("nothing matches") << false << "zzzz" << "";
    QTest::newRow("needs a document") << true << "비번" << "암호 설정";
    QTest::newRow("page number") << true << "2" << "2쪽으로 이동";
  }

  void topHit() {
    QFETCH(bool, withDocument);
    QFETCH(QString, query);
    QFETCH(QString, hit);
    if (withDocument && m_shell->controller.count() == 0)
      QVERIFY(m_shell->controller.openPath(writeFile(QDir(m_dir.path()), QStringLiteral("two.pdf"),
                                                     pdfWithPages({"0 0 612 792", "0 0 612 792"}))));
    if (withDocument)
      QTRY_VERIFY(palette()->property("doc").value<QObject*>());
    QObject* shown = palette();
    QSignalSpy opened(shown, SIGNAL(aboutToShow()));
    QCOMPARE(paletteTopHit(m_window, query), hit);
    QCOMPARE(opened.count(), 1);
    QVERIFY(!shown->property("opened").toBool());
    QTRY_VERIFY(!shown->property("visible").toBool());
  }
};

QTEST_MAIN(SharedLookupsWindowTest)
#include "shared_lookups_window_test.moc"
