// The self-test's form, bookmark and page-label steps (158–168) in the
// program's main window under Xvfb, through the runner's sequencer, on a
// six-page document with a nested outline of seven bookmarks: the whole
// chain passes and leaves the document as it found it; a move into the
// bookmark's own child is refused with the outline kept; the detection
// step without its dialog fails that it exists; without the outline panel
// nothing is dragged or clicked; an undo mark above the history undoes
// nothing and the outline check fails; without a document each group's
// first check fails.

#include <QDir>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <climits>
#include <memory>

#include "bookmarks/outline_model.h"
#include "document/document_page_labels.h"
#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/shared_lookups.h"
#include "selftest/steps_forms.h"
#include "selftest/steps_outline_labels.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"

// Each case opens a freshly written PDF, or none, in one program window that all cases share, runs
// chosen steps through a Runner and compares the report's lines with patterns. initTestCase must
// have shown the window and its dialogs first, and cleanupTestCase closes it last. Values that one
// step notes for a later one travel in a SharedRecords owned by the case, so two runs in one case
// can continue each other. What a case switches off in the window outlasts its document, since
// opening another file does not rebuild the window.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

// Turns a position into an index in the combined step list, so it has to match the first step that
// appendFormDesignSteps adds.
constexpr int kFirstPosition = 158;
constexpr int kPages = 6;
// Depth and first letter of each title, children right after their parent: Intro at 0, Part a and
// Part b at 1, then Second, Third, Fourth and Fifth at 0.
const QString kOwnShape = QStringLiteral("0I 1P 1P 0S 0T 0F 0F");

// The page index counts from 0 and the page objects start at number 4, so page 3 gives "7 0 R",
// the fourth page. The final 0 of /XYZ stands for an unchanged zoom. The links must name the
// neighbours by object number, because nothing here works them out.
QByteArray outlineItem(const QByteArray& title, int page, const QByteArray& links) {
  return "<< /Title (" + title + ") " + links + " /Dest [" + QByteArray::number(4 + page) + " 0 R /XYZ 0 800 0] >>";
}

// Six A4 pages, no fields, no labels; five top-level bookmarks, the first
// open with two children (objects 10 to 17).
QByteArray outlinedPages() {
  // An object's number is its place in the list, counted from 1: catalog 1, page tree 2, content
  // 3, pages 4 to 9, outline root 10, bookmarks from 11. Inserting an object or changing kPages
  // shifts the later numbers, and the references written out below would then point at the wrong
  // objects.
  QByteArray kids;
  for (int i = 0; i < kPages; ++i)
    kids += QByteArray::number(4 + i) + " 0 R ";
  // All six pages share this one stream, object 3. Its /Length is taken from the string, so the
  // text can change without a second edit.
  const QByteArray content = "BT /F1 12 Tf 72 720 Td (Page) Tj ET";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>",
                            "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>",
                            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                "\nendstream"};
  for (int i = 0; i < kPages; ++i)
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 3 0 R /Resources << /Font "
                   "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
  // /Count holds the bookmarks visible when open: five at the top plus the two children of the
  // open first one. /Last is 15, the fifth top-level item, not 17, which is a child.
  objects.append("<< /Type /Outlines /First 11 0 R /Last 15 0 R /Count 7 >>");
  // The positive /Count 2 marks the item as open. Its children, 16 and 17, are appended after all
  // the top-level items, so that 11 to 15 stay consecutive.
  objects.append(outlineItem("Intro", 0, "/Parent 10 0 R /Next 12 0 R /First 16 0 R /Last 17 0 R /Count 2"));
  objects.append(outlineItem("Second", 1, "/Parent 10 0 R /Prev 11 0 R /Next 13 0 R"));
  objects.append(outlineItem("Third", 2, "/Parent 10 0 R /Prev 12 0 R /Next 14 0 R"));
  objects.append(outlineItem("Fourth", 3, "/Parent 10 0 R /Prev 13 0 R /Next 15 0 R"));
  objects.append(outlineItem("Fifth", 4, "/Parent 10 0 R /Prev 14 0 R"));
  objects.append(outlineItem("Part a", 1, "/Parent 11 0 R /Next 17 0 R"));
  objects.append(outlineItem("Part b", 2, "/Parent 11 0 R /Prev 16 0 R"));
  return pdfFromObjects(objects);
}

// reportMismatch's answer; the whole report goes to the log with it, as a
// failure message is cut short.
QString mismatchOf(const QStringList& report, const QStringList& expected) {
  // An empty answer means the report matched, which is why callers test isEmpty().
  const QString mismatch = reportMismatch(report, expected);
  if (!mismatch.isEmpty())
    qWarning().noquote() << mismatch;
  return mismatch.section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

class StepsFormsOutlineTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Declared after m_dir, so it is destroyed before the directory that holds the opened files and
  // the output.
  std::unique_ptr<ProgramShell> m_shell;
  // Numbers both the PDF and the output directory. Only runSteps raises it, so a case with two
  // runs gets two output directories for its one document.
  int m_cases = 0;
  // Directory of the latest run, kept for the case that looks for screenshots afterwards.
  QString m_outDir;

  // Returns null when the file does not open or the window is not ready in time, so callers check
  // the result before using it.
  EditorDocument* openDocument() {
    closeAllDocuments(*m_shell);
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), outlinedPages());
    if (!m_shell->controller.openPath(path))
      return nullptr;
    EditorDocument* document = m_shell->controller.current();
    // Opening alone is not enough: the steps need the outline filled and the window's view in
    // place, and both may come only after the event loop has run.
    if (!QTest::qWaitFor([&] { return document->outline()->count() > 0 && m_shell->window()->property("view").value<QObject*>(); },
                         TestTime::ms(10000)))
      return nullptr;
    return document;
  }

  // The steps at the positions run in order through the sequencer, with
  // their own delays, to the run's summary; the report's lines.
  QStringList runSteps(const QList<int>& chosenPositions, SharedRecords& records) {
    Runner run;
    m_outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    if (!prepareWindowRun(run, *m_shell, m_outDir))
      return {};
    // The groups go in by ascending position, forms, bookmarks, then labels, because the lookup
    // below relies on index plus 158 being the position.
    appendFormDesignSteps(run, records);
    appendBookmarkSteps(run, records);
    appendPageLabelSteps(run, records);
    QList<Runner::Step> chosen;
    // Position 162, for example, is index 4. The list is indexed unchecked, so a position outside
    // 158–168 must not be passed.
    for (int position : chosenPositions)
      chosen.append(run.steps.at(position - kFirstPosition));
    run.steps = chosen;
    return runToSummary(run, 50000);
  }

  // The deferred loader of that dialog source, found by its source.
  QObject* loaderOf(const QString& source) const {
    // Objects without a source property yield an invalid value, which becomes an empty string and
    // cannot end with the path looked for.
    for (QObject* object : m_shell->window()->findChildren<QObject*>())
      if (object->property("source").toUrl().toString().endsWith(source))
        return object;
    return nullptr;
  }

private slots:
  // Qt Test runs this before the cases and skips them all if it fails.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    QObject* root = m_shell->window();
    // The dialogs come from deferred loaders and appear some time after the window. Without this
    // wait a step could report a dialog as missing that was merely not loaded yet. The page-label
    // dialog is reached through a window property, not by object name.
    QTRY_VERIFY_WITH_TIMEOUT(root->findChild<QObject*>(QStringLiteral("formDetectDialog")) &&
                                 root->findChild<QObject*>(QStringLiteral("tabOrderDialog")) &&
                                 root->findChild<QObject*>(QStringLiteral("fieldPropertiesDialog")) &&
                                 root->property("pageLabelsDialog").value<QObject*>(),
                             TestTime::ms(30000));
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void wholeChain() {
    EditorDocument* document = openDocument();
    QVERIFY(document);
    QCOMPARE(expandedShape(document->outline()), kOwnShape);
    SharedRecords records;
    QList<int> all;
    for (int p = 158; p <= 168; ++p)
      all << p;
    const QStringList report = runSteps(all, records);
    // The patterns are in report order. The bookmark lines follow one tree: C goes into A (0A 1C
    // 0B), after B (0A 0B 0C), before A (0C 0A 0B), and the drag then nests it under B (0A 0B 1C).
    // Collapsing hides only C, hence 3 rows, and expanding gives 4.
    const QString mismatch = mismatchOf(
        report, {
                    R"(\[PASS\] W3-Y fields for form tools .*)",
                    R"(\[PASS\] W3-Y set field properties .*)",
                    R"(\[PASS\] W3-Y field properties read back: 우편번호 5 1)",
                    R"(\[PASS\] W3-Y duplicate name refused: .*)",
                    R"(\[PASS\] W3-Y max length honoured: .*)",
                    R"(\[PASS\] W3-Y edit choice options)",
                    R"(\[PASS\] W3-Y duplicate field to 2 pages \(2, fields 4 -> 4\))",
                    R"(\[PASS\] W3-Y duplicates share the value)",
                    R"(\[PASS\] W3-Y sort tab order .*)",
                    R"(\[PASS\] W3-Y tab order by position: 제목칸,이름칸,우편번호,선택칸)",
                    R"(\[PASS\] W3-Y custom tab order)",
                    R"(\[PASS\] W3-Y tab order numbers on the page)",
                    R"(\[PASS\] W3-Y field properties dialog shows the name: 선택칸)",
                    R"(\[PASS\] W3-Y detect form fields: .*성명.* \(2 check boxes\))",
                    R"(\[PASS\] W3-Y create detected fields: 4 \(4 -> 8\))",
                    R"(\[PASS\] W3-Y existing fields are not proposed again)",
                    R"(\[PASS\] W3-Y detected field named after its label: 성명)",
                    R"(\[PASS\] W3-Y undo detected fields in one step)",
                    R"(\[PASS\] W3-Y form test edits undone)",
                    R"(\[PASS\] bookmark at current view \(page 4, y [\d.]+, zoom 1.5\) .*)",
                    R"(\[PASS\] bookmark keeps the destination zoom 1.5 and y [\d.]+)",
                    R"(\[PASS\] bookmark click restores page, position and zoom \(page 4, zoom 1.5, y [\d.]+\))",
                    R"(\[PASS\] rename keeps the destination zoom)",
                    R"(bookmarks: 0A 0B 0C 0여)",
                    R"(\[PASS\] move bookmark into another: 0A 1C 0B 0여)",
                    R"(\[PASS\] a bookmark cannot move into its own child: .+)",
                    R"(\[PASS\] move bookmark after another: 0A 0B 0C 0여)",
                    R"(\[PASS\] undo a bookmark move: 0A 1C 0B 0여)",
                    R"(\[PASS\] redo a bookmark move: 0A 0B 0C 0여)",
                    R"(\[PASS\] move bookmark before another: 0C 0A 0B 0여)",
                    R"(\[PASS\] bookmark colour and style .*)",
                    R"(\[PASS\] bookmark shows bold italic #dc2626)",
                    R"(\[PASS\] UI: outline rows listed)",
                    R"(\[PASS\] UI: drag a bookmark onto another nests it: 0A 0B 1C 0여)",
                    R"(\[PASS\] UI: right click shows the bookmark style menu)",
                    R"(\[PASS\] collapse all bookmarks -> 3 rows)",
                    R"(\[PASS\] expand all bookmarks -> 4 rows)",
                    R"(\[PASS\] undo restores the original bookmarks \(7 rows\))",
                    R"(\[PASS\] set page labels .*)",
                    R"(\[PASS\] page labels: i, ii, 1 ... 부록 A)",
                    R"(\[PASS\] go to page by label \(ii -> 2, 1 -> 3\))",
                    R"(\[PASS\] page label ranges read back \(3\))",
                    R"(\[PASS\] status bar shows the page label: ii)",
                    R"(\[PASS\] UI: typing label '1' in the page box -> page 3)",
                    R"(\[PASS\] undo page labels -> '1')",
                    R"(\[PASS\] redo page labels -> 'ii')",
                    R"(\[PASS\] remove page labels)",
                });
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Checked in the directory of the run just made, with the missing picture's name as the
    // failure message.
    for (const char* shot : {"45_tab_order", "46_field_properties", "47_form_detect", "27b_bookmark_menu",
                             "27_bookmarks_styled", "28_page_labels"})
      QVERIFY2(QDir(m_outDir).exists(QLatin1String(shot) + QStringLiteral(".png")), shot);
    // As it found it: the fields and the appended page gone, its own
    // outline back, no labels.
    QCOMPARE(document->pageCount(), kPages);
    QCOMPARE(document->forms()->fieldCount(), 0);
    QCOMPARE(expandedShape(document->outline()), kOwnShape);
    QVERIFY(!document->labels()->hasPageLabels());
    // A null value and a property that does not exist both pass; what matters is that no overlay
    // object remains.
    QCOMPARE(m_shell->window()->property("formOverlay").isNull() ||
                 !m_shell->window()->property("formOverlay").isValid(), true);
  }

  void detectionDialogMissing() {
    QVERIFY(openDocument());
    QObject* loader = loaderOf(QStringLiteral("dialogs/FormDetectDialog.qml"));
    QVERIFY(loader);
    // An inactive loader drops its item, but the deletion may wait for the event loop, so the next
    // line polls until the dialog is gone.
    loader->setProperty("active", false);
    QTRY_VERIFY(!m_shell->window()->findChild<QObject*>(QStringLiteral("formDetectDialog")));
    SharedRecords records;
    const QStringList report = runSteps({158, 159, 160, 161}, records);
    // Switched on again before anything is verified, since a failing QVERIFY leaves the function
    // at once and later cases would go without the dialog.
    loader->setProperty("active", true);
    const QString mismatch = mismatchOf(report, {
                                                        R"(\[PASS\] W3-Y detect form fields: .* \(2 check boxes\))",
                                                        R"(\[FAIL\] dialog formDetectDialog exists)",
                                                        R"(\[PASS\] W3-Y create detected fields: 4 \(4 -> 8\))",
                                                        R"(\[PASS\] W3-Y form test edits undone)",
                                                    });
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The dialog may load asynchronously, so the case ends only when it is back.
    QTRY_VERIFY_WITH_TIMEOUT(m_shell->window()->findChild<QObject*>(QStringLiteral("formDetectDialog")),
                             TestTime::ms(30000));
  }

  // The mark above the history: nothing is undone, so the edits stay and
  // the outline is not the one noted before them.
  void undoMarkAboveTheHistory() {
    EditorDocument* document = openDocument();
    QVERIFY(document);
    SharedRecords records;
    // Stops before 165, the step that would undo these edits, so the noted shape and mark are
    // still waiting in records.
    const QStringList edits = runSteps({162, 163, 164}, records);
    QVERIFY2(mismatchOf(edits, {R"(\[PASS\] a bookmark cannot move into its own child: .+)",
                                    R"(\[PASS\] UI: drag a bookmark onto another nests it: 0A 0B 1C 0여)"})
                 .isEmpty(),
             "the bookmark steps pass");
    QCOMPARE(*records.bookmarkShapeBefore, kOwnShape);
    // Noted after the bookmark edits and before the second run, so the comparison below counts
    // only what step 165 adds.
    const int position = document->undoPosition();
    *records.bookmarkUndoMark = INT_MAX;
    // A new Runner, but the same records, which carry the changed mark into the step. Four rows
    // remain, A, B, C and 여, where a working undo brings back seven.
    const QStringList folding = runSteps({165}, records);
    const QString mismatch =
        mismatchOf(folding, {R"(\[PASS\] expand all bookmarks -> 4 rows)",
                                 R"(\[FAIL\] undo restores the original bookmarks \(4 rows\))",
                                 R"(\[PASS\] page labels: i, ii, 1 ... 부록 A)"});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Only the labels were added.
    QCOMPARE(document->undoPosition(), position + 1);
    // C is still nested under B, as the drag left it.
    QCOMPARE(outlineShape(document->outline()), QStringLiteral("0A 0B 1C 0여"));
  }

  // The thumbnails shown instead of the outline: no rows to drag or click.
  void outlinePanelHidden() {
    QVERIFY(openDocument());
    SharedRecords records;
    QVERIFY(mismatchOf(runSteps({162}, records), {R"(\[PASS\] move bookmark before another: 0C 0A 0B 0여)"}).isEmpty());
    // Changed only after step 162 has passed with the outline showing. The failed drag line must
    // then repeat that step's shape, 0C 0A 0B 0여, which shows that nothing moved.
    m_shell->window()->setProperty("leftPanel", QStringLiteral("thumbs"));
    const QString mismatch =
        mismatchOf(runSteps({163, 164}, records), {R"(\[FAIL\] UI: outline rows listed)",
                                                   R"(\[FAIL\] UI: drag a bookmark onto another nests it: 0C 0A 0B 0여)",
                                                   R"(\[FAIL\] UI: right click shows the bookmark style menu)"});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  void noCurrentDocument() {
    closeAllDocuments(*m_shell);
    SharedRecords records;
    // One step from each stretch of the chain: form fields, bookmark edits, folding and label
    // undo. The records are empty, so the steps must also cope without notes from earlier ones.
    const QString mismatch = mismatchOf(runSteps({158, 162, 165, 168}, records),
                                            {
                                                R"(\[FAIL\] W3-Y fields for form tools: no current document)",
                                                R"(\[FAIL\] bookmark at current view: no current document)",
                                                R"(\[FAIL\] collapse all bookmarks: no current document)",
                                                R"(\[FAIL\] undo page labels -> '': no current document)",
                                            });
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }
};

QTEST_MAIN(StepsFormsOutlineTest)
#include "steps_forms_outline_test.moc"
