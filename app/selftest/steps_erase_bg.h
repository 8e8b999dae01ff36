#pragma once
// The eraser's fill "auto" on six backgrounds under signature lines, each
// with a seal printed over its "(인)", on a blank document of its own.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The blank document, the backgrounds with their seals, the six erases:
// 3 steps.
void appendEraseBackgroundSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
