// The dialog screenshots and the dark zoom in the program's own main window
// under Xvfb, through the runner's sequencer: every row of the table opens
// its dialog (the first case runs while the deferred loaders may still be
// building them) and leaves its screenshot; a row whose function the dialog
// lacks fails its check although the dialog exists; the dark zoom leaves
// the dark theme at 200 %. The short steps other groups place work on a
// document of four pages: the area's four clicks, the page box's check
// passing on page index 2 only, Return and a row click in the palette, the
// comparison's screenshot closing its tab.

#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_short.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

using Append = std::function<void(Runner&)>;

QByteArray onePage() {
  const QByteArray content = "0.9 g 20 20 200 200 re f";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                             "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 3 0 R >>"});
}

bool shownBelow(const QQuickItem* item, const QString& objectName) {
  if (!item->isVisible())
    return false;
  if (item->objectName() == objectName)
    return item->width() > 0;
  const QList<QQuickItem*> children = item->childItems();
  return std::any_of(children.begin(), children.end(),
                     [&](const QQuickItem* child) { return shownBelow(child, objectName); });
}

bool findVisible(QQuickWindow* window, const char* objectName) {
  return shownBelow(window->contentItem(), QLatin1String(objectName));
}

}  // namespace

Q_DECLARE_METATYPE(Append)

class StepsShortTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;
  QString m_outDir;

  // The steps append makes, run through the sequencer to the summary; the
  // report's lines.
  QStringList runSteps(const Append& append) {
    Runner run;
    m_outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    if (!prepareWindowRun(run, *m_shell, m_outDir))
      return {};
    append(run);
    return runToSummary(run, 45000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("page.pdf"), onePage());
    QVERIFY(m_shell->controller.openPath(path));
    // The steps other groups place work on four pages; the dialog steps
    // on any.
    const QString four = writeFile(QDir(m_dir.path()), QStringLiteral("four.pdf"),
                                   pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842", "0 0 595 842"}));
    QVERIFY(m_shell->controller.openPath(four));
    QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
  }

  void cleanupTestCase() {
    if (m_shell)
      m_shell->controller.setThemeMode(QStringLiteral("light"));
    closeProgramWindow(m_shell);
  }

  void steps_data() {
    QTest::addColumn<Append>("append");
    // Each a whole report line, as a pattern, in this order; no other line
    // passes or fails.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("screenshots");

    const QStringList names{"signatureDialog", "signatureDialog",  "saveOptionsDialog",
                            "saveOptionsDialog", "watermarkDialog", "pageNumberDialog",
                            "metadataDialog",  "settingsDialog",   "palette"};
    QStringList opens;
    for (const QString& name : names)
      opens << QStringLiteral(R"(\[PASS\] dialog %1 opens)").arg(name);
    QTest::newRow("the table's rows")
        << Append([](Runner& run) {
             SharedRecords records;
             appendDialogShots(run, records);
           })
        << opens
        << QStringList{"20_signature_seal", "21_signature_draw", "22_compress", "23_encrypt", "24_watermark",
                       "25_pagenumbers",    "26_metadata",       "27_settings", "28_palette"};
    QTest::newRow("a function the dialog lacks")
        << Append([](Runner& run) {
             run.addStep(dialogShotStep(run, {QStringLiteral("watermarkDialog"), "noSuchFunction", {},
                                              QStringLiteral("lacking")}));
           })
        << QStringList{R"(\[FAIL\] dialog watermarkDialog opens: noSuchFunction\(\) did not run)"}
        << QStringList{"lacking"};
    QTest::newRow("a function that opens nothing")
        << Append([](Runner& run) {
             run.addStep(dialogShotStep(run, {QStringLiteral("watermarkDialog"), "close", {},
                                              QStringLiteral("unopened")}));
           })
        << QStringList{R"(\[FAIL\] dialog watermarkDialog opens: not open at the screenshot)"}
        << QStringList{"unopened"};
  }

  void steps() {
    QFETCH(Append, append);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, screenshots);
    const QStringList report = runSteps(append);
    const QStringList checks = report.filter(QRegularExpression(QStringLiteral(R"(^\[(PASS|FAIL)\] )")));
    QCOMPARE(checks.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const QRegularExpression line(QRegularExpression::anchoredPattern(expected.at(i)));
      QVERIFY2(line.match(checks.at(i)).hasMatch(), qPrintable(expected.at(i) + " not in:\n" + report.join('\n')));
    }
    for (const QString& name : screenshots)
      QVERIFY2(!QImage(QDir(m_outDir).filePath(name + ".png")).isNull(), qPrintable(name + ".png not saved"));
    // Every dialog the steps opened is closed again.
    QObject* root = m_shell->window();
    for (QObject* popup : root->findChildren<QObject*>())
      if (popup->inherits("QQuickPopup"))
        QTRY_VERIFY2(!popup->property("visible").toBool(), qPrintable(popup->objectName() + " still open"));
  }

  // The dark zoom's check and screenshot, and what it leaves: the dark
  // theme, mode "edit", the view at 200 %.
  void placedByOtherGroups() {
    QQuickWindow* window = m_shell->window();
    auto* view = window->property("view").value<PdfView*>();
    QVERIFY(view);
    QCOMPARE(view->document()->pageCount(), 4);
    const int tabs = m_shell->controller.count();

    window->setProperty("mode", QStringLiteral("comment"));
    window->setProperty("tool", QStringLiteral("area"));
    // The comment mode's toolbar row is laid out before the view is aimed at.
    QTRY_VERIFY(findVisible(window, "measureScaleButton"));
    QStringList report = runSteps([](Runner& run) { appendAreaVertexClicks(run); });
    QCOMPARE(view->polyPointCount(), 4);
    window->setProperty("tool", QStringLiteral("select"));
    window->setProperty("mode", QStringLiteral("view"));

    for (const int page : {2, 0}) {
      view->goToPage(page, 0, false);
      QTRY_COMPARE(view->currentPage(), page);
      report = runSteps([](Runner& run) { run.addStep(pageLabelBoxStep(run)); });
      const QString line = QStringLiteral("[%1] UI: typing label '1' in the page box -> page %2")
                               .arg(page == 2 ? "PASS" : "FAIL")
                               .arg(page + 1);
      QVERIFY2(report.contains(line), qPrintable(report.join('\n')));
    }

    view->goToPage(0, 0, false);
    QObject* palette = window->findChild<QObject*>(QStringLiteral("palette"));
    QVERIFY(palette);
    QMetaObject::invokeMethod(palette, "openPalette", Q_ARG(QVariant, QStringLiteral(":3")));
    QTRY_VERIFY(palette->property("opened").toBool());
    runSteps([](Runner& run) { run.addStep(paletteReturnStep(run)); });
    QTRY_COMPARE(view->currentPage(), 2);

    view->setZoomMode(0);
    QMetaObject::invokeMethod(palette, "openPalette", Q_ARG(QVariant, QStringLiteral("페이지에 맞추기")));
    QTRY_VERIFY(palette->property("opened").toBool());
    report = runSteps([](Runner& run) { run.addStep(paletteRowClickStep(run)); });
    QVERIFY2(report.filter(QStringLiteral("[FAIL]")).isEmpty(), qPrintable(report.join('\n')));
    QTRY_COMPARE(view->zoomMode(), 2);

    runSteps([](Runner& run) { run.addStep(compareShotStep(run)); });
    QVERIFY(!QImage(QDir(m_outDir).filePath(QStringLiteral("14_compare.png"))).isNull());
    QTRY_COMPARE(m_shell->controller.count(), tabs - 1);
    QCOMPARE(window->property("leftPanel").toString(), QStringLiteral("thumbs"));
  }

  void darkZoom() {
    const QStringList report = runSteps([](Runner& run) {
      SharedRecords records;
      appendDarkZoom(run, records);
    });
    QVERIFY2(report.contains(QStringLiteral("[PASS] dark zoom: theme dark, zoom 2.00")), qPrintable(report.join('\n')));
    QVERIFY(!QImage(QDir(m_outDir).filePath(QStringLiteral("08_dark_zoom200.png"))).isNull());
    QVERIFY(m_shell->controller.dark());
    auto* view = m_shell->window()->property("view").value<PdfView*>();
    QVERIFY(view);
    QCOMPARE(view->zoom(), 2.0);
    QCOMPARE(m_shell->window()->property("mode").toString(), QStringLiteral("edit"));
  }
};

QTEST_MAIN(StepsShortTest)
#include "steps_short_test.moc"
