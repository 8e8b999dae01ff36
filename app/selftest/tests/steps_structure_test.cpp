// The self-test's steps 143–157 in the program's own main window under
// Xvfb, through the runner's sequencer, on small documents the test writes:
// the structure step with and without a paragraph, the comment and
// measuring group whole, the panel step reached while the comment list is
// still being built, the cloud count that a plain border must not pass and
// the reading of a text box's style written straight into the page.

#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "annotations/document_annotations.h"
#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "models/annotation_model.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_structure.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 143;
const QByteArray kA4 = "0 0 595.28 841.89";
const QRectF kCloudBox{QPointF(360, 300), QPointF(520, 380)};

// The whole mismatch in the log (a failure message is cut short).
void verifyReport(const QString& mismatch) {
  if (!mismatch.isEmpty())
    qWarning().noquote() << mismatch;
  QVERIFY2(mismatch.isEmpty(), "the report differs; the log holds it");
}

}  // namespace

class StepsStructureTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

  // A fresh document of the bytes, current in the window; none when bytes
  // is empty.
  EditorDocument* openDocument(const QByteArray& bytes) {
    closeAllDocuments(*m_shell);
    if (bytes.isEmpty())
      return nullptr;
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), bytes);
    if (!m_shell->controller.openPath(path))
      return nullptr;
    if (!QTest::qWaitFor([this] { return m_shell->window()->property("view").value<QObject*>() != nullptr; }))
      return nullptr;
    return m_shell->controller.current();
  }

  // Five A4 pages; with a paragraph, page index 1 holds three lines of one.
  EditorDocument* openPages(bool paragraph) {
    EditorDocument* document = openDocument(pdfWithPages({kA4, kA4, kA4, kA4, kA4}));
    if (document && paragraph)
      for (int i = 0; i < 3; ++i)
        if (!document->insertText(1, QPointF(72, 200 + 16 * i), QStringLiteral("문단의 %1번째 줄은 같은 크기로 이어집니다.").arg(i + 1),
                                  11, Qt::black, QString()))
          return nullptr;
    return document;
  }

  // The runner with every step of 143–157, its report in a folder of its own.
  void prepare(Runner& run) {
    QObject* root = m_shell->window();
    root->setProperty("mode", QStringLiteral("view"));
    root->setProperty("tool", QStringLiteral("select"));
    QVERIFY(prepareWindowRun(run, *m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++))));
    SharedRecords records;
    appendDocumentStructure(run, records);
    appendCommentsAndMeasuring(run, records);
    QCOMPARE(run.steps.size(), 15);
  }

  QStringList runSteps(const QList<int>& positions) {
    Runner run;
    prepare(run);
    QList<Runner::Step> chosen;
    for (int position : positions)
      chosen.append(run.steps.at(position - kFirstPosition));
    run.steps = chosen;
    return runToSummary(run, 50000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void structure_data() {
    QTest::addColumn<bool>("paragraph");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("paragraph on page 2")
        << true
        << QStringList{R"(page 2 lines=4 bounds=0,0 595.28x841.89 first=Page @ 72,112\.29\d*)",
                       R"(\[PASS\] paragraph found: 3 lines)",
                       R"(\[PASS\] paragraph text reflowed and extractable)",
                       R"(\[PASS\] create form fields \(0 -> 4\) .*)",
                       R"(\[PASS\] checkbox is checked)",
                       R"(\[PASS\] link resolves to page 3)",
                       R"(\[PASS\] bookmark listed \(0 -> 1 rows\))",
                       R"(\[PASS\] rename bookmark)",
                       R"(\[PASS\] delete bookmark)",
                       R"(\[PASS\] attachment listed: 1)",
                       R"(\[PASS\] save attachment)",
                       R"(\[PASS\] Bates number on page 3)",
                       R"(\[PASS\] measure label: 10.6 cm)"};
    QTest::newRow("one line on page 2")
        << false
        << QStringList{R"(page 2 lines=1 bounds=0,0 595.28x841.89 first=Page @ 72,112\.29\d*)",
                       R"(\[FAIL\] paragraph found: 1 lines)", R"(\[FAIL\] edit paragraph .*)",
                       R"(\[FAIL\] paragraph text reflowed and extractable)", R"(\[PASS\] delete bookmark)"};
  }

  void structure() {
    QFETCH(bool, paragraph);
    QFETCH(QStringList, expected);
    QVERIFY(openPages(paragraph));
    const QString mismatch = reportMismatch(runSteps({143}), expected);
    verifyReport(mismatch);
    QFile back(m_dir.filePath(QStringLiteral("out%1/attach-back.txt").arg(m_cases - 1)));
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("Kestrel attachment test"));
  }

  // The whole group on one page: the thread, its export, the scale, the
  // area drawn by clicks, the clouds and the rich text box.
  void commentsAndMeasuring() {
    QVERIFY(openPages(false));
    QList<int> positions;
    for (int p = 144; p <= 157; ++p)
      positions << p;
    const QString mismatch = reportMismatch(
        runSteps(positions),
        {R"(\[PASS\] W3-Y panel thread: 3 replies \(nested included\), state accepted)",
         R"(\[PASS\] W3-Y export includes replies and state \(\d+ rows\))",
         R"(\[PASS\] W3-Y scale 1 cm = 1 m: 0.035277777777777776 per pt, 72 pt = 2.54 m)",
         R"(\[PASS\] W3-Y area 6.45\d* \(.*m²\) perimeter 10\.1[56]\d* .*)", R"(\[PASS\] W3-Y area tool: 4 vertices)",
         R"(\[PASS\] W3-Y area tool made polygon ".*")", R"(\[PASS\] W3-Y scale reset: 10.6 cm)",
         R"(\[PASS\] W3-Y cloud drawn \(\d+ red px\))", R"(\[PASS\] W3-Y /DS: .*Malgun Gothic.*)",
         R"(\[PASS\] W3-Y bold button toggles the text box)"});
    verifyReport(mismatch);
    m_shell->window()->setProperty("mode", QStringLiteral("view"));
  }

  // The panel step right after the thread is made, with no delay between:
  // the list is not built yet, and the step waits for it.
  void panelWhileLoading() {
    EditorDocument* document = openPages(false);
    QVERIFY(document);
    Runner run;
    prepare(run);
    const Runner::Step thread = run.steps.at(1);
    const Runner::Step panel = run.steps.at(2);
    bool first = true;
    bool stale = false;
    AnnotationModel* model = document->annotationModel();
    run.steps = {{[thread] {
                    thread.body();
                    return 0;
                  }},
                 {[&, panel] {
                   if (first)
                     stale = model->loading() || model->count() == 0;
                   first = false;
                   return panel.body();
                 }}};
    const QString mismatch = reportMismatch(
        runToSummary(run, 30000), {R"(\[PASS\] W3-Y panel thread: 3 replies \(nested included\), state accepted)",
                                   R"(\[PASS\] W3-Y filters: all=1 accepted=1 notes=1 none=0)"});
    verifyReport(mismatch);
    QVERIFY2(stale, "the panel step came after the list was built");
  }

  // With the box no longer selected the panel shows no bold toggle:
  // nothing is clicked, and the box stays bold.
  void boldToggleHidden() {
    QVERIFY(openPages(false));
    Runner run;
    prepare(run);
    const Runner::Step box = run.steps.at(155 - kFirstPosition);
    const Runner::Step deselect{[&run] {
      if (PdfView* view = run.view())
        view->deselectAnnot();
      return 300;
    }};
    run.steps = {box, deselect, run.steps.at(156 - kFirstPosition), run.steps.at(157 - kFirstPosition)};
    verifyReport(reportMismatch(runToSummary(run, 30000),
                                {R"(\[PASS\] W3-Y rich text style .*)",
                                 R"(\[FAIL\] W3-Y formatting toolbar shown for a text box)",
                                 R"(\[FAIL\] W3-Y bold button toggles the text box)"}));
  }

  void noDocument() {
    openDocument({});
    const QString mismatch =
        reportMismatch(runSteps({143, 144, 147, 155}), {R"(\[FAIL\] paragraph found: no current document)",
                                                        R"(\[FAIL\] W3-Y replies created: no current document)",
                                                        R"(\[FAIL\] W3-Y scale 1 cm = 1 m: no current document)",
                                                        R"(\[FAIL\] W3-Y rich text style: no current document)"});
    verifyReport(mismatch);
  }

  // A plain border of the cloud's red does not pass for a cloud; the
  // cloud's scallops do.
  void cloudCount_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("cloud");
    QTest::newRow("plain square") << QStringLiteral("square") << false;
    QTest::newRow("cloud rectangle") << QStringLiteral("cloud") << true;
  }

  void cloudCount() {
    QFETCH(QString, kind);
    QFETCH(bool, cloud);
    EditorDocument* document = openPages(false);
    QVERIFY(document);
    QVERIFY(document->annots()->createShape(0, kind, kCloudBox.topLeft(), kCloudBox.bottomRight(),
                                            QColor(220, 38, 38), Qt::transparent, 1.5f, 1.0f) >= 1);
    const int red = cloudRedSamples(document->renderPage(0, 1.0, false), kCloudBox);
    QVERIFY2((red > 30) == cloud, qPrintable(QString::number(red)));
  }

  // A text box written straight into the page's /Annots, so numbered by its
  // place there: its /DS is read, its missing /RC is empty.
  void styleOfDirectTextBox() {
    const QByteArray ds = "font: bold 12pt Helvetica; color:#C81E1E";
    EditorDocument* document = openDocument(annotatedPdf(
        {}, "<< /Type /Annot /Subtype /FreeText /Rect [20 20 200 60] /Contents (box) /DA (/Helv 12 Tf 0 g) /DS (" +
                ds + ") >>"));
    QVERIFY(document);
    const QList<int> ids = Runner::annotsOnPage(document, 0).keys();
    QCOMPARE(ids.size(), 1);
    QVERIFY2(ids.first() >= 0x7F000000, qPrintable(QString::number(ids.first())));
    QCOMPARE(annotEntryText(document, 0, ids.first(), "DS"), QString::fromLatin1(ds));
    QCOMPARE(annotEntryText(document, 0, ids.first(), "RC"), QString());
    QCOMPARE(annotEntryText(document, 0, ids.first() + 1, "DS"), QString());
  }
};

QTEST_MAIN(StepsStructureTest)
#include "steps_structure_test.moc"
