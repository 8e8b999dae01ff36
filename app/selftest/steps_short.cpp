/*
 * Builds timed steps for a self-test run: closures that the Runner calls later, which drive the
 * window through its root object, its view and the app controller. A positive return value is the
 * pause in milliseconds before the run goes on, and a negative one asks for the same step again
 * after that delay. State that must outlive a step is kept in the Runner, as with runTimer, or in
 * a shared record such as the noted document. Many steps rely on what a neighbouring step left on
 * screen, so their order matters.
 */
#include "steps_short.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "run_folder.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "tools/pdf_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// A deferred dialog loader starts after the window's first frame; under
// asan on two cores the last of them can take seconds.
constexpr int kDialogWaitMs = 30000;
// Returned negated it is the retry delay while the dialog is missing; returned positive it moves
// the run on after the wait has timed out.
constexpr int kDialogPollMs = 50;
// The opening's transition is over by the screenshot; the close's by the
// next step.
constexpr int kShotDelayMs = 450;
// Must stay above kShotDelayMs, because the step returns before its timer fires: 800 - 450 leaves
// 350 ms for the close before the next step.
constexpr int kDialogStepMs = 800;
constexpr double kDarkZoom = 2.0;
constexpr int kDarkZoomSettleMs = 1200;
constexpr int kAfterShotMs = 50;

// The argument is passed as a QVariant because a QML function with an untyped parameter is matched
// by that type. False means that the call could not be made.
bool invokeRow(QObject* object, const DialogShot& row) {
  // Validity decides, not the value: tab 0 is a valid QVariant and is passed on, while the table's
  // {} is invalid and leads to the call without an argument.
  if (row.argument.isValid())
    return QMetaObject::invokeMethod(object, row.function.constData(), Q_ARG(QVariant, row.argument));
  return QMetaObject::invokeMethod(object, row.function.constData());
}

}  // namespace

Runner::StepBody dialogShotStep(Runner& run, const DialogShot& row) {
  // The row is captured by copy, since the table it comes from is gone by the time the step runs.
  return [&run, row] {
    QObject* root = run.root();
    // Looked up afresh on every attempt, so an object that a loader finished between two polls is
    // found by the next one.
    QObject* object = root ? root->findChild<QObject*>(row.objectName) : nullptr;
    const QString exists = QStringLiteral("dialog %1 exists").arg(row.objectName);
    // Three outcomes: no value while still waiting, true once the object exists, false when the
    // time is up. The last moves on, so one missing dialog does not stop the run.
    const std::optional<bool> found = run.boundedWait(exists, [&] { return object != nullptr; }, kDialogWaitMs);
    if (!found)
      return -kDialogPollMs;
    if (!*found)
      return kDialogPollMs;
    const bool invoked = invokeRow(object, row);
    // The check is reported from this timer, after the step has returned. The dialog is held in a
    // QPointer because it may be destroyed within the 450 ms; it then reads as null and counts as
    // not opened.
    QTimer::singleShot(kShotDelayMs, &run, [&run, row, invoked, dialog = QPointer<QObject>(object)] {
      run.shot(row.screenshot);
      const bool opened = dialog && dialog->property("opened").toBool();
      QString why;
      if (!invoked)
        why = QStringLiteral(": %1() did not run").arg(QString::fromLatin1(row.function));
      else if (!opened)
        why = QStringLiteral(": not open at the screenshot");
      run.check(invoked && opened, QStringLiteral("dialog %1 opens%2").arg(row.objectName, why));
      if (dialog)
        QMetaObject::invokeMethod(dialog, "close");
    });
    return kDialogStepMs;
  };
}

void appendDialogShots(Runner& run, SharedRecords&) {
  // Rows become steps in this order. The signature dialog comes twice, on tabs 3 and 0, so its
  // first close must be over before the second opening.
  const QList<DialogShot> rows{
      {QStringLiteral("signatureDialog"), "openTab", 3, QStringLiteral("20_signature_seal")},
      {QStringLiteral("signatureDialog"), "openTab", 0, QStringLiteral("21_signature_draw")},
      {QStringLiteral("saveOptionsDialog"), "openCompress", {}, QStringLiteral("22_compress")},
      {QStringLiteral("saveOptionsDialog"), "openEncrypt", {}, QStringLiteral("23_encrypt")},
      {QStringLiteral("watermarkDialog"), "open", {}, QStringLiteral("24_watermark")},
      {QStringLiteral("pageNumberDialog"), "open", {}, QStringLiteral("25_pagenumbers")},
      {QStringLiteral("metadataDialog"), "open", {}, QStringLiteral("26_metadata")},
      {QStringLiteral("settingsDialog"), "open", {}, QStringLiteral("27_settings")},
      {QStringLiteral("palette"), "openPalette", QStringLiteral("페이지"), QStringLiteral("28_palette")},
  };
  for (const DialogShot& row : rows)
    run.addStep(dialogShotStep(run, row));
}

void appendDarkZoom(Runner& run, SharedRecords&) {
  run.addStep([&run] {
    // Theme, mode and zoom are set together, and the check sits in a second step so that the
    // window has 1200 ms to take them up.
    if (run.app)
      run.app->setThemeMode(QStringLiteral("dark"));
    if (QObject* root = run.root())
      root->setProperty("mode", QStringLiteral("edit"));
    if (PdfView* view = run.view())
      view->zoomTo(kDarkZoom, false);
    return kDarkZoomSettleMs;
  });
  run.addStep([&run] {
    const bool dark = run.app && run.app->dark();
    PdfView* view = run.view();
    // Without a view the zoom is 0, which never compares equal to 2.0, so the check fails instead
    // of being passed over.
    const double zoom = view ? view->zoom() : 0;
    run.check(dark && qFuzzyCompare(zoom, kDarkZoom),
              QStringLiteral("dark zoom: theme %1, zoom %2")
                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                       view ? QString::number(zoom, 'f', 2) : QStringLiteral("no view")));
    run.shot(QStringLiteral("08_dark_zoom200"));
    return kAfterShotMs;
  });
}

// ---- the conversion groups' short steps (132, 133, 136) and the tool wait ----

namespace {

constexpr int kAfterWaitMs = 50;
constexpr int kAfterStartMs = 300;

}  // namespace

Runner::StepBody toolWaitStep(Runner& run, int pollMs) {
  return [&run, pollMs] {
    PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
    // Having no tools counts as idle, so the wait then ends at once instead of running into its
    // time limit.
    const std::optional<bool> idle =
        run.boundedWait(QStringLiteral("tool job ends"), [tools] { return !tools || !tools->busy(); }, kToolWaitMs);
    // This tests whether there is a result, not whether it is true: a timed-out wait holds false
    // and still goes on after 50 ms.
    return idle ? kAfterWaitMs : -pollMs;
  };
}

Runner::StepBody pdfaExportStep(Runner& run, std::shared_ptr<NotedDocument> noted) {
  return [&run, noted] {
    // An older copy has to go first, or a file left by an earlier run could pass for the result of
    // this export.
    removeFromRunFolder(run.outDir, QStringLiteral("pdfa.pdf"));
    run.runTimer.restart();
    // The shared note is reset before the null test, so values from an earlier use cannot be taken
    // for this document's. It is filled when the step runs, so its reader must be a later step.
    EditorDocument* document = currentDocument(run);
    *noted = NotedDocument{};
    if (!document)
      return kAfterStartMs;
    *noted = NotedDocument{document->docId(), document->revision(), document->modified()};
    // Started after the note is taken, so that the note describes the document before the export.
    run.app->pdfTools()->exportPdfA(document, QUrl::fromLocalFile(QDir(run.outDir).filePath("pdfa.pdf")));
    return kAfterStartMs;
  };
}

Runner::StepBody repairButtonStep(Runner& run) {
  return [&run] {
    const QQuickItem* button = clickItem(run, QStringLiteral("repairButton"));
    run.check(button != nullptr, QStringLiteral("UI: inspect/repair button in tools"));
    // Restarted even when the button was not found, so a later wait always counts from this step.
    run.runTimer.restart();
    return kAfterStartMs;
  };
}

// ---- the short steps of the text and paragraph editing ----

namespace {

// Page index 7 holds the paragraph the editor is opened on, shown from
// this far below its top.
constexpr int kParagraphPage = 7;
constexpr double kParagraphPageY = 150;
constexpr int kParagraphPageSettleMs = 700;
constexpr int kTypedSettleMs = 200;
constexpr int kCommitSettleMs = 1000;

Runner::StepBody shotStep(Runner& run, const QString& name) {
  return [&run, name] {
    run.shot(name);
    return kAfterShotMs;
  };
}

}  // namespace

const QString kTypedParagraph = QStringLiteral(
    "이 문단은 화면에서 직접 다시 쓴 문장입니다. 긴 문장을 입력하면 원래 문단의 너비에 맞춰 자동으로 줄이 바뀌고, "
    "글자 크기와 색과 줄 간격도 원래 문단과 같게 유지됩니다.");

Runner::StepBody textEditShotStep(Runner& run) { return shotStep(run, QStringLiteral("05_text_edit")); }

Runner::StepBody paragraphPageStep(Runner& run) {
  return [&run] {
    chooseTool(run, QStringLiteral("edit"), QStringLiteral("edittext"));
    if (PdfView* view = run.view())
      view->goToPage(kParagraphPage, kParagraphPageY, false);
    return kParagraphPageSettleMs;
  };
}

Runner::StepBody paragraphEditorShotStep(Runner& run) {
  return shotStep(run, QStringLiteral("05b_paragraph_editor"));
}

Runner::StepBody typeParagraphStep(Runner& run) {
  return [&run] {
    // Selects the whole old paragraph, so that the typed text replaces it instead of being
    // inserted into it.
    run.key(Qt::Key_A, Qt::ControlModifier);
    run.typeText(kTypedParagraph);
    return kTypedSettleMs;
  };
}

Runner::StepBody commitParagraphStep(Runner& run) {
  return [&run] {
    run.key(Qt::Key_Return, Qt::ControlModifier);
    return kCommitSettleMs;
  };
}

}  // namespace SelfTest

// ---- short steps among the page operations and the saves ----
namespace SelfTest {

Runner::StepBody pagesModeShotStep(Runner& run) {
  return [&run] {
    // Taken before the mode changes, or the picture would show comment mode. The 600 ms afterwards
    // let the new mode appear for commentModeShotStep.
    run.shot(QStringLiteral("06_pages_mode"));
    if (QObject* root = run.root())
      root->setProperty("mode", QStringLiteral("comment"));
    return 600;
  };
}

Runner::StepBody commentModeShotStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("07_comment_mode"));
    return kAfterShotMs;
  };
}

Runner::StepBody closeSavedStep(Runner& run) {
  return [&run] {
    // The index is read when the step runs, so the tab closed is whichever is current then.
    if (run.app)
      run.app->closeDocument(run.app->currentIndex(), true);
    return 400;
  };
}

}  // namespace SelfTest
