// The self-test's document-utility, replace, scrolling and personal-data
// steps (169–176) in the program's own main window under Xvfb, through the
// runner's sequencer, on five generated pages: each group passes, or fails
// by name what the pages and the folder lack, and leaves no edit behind; a
// document whose first and last pages read alike fails the reverse check
// rather than passing it; without a document every step fails its first
// check and calls nothing.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_utilities.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

using Append = std::function<void(Runner&)>;

// Five A4 pages, each drawing its own line ("Page 1" …) unless sameEnds,
// when the last draws the first's; a note on the first page and a blue
// square beside it.
QByteArray fivePages(bool sameEnds) {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 5 >>",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (int page = 0; page < 5; ++page) {
    const QByteArray annots = page == 0 ? " /Annots [14 0 R]" : "";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents " +
                   QByteArray::number(9 + page) + " 0 R /Resources << /Font << /F1 3 0 R >> >>" + annots + " >>");
  }
  for (int page = 0; page < 5; ++page) {
    const int shown = sameEnds && page == 4 ? 1 : page + 1;
    const QByteArray content = "0.1 0.3 0.9 rg 300 600 150 150 re f 0 g BT /F1 14 Tf 72 720 Td (Page " +
                               QByteArray::number(shown) + ") Tj ET";
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects.append("<< /Type /Annot /Subtype /Text /Rect [60 60 80 80] /Contents (note) >>");
  return pdfFromObjects(objects);
}

// A group's whole factory as a case's steps.
Append group(void (*append)(Runner&, SharedRecords&)) {
  return [append](Runner& run) { SharedRecords records; append(run, records); };
}

const QStringList kUtilityLines{
    R"(  real voice archives: skipped \(KESTREL_TEST_VOICE_ARCHIVES not set: no voice model here\))",
    R"(\[PASS\] open errors explained: .*0바이트.* \| .*웹페이지.* \| .*찾을 수 없습니다.*)",
    R"(  default PDF app: (Kestrel|other))",
    R"(\[PASS\] form refusals in Korean: 'qty' .* \| 'price' .*)",
    R"(\[PASS\] favourite pages: add/rename/no duplicate/panel/remove \(named=1 renamed=1 count=1 panel=1\))",
    R"(\[PASS\] overprint preview toggles without modifying)",
    R"(\[PASS\] duplicate page \(pages 5 -> 6\) .*)",
    R"(\[PASS\] undo duplicate \(pages=5 label=.* canUndo=1\))",
    R"(\[PASS\] split page left/right \(595\.2\d*x841\.8\d* -> 297\.6\d*x841\.8\d* \+ 297\.6\d*x841\.8\d*\) .*)",
    R"(\[PASS\] split pages top/bottom \(pages=7\))",
    R"(\[PASS\] undo split \(pages=5\))",
    R"(\[PASS\] area capture to clipboard \(600x300\))",
    R"(\[PASS\] images to A4 PDF \(pages=2 595\.2\d*x841\.8\d* / 841\.8\d*x595\.2\d*\) .+)"};

const QStringList kReplaceLines{
    R"(\[PASS\] find & replace \(found=1 replaced=1 now=1 steps=1\) .*)",
    R"(\[PASS\] undo replace \(1\))",
    R"(\[PASS\] auto links \(2 url=1 mail=1\))",
    R"(\[PASS\] auto links not duplicated)",
    R"(\[PASS\] blank pages found: 3)",
    R"(\[PASS\] reverse pages)",
    R"(\[PASS\] undo reverse)",
    R"(\[PASS\] export comments \(1, 1\))",
    R"(\[PASS\] 4-up sheets \(2 of 2\) .*)",
    R"(\[PASS\] auto scroll moved \d.* px)"};

QStringList withReverseRefused(QStringList lines) {
  lines.replace(5, R"(\[FAIL\] reverse pages \(first and last pages read the same\))");
  lines.removeAt(6);
  return lines;
}

}  // namespace

Q_DECLARE_METATYPE(Append)

class StepsUtilitiesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

  // The document open alone with the phrase the replace step looks for
  // written into its middle page; nothing open for an empty name.
  void openDocument(const QString& path, const QString& outDir) {
    closeAllDocuments(*m_shell);
    QVERIFY(QDir().mkpath(outDir));
    if (path.isEmpty())
      return;
    QVERIFY(m_shell->controller.openPath(path));
    EditorDocument* document = m_shell->controller.current();
    QVERIFY(document);
    QVERIFY(document->insertText(2, QPointF(72, 160), QStringLiteral("빠른 문서 처리"), 12, Qt::black,
                                 QStringLiteral("auto")));
    QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    QVERIFY(!writeFile(QDir(m_dir.path()), QStringLiteral("five.pdf"), fivePages(false)).isEmpty());
    QVERIFY(!writeFile(QDir(m_dir.path()), QStringLiteral("alike.pdf"), fivePages(true)).isEmpty());
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<Append>("append");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("utilities on five pages") << "five.pdf" << group(appendDocumentUtilities) << kUtilityLines;
    QTest::newRow("replace and scrolling on five pages")
        << "five.pdf" << group(appendReplaceAndScroll) << kReplaceLines;
    QTest::newRow("first and last pages alike")
        << "alike.pdf" << group(appendReplaceAndScroll) << withReverseRefused(kReplaceLines);
    // Five pages without headings, a sixth page or the run's own images.pdf
    // and compressed.pdf: what the step cannot read fails by name.
    QTest::newRow("personal data on five pages without the run's files")
        << "five.pdf" << group(appendPersonalData)
        << QStringList{R"(\[PASS\] personal data found \(\d+: .*account,address,email,phone,rrn.*\))",
                       R"(\[PASS\] personal data marked \(\d+\))",
                       R"(\[PASS\] 간인 on 5 pages)",
                       R"(  stamps on page 1: 1)",
                       R"(\[PASS\] seal on every page)",
                       R"(\[PASS\] page is gray \(0 coloured samples, \d+ before\))",
                       R"(\[FAIL\] auto bookmarks .*)",
                       R"(\[PASS\] booklet sheets 4)",
                       R"(\[PASS\] resize to A4 \(5 pages\))",
                       R"(\[FAIL\] scan clean-up \(images\.pdf did not open: .+\))",
                       R"(\[FAIL\] sanitize \(compressed\.pdf did not open: .+\))",
                       R"(\[PASS\] QR code \d+x\d+)",
                       R"(\[PASS\] no layers listed)",
                       R"(\[FAIL\] edit with chosen font \(page 6 has 0 lines\))"};
    QTest::newRow("no current document")
        << QString() << Append([](Runner& run) {
             // 169, 170, 171, 174 and 175: the steps that read the document.
             SharedRecords records;
             appendDocumentUtilities(run, records);
             appendReplaceAndScroll(run, records);
             appendPersonalData(run, records);
             keepPositions(run, {0, 1, 2, 5, 6}, 0);
           })
        << QStringList{R"(  real voice archives: skipped .*)",
                       R"(\[FAIL\] open errors explained \(no current document\))",
                       R"(\[FAIL\] images to A4 PDF \(no current document\))",
                       R"(\[FAIL\] find & replace \(no current document\))",
                       R"(\[FAIL\] auto scroll moved \(no current document\))",
                       R"(\[FAIL\] personal data found \(no current document\))"};
  }

  void steps() {
    QFETCH(QString, document);
    QFETCH(Append, append);
    QFETCH(QStringList, expected);
    m_shell->window()->setProperty("mode", QStringLiteral("view"));
    Runner run;
    const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    openDocument(document.isEmpty() ? QString() : m_dir.filePath(document), outDir);
    QVERIFY(prepareWindowRun(run, *m_shell, outDir));
    const int before = document.isEmpty() ? 0 : m_shell->controller.current()->undoPosition();
    append(run);
    const QStringList report = runToSummary(run, 120000);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (document.isEmpty())
      return;
    // Every edit undone, the favourite gone, the scrolling off.
    QCOMPARE(m_shell->controller.current()->undoPosition(), before);
    QCOMPARE(m_shell->controller.current()->pageCount(), 5);
    QCOMPARE(m_shell->controller.favoriteIndex(m_shell->controller.current()->filePath(), 3), -1);
    QCOMPARE(m_shell->window()->property("autoScrollSpeed").toInt(), 0);
  }
};

QTEST_MAIN(StepsUtilitiesTest)
#include "steps_utilities_test.moc"
