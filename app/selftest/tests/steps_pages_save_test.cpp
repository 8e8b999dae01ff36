// The self-test's page operations (120–122) and saves (123–126) in the
// program's own main window under Xvfb, through the runner's sequencer, on
// small documents the test writes: what each check passes on and what it
// refuses (labels that are not plain numbers, annotations lost between the
// save and the reopen, a missing text edit, no document), and what the
// files on disk then hold: the update appended to the original bytes, a
// copy whose pictures are scaled down, one that opens only with the run's
// password.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "annotations/document_annotations.h"
#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_pages_save.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 120;
const QString kEdited = QStringLiteral("휘리처럼 가볍게 고친 줄");

// Five A4 pages, each drawing "Page N", page 1 a line where the run's
// redaction falls and page 4 a 600 x 400 picture at 300 dpi; labels as
// catalogExtra gives them.
QByteArray fivePages(const QByteArray& catalogExtra) {
  constexpr int kPages = 5;
  QByteArray kids;
  for (int i = 0; i < kPages; ++i)
    kids += QByteArray::number(3 + 2 * i) + " 0 R ";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                            "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>"};
  const QByteArray font = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
  const int picture = 3 + 2 * kPages;
  for (int i = 0; i < kPages; ++i) {
    QByteArray content = "BT /F1 24 Tf 72 720 Td (Page " + QByteArray::number(i + 1) + ") Tj ET";
    QByteArray resources = font;
    if (i == 0)
      content += " BT /F1 12 Tf 72 527 Td (Hidden words) Tj ET";
    if (i == 3) {
      content += " q 144 0 0 96 72 400 cm /Im1 Do Q";
      resources += " /XObject << /Im1 " + QByteArray::number(picture) + " 0 R >>";
    }
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents " +
                   QByteArray::number(4 + 2 * i) + " 0 R /Resources << " + resources + " >> >>");
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  QByteArray pixels;
  pixels.reserve(600 * 400 * 3);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      pixels.append(char(x % 256)).append(char(y % 256)).append(char((x ^ y) % 256));
  objects.append("<< /Type /XObject /Subtype /Image /Width 600 /Height 400 /ColorSpace /DeviceRGB "
                 "/BitsPerComponent 8 /Length " +
                 QByteArray::number(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
  return pdfFromObjects(objects);
}

const QByteArray kPlainLabels;
const QByteArray kRomanLabels = "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >>";

// What a case does to the document between two steps.
using Edit = std::function<void(EditorDocument*)>;

bool noFailure(const QStringList& report) {
  return std::none_of(report.cbegin(), report.cend(),
                      [](const QString& line) { return line.startsWith(QLatin1String("[FAIL]")); });
}

}  // namespace

Q_DECLARE_METATYPE(Edit)

class StepsPagesSaveTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;
  QString m_outDir;
  QByteArray m_original;

  // A fresh run whose folder holds work.pdf (labels as given) open as the
  // current document, edited by prepare; without open no document at all.
  // The steps at the positions run in order, `between` after the first of
  // them; the report's lines.
  QStringList runSteps(bool open, const QByteArray& labels, const Edit& prepare, const QList<int>& positions,
                       const Edit& between) {
    closeAllDocuments(*m_shell);
    Runner run;
    m_outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    if (!prepareWindowRun(run, *m_shell, m_outDir))
      return {QStringLiteral("report not opened")};
    m_original = fivePages(labels);
    if (open) {
      const QString path = writeFile(QDir(m_outDir), QStringLiteral("work.pdf"), m_original);
      if (!m_shell->controller.openPath(path))
        return {QStringLiteral("work.pdf not opened")};
      if (prepare)
        prepare(m_shell->controller.current());
    }
    SharedRecords records;
    appendPagesAndCommentMode(run, records);
    appendSaves(run, records);
    keepPositions(run, positions, kFirstPosition);
    if (between)
      run.steps.insert(1, Runner::Step{[this, between] {
                         between(m_shell->controller.current());
                         return 0;
                       }});
    return runToSummary(run, 45000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QByteArray>("labels");
    QTest::addColumn<Edit>("prepare");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<Edit>("between");
    // Whole report lines as patterns, in this order; every "[FAIL]" the
    // report holds is among them.
    QTest::addColumn<QStringList>("expected");

    const Edit none;
    const Edit editAndNote = [](EditorDocument* document) {
      QVERIFY(document->insertText(0, QPointF(72, 120), kEdited, 12, Qt::black, QString()));
      QVERIFY(document->annots()->createNote(0, {500, 80}, QStringLiteral("메모"), Qt::yellow) >= 0);
      QVERIFY(document->annots()->createNote(0, {500, 140}, QStringLiteral("둘째"), Qt::yellow) >= 0);
    };
    // The saved file replaced by the bytes it had before the save, as if
    // the save had written nothing: the reopened file lacks both notes.
    const Edit unsave = [this](EditorDocument*) {
      QVERIFY(!writeFile(QDir(m_outDir), QStringLiteral("work.pdf"), m_original).isEmpty());
    };
    QTest::newRow("page operations on plain numbers")
        << true << kPlainLabels << none << QList<int>{120, 121, 122} << none
        << QStringList{R"(\[PASS\] rotate page)",
                       R"(\[PASS\] insert blank page)",
                       R"(\[PASS\] page numbers stay plain after inserting at the front \(2\))",
                       R"(\[PASS\] delete page)",
                       R"(\[PASS\] move page)",
                       R"(\[PASS\] undo / redo available)",
                       R"(\[PASS\] watermark)",
                       R"(\[PASS\] page numbers)",
                       R"(\[PASS\] redaction applied)"};
    QTest::newRow("roman labels on the first pages")
        << true << kRomanLabels << none << QList<int>{120} << none
        << QStringList{R"(\[PASS\] insert blank page)",
                       R"(\[FAIL\] page numbers stay plain after inserting at the front \(ii\))",
                       R"(\[FAIL\] delete page: returned 1, 6 pages)"};
    QTest::newRow("saved, reopened, copied")
        << true << kPlainLabels << editAndNote << QList<int>{123, 124, 125, 126} << none
        << QStringList{R"(before save, page0 has edit: 1; text head: .*휘리처럼.*)",
                       R"(incremental save: \d+ ms, \d+ -> \d+ bytes)",
                       R"(\[PASS\] save )",
                       R"(\[PASS\] reopen saved file)",
                       R"(\[PASS\] annotations persisted: 2)",
                       R"(after reopen text head: .*휘리처럼.*)",
                       R"(\[PASS\] edited text persisted)",
                       R"(\[PASS\] save as compressed )",
                       R"(compressed size: \d+)",
                       R"(\[PASS\] save encrypted )",
                       R"(\[PASS\] encrypted file asks for password)",
                       R"(\[PASS\] encrypted file opens with password)"};
    QTest::newRow("the saved file lacks the edits")
        << true << kPlainLabels << editAndNote << QList<int>{123, 124, 125} << unsave
        << QStringList{R"(\[PASS\] save )", R"(\[PASS\] reopen saved file)",
                       R"(\[FAIL\] annotations persisted: 0: page 1 held 2 before the save)",
                       R"(\[FAIL\] edited text persisted)"};
    QTest::newRow("no text edit before the save")
        << true << kPlainLabels << none << QList<int>{123, 124, 125} << none
        << QStringList{R"(before save, page0 has edit: 0; text head: Page 1.*)", R"(\[PASS\] save )",
                       R"(\[PASS\] annotations persisted: 0)", R"(\[FAIL\] edited text persisted)"};
    QTest::newRow("no document")
        << false << kPlainLabels << none << QList<int>{120, 123, 125, 126} << none
        << QStringList{R"(\[FAIL\] rotate page: no current document)", R"(\[FAIL\] save: no current document)",
                       R"(\[FAIL\] reopen saved file)",
                       R"(\[FAIL\] annotations persisted: 0: page 1 held -1 before the save)",
                       R"(\[FAIL\] edited text persisted)",
                       R"(\[FAIL\] save as compressed: no current document)"};
  }

  void steps() {
    QFETCH(bool, open);
    QFETCH(QByteArray, labels);
    QFETCH(Edit, prepare);
    QFETCH(QList<int>, positions);
    QFETCH(Edit, between);
    QFETCH(QStringList, expected);
    const QStringList report = runSteps(open, labels, prepare, positions, between);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  // What the page operations leave for the screenshots that follow them.
  void modesAfterPageOperations() {
    const QStringList report = runSteps(true, kPlainLabels, {}, {120, 121, 122}, {});
    QVERIFY2(noFailure(report), qPrintable(report.join('\n')));
    QCOMPARE(m_shell->window()->property("mode").toString(), QStringLiteral("comment"));
    for (const char* shot : {"06_pages_mode.png", "07_comment_mode.png"})
      QVERIFY2(!QImage(QDir(m_outDir).filePath(QLatin1String(shot))).isNull(), shot);
  }

  // The save appends to the file's bytes; the copies are what the run's
  // wrapper checks: pictures at 96 dpi, a password the strongest handler
  // asks for.
  void filesOnDisk() {
    const Edit edit = [](EditorDocument* document) {
      QVERIFY(document->insertText(0, QPointF(72, 120), kEdited, 12, Qt::black, QString()));
    };
    const QStringList report = runSteps(true, kPlainLabels, edit, {123, 124, 125, 126}, {});
    QVERIFY2(noFailure(report), qPrintable(report.join('\n')));
    const QDir out(m_outDir);
    QFile work(out.filePath(QStringLiteral("work.pdf")));
    QVERIFY(work.open(QIODevice::ReadOnly));
    const QByteArray saved = work.readAll();
    QVERIFY(saved.size() > m_original.size());
    QVERIFY2(saved.startsWith(m_original), "the save rewrote the file instead of appending");
    QVERIFY(qpdfChecks(work.fileName()));

    const QList<QStringList> images = imageRows(out.filePath(QStringLiteral("compressed.pdf")));
    QCOMPARE(images.size(), 1);
    QVERIFY2(images[0].value(12).toInt() <= 97, qPrintable(images[0].join(' ')));

    const QString encrypted = out.filePath(QStringLiteral("encrypted.pdf"));
    const QByteArray shown = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                               QStringLiteral("--password=") + QString::fromLatin1(kCopyPassword), encrypted});
    QVERIFY2(shown.contains("R = 6"), shown.constData());
    QVERIFY(!qpdfChecks(encrypted, QStringLiteral("0000")));
    // A wrong password is asked again, like none.
    PdfDocument reader;
    QCOMPARE(reader.open(encrypted, QStringLiteral("0000")), PdfDocument::PasswordNeeded);
  }

  // After a redaction the save writes the file whole: an appended update
  // would keep the redacted words in the bytes before it.
  void redactedBeforeSave() {
    const QStringList report = runSteps(true, kPlainLabels, {}, {120, 123}, {});
    QVERIFY2(noFailure(report), qPrintable(report.join('\n')));
    QFile work(QDir(m_outDir).filePath(QStringLiteral("work.pdf")));
    QVERIFY(work.open(QIODevice::ReadOnly));
    const QByteArray saved = work.readAll();
    QVERIFY(!saved.startsWith(m_original));
    QVERIFY(qpdfChecks(work.fileName()));
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                   QStringLiteral("-l"), QStringLiteral("1"),
                                                                   work.fileName(), QStringLiteral("-")});
    QVERIFY2(text.contains("Page 1") && !text.contains("Hidden"), text.constData());
  }
};

QTEST_MAIN(StepsPagesSaveTest)
#include "steps_pages_save_test.moc"
