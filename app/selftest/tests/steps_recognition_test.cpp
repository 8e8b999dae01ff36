// The text recognition group in the program's own main window under Xvfb,
// through the runner's sequencer: the picture it draws is read, its words
// analysed, rewritten, moved, removed and undone, and the searchable PDF
// exported in the background is read once the job ended; every check
// passes and every file is written. The group needs no open document.

#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_recognition.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

class StepsRecognitionTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void wholeGroup() {
    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, m_dir.path()));
    SharedRecords records;
    appendRecognitionSteps(run, records);
    QCOMPARE(int(run.steps.size()), 3);
    const QStringList report = runToSummary(run, 50000);
    const QStringList expected{
        R"(\[PASS\] area OCR: .*Kestrel.*)",
        R"(\[PASS\] picture page has no text layer)",
        R"(  \(Windows Korean OCR not installed: Tesseract only\))",
        R"(  image text: '.*테스트.*' size=\d+\.\d \(page [\d.]+x[\d.]+\) ink=#[0-9a-f]{6} paper=#[0-9a-f]{6} rect=.*)",
        R"(\[PASS\] analyze text in picture )",
        R"(\[PASS\] replace text in picture )",
        R"(\[PASS\] bold detected \(regular=0 bold=1\))",
        R"(\[PASS\] bold italic underline rewrite )",
        R"(\[PASS\] eyedropper on the margin -> #[0-9a-f]{6})",
        R"(\[PASS\] blend fill preview)",
        R"(\[PASS\] styled rewrite \(blend, thin, spacing, width, centre\) )",
        R"(\[PASS\] blurred rewrite becomes a picture )",
        R"(\[PASS\] applied edit found again with its style \(\w+\))",
        R"(\[PASS\] moved edit replaces the old one )",
        R"(\[PASS\] edit taken off the page)",
        R"(\[PASS\] undo puts the edit back)",
        R"(\[PASS\] one undo restores the edit before the move)",
        R"(\[PASS\] OCR PDF text \(\d+ chars\): .*Kestrel.*)"};
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    for (const char* file : {"photo-text.png", "photo-edit.pdf", "36_image_text_edited.png", "37a_image_text_thin.png",
                             "37_image_text_styled.png", "37b_image_text_moved.png", "ocr.pdf"})
      QVERIFY2(QFileInfo(m_dir.filePath(QLatin1String(file))).size() > 0, file);
    QVERIFY(run.ocrDocument);
  }
};

QTEST_MAIN(StepsRecognitionTest)
#include "steps_recognition_test.moc"
