#pragma once
// The main scripted run's step list as groups in run order, each with its
// positions in the full list (1-based) and the factory that appends its
// steps. A group whose steps are not written yet stands in the list as one
// step that says so, so the report shows what the run leaves out; a group
// whose steps are written appends exactly last - first + 1 of them.
// KESTREL_TEST_ONLY names a group to run alone.

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <span>

#include "update_watch.h"

class Runner;

namespace SelfTest {

// What the steps of a group, or of neighbouring groups, hand on to later
// ones. Each record is made once, empty, before any step is appended; a
// step captures the members it uses (shared pointers), never the struct,
// which lives only while the steps are appended.
struct SharedRecords {
  // Hit counts of the searches, by query text (the search steps).
  std::shared_ptr<QHash<QString, int>> searchCounts = std::make_shared<QHash<QString, int>>();
  // Annotation ids by the name a step gave them; a missing name reads as 0
  // (the comment, measuring, rich-text and form steps).
  std::shared_ptr<QHash<QString, int>> annotIds = std::make_shared<QHash<QString, int>>();
  // The document's undo position before the bookmark edits, which the
  // outline folding step undoes back to; -1 until noted.
  std::shared_ptr<int> bookmarkUndoMark = std::make_shared<int>(-1);
  // Page 1's annotations just before the working copy is saved, which the
  // reopened file must hold again; -1 until noted.
  std::shared_ptr<int> annotsBeforeSave = std::make_shared<int>(-1);

  // ---- the form, bookmark and page-label steps (158–168) ----
  // The form steps keep in annotIds "formUndo", the undo position before
  // their first field, and "detectPage", the page they append. Beside the
  // bookmark undo mark: the outline's shape, every bookmark expanded,
  // before the bookmark edits, which the folding step compares after
  // undoing back to the mark; empty until noted.
  std::shared_ptr<QString> bookmarkShapeBefore = std::make_shared<QString>();

  // ---- the update steps (69–82) ----
  // The update checks the banner steps start and the About steps go on with.
  std::shared_ptr<UpdateWatch> updateWatch = std::make_shared<UpdateWatch>();
};

// The user password of the run's protected copy, which the steps that
// open or compare that copy give.
inline constexpr char kCopyPassword[] = "4071";

// Appends one group's steps to the run.
using GroupFactory = void (*)(Runner& run, SharedRecords& records);

struct StepGroup {
  int first = 0;
  int last = 0;
  const char* name = nullptr;
  // The KESTREL_TEST_ONLY value (compared whole, case-sensitively) that
  // runs this group alone; null for none.
  const char* onlyKey = nullptr;
  // Null until the group's steps are written.
  GroupFactory append = nullptr;

  int size() const { return last - first + 1; }
};

// The full list's groups in run order, from position 1 to kFullListSize.
inline constexpr int kFullListSize = 352;
std::span<const StepGroup> stepGroups();

// Where a group that has a KESTREL_TEST_ONLY value lies in the run's list:
// steps [begin, end).
struct GroupRange {
  const StepGroup* group = nullptr;
  int begin = 0;
  int end = 0;
};

// Appends the groups' steps in order; a group not written yet becomes one
// step logging "  not built yet: steps a–b (group)" ("step a" for a group
// of one). A factory that
// appends a number of steps other than its group's size is a failed check.
// Returns where the groups with a KESTREL_TEST_ONLY value lie.
QList<GroupRange> appendGroups(Runner& run, SharedRecords& records, std::span<const StepGroup> groups);

// Keeps only the steps of the group whose value is `only`; a value that
// names no group is logged and every step stays. Nothing for an empty one.
void keepOnly(Runner& run, const QList<GroupRange>& ranges, const QString& only);

}  // namespace SelfTest
