// The palette steps in the program's own main window under Xvfb, through
// the runner's sequencer: on eight pages every check passes and the view
// ends in fit-page mode on page 7 with the palette closed; on five pages
// the jump lands on the last page and only the page check fails; a window
// whose palette cannot be found fails each step that needs it, and the
// steps after still run.

#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_palette.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"

// Runs the palette steps once per data row in one window shared by the class. A row opens a PDF of
// the given length, waits until the view shows it, returns to the first page and, for the last
// row, renames the palette object so that a search by its name misses it. The runner then writes
// the report, which is matched against the row's patterns before the state left in the view is
// checked. The palette's name must be back in place before the next row looks it up.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// Position of the group's first step; with 198 as the last, the group must add 198 - 192 + 1 = 7
// steps.
constexpr int kFirst = 192;

// One box per page: pages(5) passes on five boxes of 595 x 842 points, which is A4.
QByteArray pages(int count) {
  QList<QByteArray> boxes;
  for (int i = 0; i < count; ++i)
    boxes << "0 0 595 842";
  return pdfWithPages(boxes);
}

}  // namespace

class StepsPaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<bool>("paletteFound");
    // Whole report lines, as patterns, in this order; no other check fails.
    QTest::addColumn<QStringList>("expected");

    // ㅎㅊ are the initial consonants of 합치, so that entry tests the search by initials; 비번 and 병합
    // must find commands worded 암호 and 합치.
    const QString words = QStringLiteral(R"(\[PASS\] palette initials/synonyms: ㅎㅊ→.*합치.*, 비번→.*암호.*, 병합→.*합치.*)");
    QTest::newRow("eight pages") << 8 << true
                                 << QStringList{"focus: .+", R"(\[PASS\] palette: Enter runs command \(zoomMode=1\))",
                                                R"(\[PASS\] palette: go to page 7 \(current=7\))",
                                                R"(\[PASS\] palette: click runs command \(zoomMode=2\))", words};
    QTest::newRow("five pages") << 5 << true
                                << QStringList{R"(\[PASS\] palette: Enter runs command \(zoomMode=1\))",
                                               R"(\[FAIL\] palette: go to page 7 \(current=5\))",
                                               R"(\[PASS\] palette: click runs command \(zoomMode=2\))", words};
    // No command runs here, so the zoom mode stays 0, the page stays 1 and nothing follows the
    // arrows. The rows before end in zoom mode 2, so this one also relies on the mode being 0
    // again once another document is open.
    QTest::newRow("no palette") << 8 << false
                                << QStringList{R"(\[FAIL\] palette exists)",
                                               R"(\[FAIL\] palette: Enter runs command \(zoomMode=0\))",
                                               R"(\[FAIL\] palette exists)",
                                               R"(\[FAIL\] palette: go to page 7 \(current=1\))",
                                               R"(\[FAIL\] palette exists)",
                                               R"(\[FAIL\] palette: content item)",
                                               R"(\[FAIL\] palette: click runs command \(zoomMode=0\))",
                                               R"(\[FAIL\] palette exists)",
                                               R"(\[FAIL\] palette initials/synonyms: ㅎㅊ→, 비번→, 병합→)"};
  }

  void steps() {
    QFETCH(int, pageCount);
    QFETCH(bool, paletteFound);
    QFETCH(QStringList, expected);
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("doc%1.pdf").arg(m_cases), pages(pageCount));
    QVERIFY(m_shell->controller.openPath(path));
    QQuickWindow* window = m_shell->window();
    // The view is fetched only after the wait has seen it; the next wait counts a view without a
    // document as 0 pages.
    QTRY_VERIFY(window->property("view").value<PdfView*>());
    auto* view = window->property("view").value<PdfView*>();
    QTRY_COMPARE(view->document() ? view->document()->pageCount() : 0, pageCount);
    // Pages count from 0 here but from 1 in the report: this page is the "current=1" of the row
    // without a palette.
    view->goToPage(0, 0, false);
    QTRY_COMPARE(view->currentPage(), 0);

    QObject* palette = window->findChild<QObject*>(QStringLiteral("palette"));
    QVERIFY(palette);
    // The pointer is taken before the renaming, so the object can still be reached to restore its
    // name and check that it is hidden.
    if (!paletteFound)
      palette->setObjectName(QStringLiteral("renamedPalette"));

    Runner run;
    const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(prepareWindowRun(run, *m_shell, outDir));
    SharedRecords records;
    appendPaletteSteps(run, records);
    QCOMPARE(int(run.steps.size()), 198 - kFirst + 1);
    const QStringList report = runToSummary(run, 45000);
    // Restored before the checks, because a failing QVERIFY2 leaves the function at once and the
    // next row would then not find the palette.
    palette->setObjectName(QStringLiteral("palette"));

    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY(!QImage(QDir(outDir).filePath(QStringLiteral("29_palette_before_enter.png"))).isNull());
    QTRY_VERIFY(!palette->property("visible").toBool());
    if (paletteFound) {
      QCOMPARE(view->zoomMode(), 2);
      // The index of page 7 is 6; with five pages the jump stops at the last one, index 5 - 1 = 4.
      QCOMPARE(view->currentPage(), pageCount >= 7 ? 6 : pageCount - 1);
    }
    closeAllDocuments(*m_shell);
  }
};

QTEST_MAIN(StepsPaletteTest)
#include "steps_palette_test.moc"
