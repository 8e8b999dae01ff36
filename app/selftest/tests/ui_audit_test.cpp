// The interface audit's parts on a window of the test's own, under Xvfb:
// the findings of one open popup, the sequencer, the document that does not
// open, the dialogs and their deferred loaders.

#include <QDir>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/ui_audit.h"
#include "shell/app_controller.h"
#include "ui_audit_fixture.h"

class UiAuditTest : public QObject {
  Q_OBJECT

  AuditWindow m_fixture;
  int m_audits = 0;

  std::unique_ptr<Audit> freshAudit() {
    auto audit = std::make_unique<Audit>();
    audit->engine = m_fixture.engine.get();
    audit->outDir = m_fixture.dir.filePath(QStringLiteral("audit%1").arg(++m_audits));
    audit->openReport();
    return audit;
  }

  QString reportOf(const Audit& audit) const { return QDir(audit.outDir).filePath(QStringLiteral("uiaudit.txt")); }

  // The audit's sequencer from its first step to its end, in the
  // application's event loop as in the program.
  static int runToEnd(Audit& audit) {
    QTimer::singleShot(0, &audit, &Audit::next);
    return execUntilExit(20000);
  }

private slots:
  void initTestCase() { QVERIFY(m_fixture.show()); }

  void cleanupTestCase() { m_fixture.engine.reset(); }

  // One popup's report lines, the issues they count, and the popups whose
  // findings must not be there. {wide} stands for the implicit width of the
  // item "wide".
  void inspectPopup_data() {
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("counted");
    QTest::newRow("cut text; elided, wrapped, clipped and input text are not")
        << "cutText"
        << QStringList{"[ISSUE] cutText (200x100)",
                       "    - text cut: QQuickText#wide \"a label far wider than its box\" needs {wide}px, has 60px"}
        << 1;
    QTest::newRow("the same text twice counts once")
        << "cutTwice"
        << QStringList{"[ISSUE] cutTwice (200x100)",
                       "    - text cut: QQuickText#twin \"the same words\" needs {twin}px, has 20px"}
        << 1;
    QTest::newRow("outside the window") << "outside"
                                        << QStringList{"[ISSUE] outside (200x100)",
                                                       "    - dialog outside the window: -5,50 200x100"}
                                        << 1;
    QTest::newRow("one pixel over the edge is inside") << "onTheEdge" << QStringList{"[OK]   onTheEdge (200x100)"}
                                                       << 0;
    QTest::newRow("sticking out, its children examined too; 1.4 px is not")
        << "sticksOut"
        << QStringList{"[ISSUE] sticksOut (200x100)", "    - sticks out 10px: QQuickItem#over (90,120 50x20)",
                       "    - sticks out 15px: QQuickRectangle#deeper (85,120 10x10)"}
        << 2;
    QTest::newRow("a clipping item is examined, its children are not")
        << "clipping"
        << QStringList{"[ISSUE] clipping (200x100)", "    - sticks out 20px: QQuickItem#clipper (290,100 30x30)"} << 1;
    QTest::newRow("hidden, transparent and empty items are passed over") << "unseen"
                                                                         << QStringList{"[OK]   unseen (200x100)"} << 0;
    QTest::newRow("the bare spin box") << "spinBoxes"
                                       << QStringList{"[ISSUE] spinBoxes (200x100)",
                                                      "    - unstyled SpinBox: QQuickSpinBox#bare"}
                                       << 1;
    QTest::newRow("no background, no popup item") << "noBackground"
                                                  << QStringList{"  ? noBackground: no popup item"} << 0;
  }

  void inspectPopup() {
    QFETCH(QString, popup);
    QFETCH(QStringList, expected);
    QFETCH(int, counted);
    auto audit = freshAudit();
    QObject* shown = m_fixture.named(popup);
    QVERIFY(shown);
    QMetaObject::invokeMethod(shown, "open");
    QTRY_VERIFY(shown->property("opened").toBool());
    for (const char* measured : {"wide", "twin"}) {
      if (auto* item = qobject_cast<QQuickItem*>(m_fixture.named(QLatin1String(measured))))
        expected.replaceInStrings(QStringLiteral("{%1}").arg(QLatin1String(measured)),
                                  QString::number(std::lround(item->implicitWidth())));
    }
    audit->inspectPopup(shown, popup);
    QMetaObject::invokeMethod(shown, "close");
    QTRY_VERIFY(!shown->property("visible").toBool());
    QCOMPARE(reportLines(reportOf(*audit)), expected);
    QCOMPARE(audit->issues, counted);
  }

  // Steps run once each in order, a step's inserted steps next, even when
  // inserting moved the list (the first step, small enough to be held in
  // the list itself, still reads its captures afterwards); a delay below 1
  // runs the next step at once, a longer one holds it back.
  void sequencer() {
    auto audit = freshAudit();
    QStringList order;
    QStringList expected{"first"};
    QElapsedTimer clock;
    qint64 heldFor = -1;
    audit->steps = {
        [&audit, &order] {
          for (int k = 0; k < 64; ++k) {
            audit->steps.insert(audit->nextStep + k, [&order, k] {
              order << QString::number(k);
              return k == 0 ? -500 : 0;
            });
          }
          order << "first";
          return 0;
        },
        [&] {
          order << "second";
          clock.start();
          return 300;
        },
        [&] {
          heldFor = clock.elapsed();
          order << "third";
          return 0;
        },
    };
    for (int k = 0; k < 64; ++k)
      expected << QString::number(k);
    expected << "second" << "third";
    QCOMPARE(runToEnd(*audit), 0);
    QCOMPARE(order, expected);
    QVERIFY2(heldFor >= 300, qPrintable(QString::number(heldFor)));
    QCOMPARE(reportLines(reportOf(*audit)), QStringList{"DONE issues=0"});
  }

  // The document step's report line: none for a document that opens; the
  // controller's reason, on one line, for one that does not.
  void documentThatDoesNotOpen_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("opens") << pdfWithPages({"0 0 612 792"}) << QString();
    QTest::newRow("missing") << QByteArray() << "[ISSUE] document did not open: 파일을 찾을 수 없습니다: {path}";
    QTest::newRow("not a PDF") << QByteArray("not a document at all")
                               << "[ISSUE] document did not open: 'doc.pdf'을(를) 열 수 없습니다. / ";
  }

  void documentThatDoesNotOpen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    AppController app;
    auto audit = freshAudit();
    audit->app = &app;
    audit->docPath = QDir(audit->outDir).filePath(QStringLiteral("doc.pdf"));
    if (!bytes.isEmpty())
      QVERIFY(!writeFile(QDir(audit->outDir), QStringLiteral("doc.pdf"), bytes).isEmpty());
    QCOMPARE(audit->openDocument(), 2500);
    QTRY_COMPARE(m_fixture.window->size(), QSize(1400, 900));
    const QStringList report = reportLines(reportOf(*audit));
    QCOMPARE(audit->issues, line.isEmpty() ? 0 : 1);
    QCOMPARE(app.count(), line.isEmpty() ? 1 : 0);
    QCOMPARE(report.size(), line.isEmpty() ? 0 : 1);
    if (!line.isEmpty())
      QVERIFY2(report.first().startsWith(line.replace(QStringLiteral("{path}"), audit->docPath)),
               qPrintable(report.first()));
  }

  // The dialogs are counted once their loaders are done, the one made late
  // too; two without names of one class get different labels, each its
  // screenshot; a loader that fails, or is still not done when the wait
  // ends, is an issue.
  void dialogs() {
    QObject* late = m_fixture.named(QStringLiteral("lateLoader"));
    QVERIFY(late);
    QTimer::singleShot(400, late, [late] { late->setProperty("active", true); });
    auto audit = freshAudit();
    audit->steps = {[&] { return audit->awaitDialogLoaders(); }, [&] { return audit->collectDialogs(); }};
    QCOMPARE(runToEnd(*audit), 0);
    const QStringList report = reportLines(reportOf(*audit));
    QVERIFY(report.size() > 2);
    QCOMPARE(report.at(0), "[ISSUE] dialog not built: Missing.qml");
    QCOMPARE(report.at(1), "dialogs found: 4");
    QStringList labels;
    for (const QString& line : report.mid(2, 4))
      labels << line.section(QLatin1Char(' '), -2, -2);
    QCOMPARE(labels, (QStringList{"Dialog#0", "Dialog#1", "Dialog#named", "LateDialog#late"}));
    QCOMPARE(report.last(), "DONE issues=1");
    QCOMPARE(QDir(audit->outDir).entryList({"dlg_*.png"}, QDir::Files, QDir::Name),
             (QStringList{"dlg_Dialog_0.png", "dlg_Dialog_1.png", "dlg_Dialog_named.png", "dlg_LateDialog_late.png"}));

    // A loader never made active holds the wait until it ends.
    QObject* missing = m_fixture.named(QStringLiteral("missingLoader"));
    missing->setProperty("active", false);
    auto waiting = freshAudit();
    waiting->dialogLoadersWaitMs = 300;
    waiting->steps = {[&] { return waiting->awaitDialogLoaders(); }};
    QCOMPARE(runToEnd(*waiting), 0);
    QCOMPARE(reportLines(reportOf(*waiting)), (QStringList{"[ISSUE] dialog not built: Missing.qml", "DONE issues=1"}));
    missing->setProperty("active", true);
  }
};

QTEST_MAIN(UiAuditTest)
#include "ui_audit_test.moc"
