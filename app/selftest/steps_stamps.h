#pragma once
// The steps after the comment tools: stamps on the first page (one made in
// code, the sign toolbar's two text stamps placed by clicks and resized by
// their corners), the boxed stamps' contact sheet, and the placed stamps
// removed again. They leave the window in "sign" with the tool "select".

class Runner;

namespace SelfTest {

struct SharedRecords;

// 12 steps.
void appendStampSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
