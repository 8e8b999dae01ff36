#pragma once
// The form tools on the current document: four fields made on page index 2,
// their properties set and read back, a duplicate on pages 3 and 4, the tab
// order by position and by hand with its numbers on the page, the field
// properties dialog, fields detected on an appended page and made, and
// every one of these edits undone again. Every report text begins "W3-Y".

class Runner;

namespace SelfTest {

struct SharedRecords;

// How many undos the last step calls at most to get back to the undo
// position the first one noted.
inline constexpr int kFormUndoLimit = 1000;

// The fields and their checks, the tab-order overlay, the detection and
// the detected fields with the undo: 4 steps. They keep "formUndo" and
// "detectPage" in records.annotIds.
void appendFormDesignSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
