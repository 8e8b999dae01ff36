// The tool job steps in the program's own main window under Xvfb, through
// the runner's sequencer, on four pages of incompressible pictures with
// two bookmarks: the deck has a slide a page, the split by size gives
// parts under the limit holding every page, the split by bookmarks two
// files, the batch job a watermarked, numbered copy of each input, and
// both dialogs are photographed; without the deck only its check fails
// and the jobs after it still run.

#include <QFile>
#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_jobs.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tools/pdf_tools.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kPages = 4;

// Each page draws a 200 x 200 grey picture of random bytes (40 KB that no
// filter shrinks); bookmarks on pages 1 and 3.
QByteArray heavyPages() {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>", {},
                            "<< /Type /Outlines /First 4 0 R /Last 5 0 R /Count 2 >>", {}, {}};
  QByteArray kids;
  QList<int> pageIds;
  for (int i = 0; i < kPages; ++i) {
    QByteArray pixels(200 * 200, Qt::Uninitialized);
    for (char& c : pixels)
      c = char(QRandomGenerator::global()->bounded(256));
    objects.append("<< /Type /XObject /Subtype /Image /Width 200 /Height 200 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8 /Length 40000 >>\nstream\n" + pixels + "\nendstream");
    const int image = int(objects.size());
    const QByteArray content = "q 200 0 0 200 100 400 cm /Im0 Do Q";
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /XObject << /Im0 " +
                   QByteArray::number(image) + " 0 R >> >> >>");
    pageIds << int(objects.size());
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>";
  objects[3] = "<< /Title (One) /Parent 3 0 R /Next 5 0 R /Dest [" + QByteArray::number(pageIds[0]) +
               " 0 R /Fit] >>";
  objects[4] = "<< /Title (Two) /Parent 3 0 R /Prev 4 0 R /Dest [" + QByteArray::number(pageIds[2]) +
               " 0 R /Fit] >>";
  return pdfFromObjects(objects);
}

}  // namespace

class StepsJobsTest : public QObject {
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
    QTest::addColumn<bool>("withDeck");
    // Whole report lines, as patterns, in this order; no other check fails.
    QTest::addColumn<QStringList>("expected");
    const QStringList jobs{R"(\[PASS\] split by size -> [2-4] files \(4 pages\))",
                           R"(\[PASS\] split by bookmarks -> 2 files)", R"(\[PASS\] batch processed 2 files)"};
    QTest::newRow("with the deck") << true
                                   << QStringList{R"(\[PASS\] PowerPoint file \d+ KB \(4 slides, 4 pages\))"} + jobs;
    QTest::newRow("without the deck") << false
                                      << QStringList{R"(\[FAIL\] PowerPoint file 0 KB \(-1 slides, 4 pages\))"} + jobs;
  }

  void steps() {
    QFETCH(bool, withDeck);
    QFETCH(QStringList, expected);
    const QDir out(m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)));
    QVERIFY(QDir().mkpath(out.path()));
    const QString path = writeFile(out, QStringLiteral("doc.pdf"), heavyPages());
    QVERIFY(QFile::copy(path, out.filePath(QStringLiteral("compressed.pdf"))));
    writeFile(out, QStringLiteral("merged.pdf"), pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(m_shell->controller.current());
    PdfTools* tools = m_shell->controller.pdfTools();
    if (withDeck) {
      tools->exportOffice(m_shell->controller.current(), QStringLiteral("pptx"),
                          QUrl::fromLocalFile(out.filePath(QStringLiteral("slides.pptx"))));
      QTRY_VERIFY_WITH_TIMEOUT(!tools->busy(), 30000);
    }

    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, out.path()));
    SharedRecords records;
    appendJobSteps(run, records);
    QCOMPARE(int(run.steps.size()), 6);
    const QStringList report = runToSummary(run, 50000);

    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    for (const char* shot : {"32_privacy_dialog.png", "33_seal_dialog.png"})
      QVERIFY2(QFileInfo::exists(out.filePath(QLatin1String(shot))), shot);
    for (QObject* popup : m_shell->window()->findChildren<QObject*>())
      if (popup->inherits("QQuickPopup"))
        QTRY_VERIFY2(!popup->property("visible").toBool(), qPrintable(popup->objectName() + " still open"));
    closeAllDocuments(*m_shell);
  }
};

QTEST_MAIN(StepsJobsTest)
#include "steps_jobs_test.moc"
