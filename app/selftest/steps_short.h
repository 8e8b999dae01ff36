#pragma once
// The self-test's short steps between the longer groups: screenshots, mode
// and tool switches, keys and clicks that complete a neighbouring step, the
// dialog screenshots (one step a row of a table: an object of the window
// opened by one of its functions, photographed and closed) and the dark
// theme at 200 % zoom with its screenshot. Some are made here for groups
// that place them among their own steps.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// One dialog screenshot: the objectName looked for among the root's
// descendants (hidden ones too), the function invoked on it with the
// argument (none when the argument is invalid), the screenshot's name.
struct DialogShot {
  QString objectName;
  QByteArray function;
  QVariant argument;
  QString screenshot;
};

// The step of one row. It waits (bounded at 30 s) for the object, which a
// deferred loader may still be building: "[FAIL] dialog X exists (timed
// out ...)" when it never comes. It then invokes the function and, 450 ms
// later, takes the screenshot, checks "dialog X opens" (the function ran
// and the object's `opened` holds) and closes the object; 800 ms.
Runner::StepBody dialogShotStep(Runner& run, const DialogShot& row);

// The signature, save-option, watermark, page-number, metadata, settings
// and palette shots: 9 steps.
void appendDialogShots(Runner& run, SharedRecords& records);
// The dark theme, mode "edit" and zoom 2.0, then their check and
// screenshot: 2 steps. The theme stays dark.
void appendDarkZoom(Runner& run, SharedRecords& records);

// ---- short steps other groups place among theirs ----
// Four clicks, one step each, at the window positions of the page-0 points
// (240, 200), (330, 200), (330, 260), (240, 260): an area drawn clockwise
// from its top-left corner with the tool the group chose; 550 ms each.
void appendAreaVertexClicks(Runner& run);
// "UI: typing label '1' in the page box -> page N": the view is on page
// index 2; then the page-labels dialog opened when it is loaded; 700 ms.
Runner::StepBody pageLabelBoxStep(Runner& run);
// The seal-across-pages dialog photographed as 33_seal_dialog and closed;
// 300 ms.
Runner::StepBody sealDialogShotStep(Runner& run);
// The signed document photographed as 13_signed, the thumbnails shown;
// 50 ms.
Runner::StepBody signedShotStep(Runner& run);
// The comparison photographed as 14_compare and cleared, the current tab
// closed without asking, the thumbnails shown; 500 ms.
Runner::StepBody compareShotStep(Runner& run);
// Return pressed in the open command palette; 900 ms.
Runner::StepBody paletteReturnStep(Runner& run);
// A click on the palette's first row (82 px below the top of its content,
// half its width across); "[FAIL] palette: content item" without one;
// 700 ms.
Runner::StepBody paletteRowClickStep(Runner& run);

// ---- the conversion groups' short steps (132, 133, 136) and the tool wait ----

// What the PDF/A export step notes of the document it copies, so that the
// check after the copy can tell that the copy left it as it was.
struct NotedDocument {
  int docId = 0;  // 0: no document was current
  int revision = -1;
  bool modified = false;
};

// How long a tool wait lets a job run; a step made by toolWaitStep needs a
// deadline past it (run.addStep(toolWaitStep(run, ms), kToolWaitDeadlineMs)).
inline constexpr int kToolWaitMs = 120000;
inline constexpr int kToolWaitDeadlineMs = kToolWaitMs + 10000;

// Runs again after pollMs while the tools run a job, "[FAIL] tool job ends
// (timed out ...)" past kToolWaitMs; then 50 ms.
Runner::StepBody toolWaitStep(Runner& run, int pollMs);
// Removes outDir/pdfa.pdf, restarts runTimer, notes the current document
// and starts its PDF/A copy there; 300 ms. Nothing is started without a
// current document (the check after it then fails).
Runner::StepBody pdfaExportStep(Runner& run, std::shared_ptr<NotedDocument> noted);
// Clicks the tools row's "repairButton" ("UI: inspect/repair button in
// tools") and restarts runTimer, which bounds the wait for the report;
// 300 ms.
Runner::StepBody repairButtonStep(Runner& run);

// ---- the short steps of the text and paragraph editing ----
// The paragraph that step typeParagraph types over the one the paragraph
// editor holds: long enough to wrap, and holding the words the check after
// its commit looks for.
extern const QString kTypedParagraph;
// The screenshot after the line edit, "05_text_edit"; 50 ms.
Runner::StepBody textEditShotStep(Runner& run);
// Mode "edit", tool "edittext" and page index 7 shown 150 points down,
// unanimated, for the click into its paragraph; 700 ms.
Runner::StepBody paragraphPageStep(Runner& run);
// The screenshot of the open paragraph editor, "05b_paragraph_editor"; 50 ms.
Runner::StepBody paragraphEditorShotStep(Runner& run);
// Ctrl+A, then kTypedParagraph typed; 200 ms.
Runner::StepBody typeParagraphStep(Runner& run);
// Ctrl+Return, which commits the paragraph editor; 1000 ms.
Runner::StepBody commitParagraphStep(Runner& run);

}  // namespace SelfTest

// ---- short steps among the page operations and the saves ----
namespace SelfTest {

// After the page operations: the screenshot "06_pages_mode", then the
// root's mode "comment"; 600 ms.
Runner::StepBody pagesModeShotStep(Runner& run);
// The screenshot "07_comment_mode"; 50 ms.
Runner::StepBody commentModeShotStep(Runner& run);
// After the save: the current document closed without asking, so that the
// next step opens the saved file anew; 400 ms.
Runner::StepBody closeSavedStep(Runner& run);

}  // namespace SelfTest
