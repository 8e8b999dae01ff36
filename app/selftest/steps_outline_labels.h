#pragma once
// The outline and the page labels of the current document: bookmarks made
// at the view and moved, refused, undone, redone and styled through the
// back end, one dragged in the outline panel and its style menu opened by a
// right click; the outline folded and unfolded and every bookmark edit
// undone; then page labels set, read back, typed into the status bar's
// page box, undone, redone and removed. Bookmark edits run on a worker and
// undo reads the outline on the pool, so the steps wait for each (at most
// kStageWaitMs) before they read the outline.

#include <QString>
#include <functional>
#include <memory>

#include "runner.h"
#include "staged_step.h"

class OutlineModel;

namespace SelfTest {

struct SharedRecords;

// The bookmark edits, the drag in the panel, the style menu and the
// folding step, which also sets the page labels: 4 steps. The first notes
// records.bookmarkUndoMark and records.bookmarkShapeBefore, the fourth
// undoes back to the mark and compares the outline with the shape.
void appendBookmarkSteps(Runner& run, SharedRecords& records);
// The page box's label and the typed "1", the page-box step placed here,
// the labels undone, redone and removed: 3 steps.
void appendPageLabelSteps(Runner& run, SharedRecords& records);

// The outline folded and unfolded, the bookmark edits undone back to mark
// (at most 100 undos) and the outline compared with shapeBefore; then the
// thumbnails shown and three label ranges set and read back four ways;
// 400 ms.
Runner::StepBody outlineFoldingStep(Runner& run, std::shared_ptr<int> mark, std::shared_ptr<QString> shapeBefore);

// The outline's shape with every bookmark expanded; the model keeps the
// expansion. Empty for a null model.
QString expandedShape(OutlineModel* outline);
// Runs action (undos or redos, which read the outline again on the pool)
// and, when it says it did any, waits until the model's generation moved;
// no wait without a model.
StageWait outlineReread(OutlineModel* outline, const std::function<bool()>& action, const QString& label);

}  // namespace SelfTest
