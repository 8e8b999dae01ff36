// The self-test's steps 94–99 in the program's own main window under Xvfb,
// on two-page documents whose lines the program writes itself: the whole
// chain (the turned page's highlight, the capture seen by xclip and pasted
// at its size, the print copy without text, page 1 extracted with its
// comment), a first page without comments and no print copy made, and no
// document. The document is left as it was found.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "annotations/document_annotations.h"
#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_rotation_capture.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 94;

// Two empty A4 pages.
QByteArray twoPages() {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >>"});
}

}  // namespace

class StepsRotationCaptureTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_cases = 0;

  // A fresh document with a line on each page, and a note on page 1 when
  // asked; none at all when open is false.
  EditorDocument* openDocument(bool open, bool note) {
    closeAllDocuments(*m_shell);
    if (!open)
      return nullptr;
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), twoPages());
    if (!m_shell->controller.openPath(path))
      return nullptr;
    EditorDocument* document = m_shell->controller.current();
    const QString line = QStringLiteral("이 문서의 첫 줄은 캡처와 인쇄용 사본을 시험하는 아주 긴 문장입니다. 1234567890 ABCDEFGHIJ");
    for (int page = 0; page < 2; ++page)
      document->insertText(page, QPointF(72, 200), line, 14, Qt::black, QString());
    if (note)
      document->annots()->createNote(0, QPointF(400, 600), QStringLiteral("메모"), Qt::yellow);
    return document;
  }

  QStringList runSteps(const QList<int>& positions) {
    return runGroupAt(*m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)), appendRotationAndCapture, positions,
                      kFirstPosition, 40000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_window = showProgramWindow(m_shell);
    QVERIFY2(m_window, "the program's window on X11");
  }
  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("note");
    QTest::addColumn<QList<int>>("positions");
    // Each a whole report line, as a pattern; in this order, other lines
    // between them.
    QTest::addColumn<QStringList>("expected");
    const QString dialogs = QStringLiteral(R"(\[PASS\] deferred dialogs built after start-up \(6/6\))");
    QTest::newRow("the whole chain")
        << true << true << QList<int>{94, 95, 96, 97, 98, 99}
        << QStringList{R"(\[PASS\] rotate page 2 by 90°)",
                       R"(\[PASS\] rotated page has a vertical text line \(\d+x\d+\))",
                       R"(\[PASS\] highlight on rotated page fills the line \([678]/8 edge samples\))",
                       R"(\[PASS\] rotation undone)",
                       R"(\[PASS\] area capture copied)",
                       R"(\[PASS\] app sees an image on the clipboard)",
                       R"(\[PASS\] Ctrl\+V: pasted image ready to place)",
                       R"(\[PASS\] pasted at original size \((199|200|201)\.\dx(79|80|81)\.\d, captured 200x80\))",
                       R"(\[PASS\] other programs can paste the capture \(they see 600x240\))",
                       R"(\[PASS\] print copy: 2 pages, text left 0 chars \(original page 1: \d+\))",
                       R"(  print copy size: \d+ KB \(document \d+ KB\))",
                       R"(\[PASS\] print copy looks the same \(\d+ differing samples\))",
                       R"(\[PASS\] extracted page keeps its comments \(1 of 1\))", dialogs};
    QTest::newRow("no comment, no print copy")
        << true << false << QList<int>{94, 99}
        << QStringList{R"(\[PASS\] rotation undone)",
                       R"(\[FAIL\] print copy: 0 pages, text left 0 chars \(original page 1: \d+\))",
                       R"(  print copy size: 0 KB \(document \d+ KB\))",
                       R"(\[FAIL\] extracted page keeps its comments \(0 of 0\))", dialogs};
    QTest::newRow("no document") << false << false << QList<int>{94, 95, 96, 99}
                                 << QStringList{R"(\[FAIL\] rotate page 2 by 90°: no current document)",
                                                R"(\[FAIL\] area capture copied: no current document)",
                                                R"(\[FAIL\] Ctrl\+V: pasted image ready to place)",
                                                R"(\[FAIL\] pasted at original size: no current document)",
                                                R"(\[FAIL\] print copy: no current document)", dialogs};
  }
  void steps() {
    QFETCH(bool, open);
    QFETCH(bool, note);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    EditorDocument* document = openDocument(open, note);
    QVERIFY(!open || document);
    const QSizeF pageTwo = document ? document->pageBox(1).size() : QSizeF();
    const int comments = document ? int(Runner::annotsOnPage(document, 0).size()) : 0;
    const QString mismatch = reportMismatch(runSteps(positions), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The page upright again, the pasted picture gone.
    if (document) {
      QCOMPARE(document->pageBox(1).size(), pageTwo);
      QCOMPARE(int(Runner::annotsOnPage(document, 0).size()), comments);
    }
  }
};

QTEST_MAIN(StepsRotationCaptureTest)
#include "steps_rotation_capture_test.moc"
