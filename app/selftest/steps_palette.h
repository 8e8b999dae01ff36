#pragma once
// The command palette driven as a user drives it: opened with a query,
// then Enter or a click on the first row, and the view's zoom mode or page
// checked afterwards; last, the palette's ranking of Hangul initials and
// everyday words.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// Fit width by Enter, page 7 by Enter, fit page by a click on the first
// row, then the top hits of "ㅎㅊ", "비번" and "병합": 7 steps (the Return
// and the row click are the short steps). "[FAIL] palette exists" in a
// step that finds no palette; the following steps still run.
void appendPaletteSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
