/*
 * Turns a table of numbered step groups into the flat step list of a run and can then cut that
 * list down to one group. Appending walks the table in order, lets each factory add to the run's
 * steps, numbers what was added and records the index range of groups that can run alone. The cut
 * relies on those ranges, so it must come after appending and before anything else moves the
 * steps. Positions come from the table and indexes from the list, and the two can differ.
 */
#include "selftest_groups.h"

#include <algorithm>

#include "runner.h"
#include "steps_ai.h"
#include "steps_busy_close.h"
#include "steps_compare.h"
#include "steps_convert.h"
#include "steps_erase_bg.h"
#include "steps_forms.h"
#include "steps_full_screen.h"
#include "steps_history_annots.h"
#include "steps_image_text_preview.h"
#include "steps_jobs.h"
#include "steps_languages.h"
#include "steps_open_search.h"
#include "steps_outline_labels.h"
#include "steps_pages_save.h"
#include "steps_palette.h"
#include "steps_read_aloud.h"
#include "steps_recognition.h"
#include "steps_recovery.h"
#include "steps_rotation_capture.h"
#include "steps_short.h"
#include "steps_signatures.h"
#include "steps_signing.h"
#include "steps_stamp_swap.h"
#include "steps_stamps.h"
#include "steps_structure.h"
#include "steps_text_big.h"
#include "steps_text_edit.h"
#include "steps_text_style.h"
#include "steps_update_banner.h"
#include "steps_utilities.h"
#include "steps_voice_pack.h"

namespace SelfTest {

namespace {

// In run order. A group's steps go in by naming its factory here; the
// paragraph audit is a group of its own so that it can run alone.
constexpr StepGroup kGroups[] = {
    {1, 8, "opening screenshots", nullptr, appendOpeningSteps},
    {9, 22, "search", nullptr, appendSearchSteps},
    {23, 27, "tabs and history", nullptr, appendTabSteps},
    {28, 30, "selection and annotations", nullptr, appendSelectionAndAnnotations},
    {31, 36, "typing into a text line", nullptr, appendLineTyping},
    {37, 44, "comment tools by mouse", nullptr, appendCommentTools},
    {45, 56, "stamps", nullptr, appendStampSteps},
    {57, 68, "saved signatures, seals and window placement", nullptr, appendSignatureSteps},
    {69, 77, "update banner", nullptr, appendUpdateBannerSteps},
    {78, 82, "About's update status", nullptr, appendAboutUpdateSteps},
    {83, 93, "full screen", nullptr, appendFullScreenSteps},
    {94, 99, "rotation and capture", nullptr, appendRotationAndCapture},
    {100, 107, "read-aloud", nullptr, appendReadAloudSteps},
    {108, 110, "voice pack", nullptr, appendVoicePackSteps},
    {111, 118, "text and paragraph editing", nullptr, appendTextEditing},
    {119, 119, "paragraph audit", "edit-audit", appendParagraphAudit},
    {120, 122, "pages and comment mode", nullptr, appendPagesAndCommentMode},
    {123, 126, "saves", nullptr, appendSaves},
    {127, 131, "recovery", nullptr, appendRecoverySteps},
    {132, 134, "PDF/A", nullptr, appendPdfASteps},
    {135, 138, "damaged file", nullptr, appendDamagedFileSteps},
    {139, 142, "exports and merge", nullptr, appendExportSteps},
    {143, 143, "document structure", nullptr, appendDocumentStructure},
    {144, 157, "comments and measuring", nullptr, appendCommentsAndMeasuring},
    {158, 161, "form design", nullptr, appendFormDesignSteps},
    {162, 165, "bookmarks", nullptr, appendBookmarkSteps},
    {166, 168, "page labels", nullptr, appendPageLabelSteps},
    {169, 170, "document utilities", nullptr, appendDocumentUtilities},
    {171, 174, "find and replace", nullptr, appendReplaceAndScroll},
    {175, 176, "personal data", nullptr, appendPersonalData},
    {177, 179, "text recognition", nullptr, appendRecognitionSteps},
    {180, 185, "conversions and dialogs", nullptr, appendJobSteps},
    {186, 188, "signing", nullptr, appendSigningSteps},
    {189, 191, "comparison", nullptr, appendCompareSteps},
    {192, 198, "command palette", nullptr, appendPaletteSteps},
    {199, 207, "dialog screenshots", nullptr, appendDialogShots},
    {208, 209, "dark zoom", nullptr, appendDarkZoom},
    {210, 211, "new document and side by side", nullptr, appendBlankAndSideBySide},
    {212, 240, "AI service", nullptr, appendAiServiceSteps},
    {241, 246, "AI panel", nullptr, appendAiPanelSteps},
    {247, 251, "AI document actions", nullptr, appendAiActionSteps},
    {252, 257, "interface languages", nullptr, appendLanguageSteps},
    {258, 266, "About and image text", nullptr, appendAboutAndImageTextSteps},
    {267, 268, "busy close", nullptr, appendBusyCloseSteps},
    {269, 289, "stamp swap", "stamp-swap", appendStampSwapSteps},
    {290, 312, "text style", "text-style", appendTextStyleSteps},
    {313, 315, "erase backgrounds", "erase-bg", appendEraseBackgroundSteps},
    {316, 352, "big text", "text-big", appendTextBigSteps},
};

// A group of one is worded in the singular: 119 to 119 gives "step 119", 1 to 8 gives "steps 1–8".
QString positions(const StepGroup& group) {
  return group.first == group.last ? QStringLiteral("step %1").arg(group.first)
                                   : QStringLiteral("steps %1–%2").arg(group.first).arg(group.last);
}

QString describe(const StepGroup& group) {
  // Both texts go in through one arg call, so a "%1" inside a name would not be replaced. The
  // first group reads "steps 1–8 (opening screenshots)".
  return QStringLiteral("%1 (%2)").arg(positions(group), QString::fromUtf8(group.name));
}

}  // namespace

// The span views an array with static lifetime, so pointers to its groups, such as those in
// GroupRange, stay valid for the whole run.
std::span<const StepGroup> stepGroups() { return kGroups; }

QList<GroupRange> appendGroups(Runner& run, SharedRecords& records, std::span<const StepGroup> groups) {
  QList<GroupRange> ranges;
  for (const StepGroup& group : groups) {
    // The index is taken from the list, not from group.first: a placeholder standing for a group
    // of 14 moves every later group 13 places forward.
    const int begin = int(run.steps.size());
    if (group.append) {
      group.append(run, records);
      const int appended = int(run.steps.size()) - begin;
      // A wrong count is reported but stops nothing. Later groups still number from their own
      // first, and surplus steps share the group's last number: four steps in a group 108 to 110
      // become 108, 109, 110, 110.
      if (appended != group.size())
        run.check(false, QStringLiteral("step list: %1 appended %2 steps").arg(describe(group)).arg(appended));
    } else {
      // The text is built now and captured by value, so the step does not depend on the group when
      // it runs. It takes the group's first position.
      const QString line = QStringLiteral("  not built yet: ") + describe(group);
      run.addStep([&run, line] {
        run.log(line);
        return 0;
      });
    }
    // Steps are named by their place in the whole list, also when a cut
    // runs one group alone.
    for (int k = begin; k < run.steps.size(); ++k)
      run.steps[k].position = group.first + std::min(k - begin, group.last - group.first);
    // The range holds a pointer into the caller's span, so those groups must outlive the returned
    // list.
    if (group.onlyKey)
      ranges.append(GroupRange{&group, begin, int(run.steps.size())});
  }
  return ranges;
}

void keepOnly(Runner& run, const QList<GroupRange>& ranges, const QString& only) {
  if (only.isEmpty())
    return;
  for (const GroupRange& range : ranges) {
    // onlyKey is not null here, because appendGroups records a range only for a group that has
    // one.
    if (only != QLatin1String(range.group->onlyKey))
      continue;
    // mid takes a start and a length, hence the subtraction. Each kept step carries its position
    // along, so the paragraph audit run alone is still reported as step 119. The ranges no longer
    // fit the list after this, which is why the function returns at the first match.
    run.steps = run.steps.mid(range.begin, range.end - range.begin);
    run.log(QStringLiteral("  KESTREL_TEST_ONLY=%1: %2 alone").arg(only, describe(*range.group)));
    return;
  }
  run.log(QStringLiteral("  KESTREL_TEST_ONLY=%1 names no group; every step runs").arg(only));
}

}  // namespace SelfTest
