#pragma once
// A changed copy of the current document compared with it: one line of
// page index 5 retyped in the copy, which the comparison must report on
// that page. The comparison runs in the background, so the check waits
// (bounded) for its rows.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The copy and its comparison started, the comparison's check, the
// comparison shot placed here: 3 steps. The copy opens as its own tab,
// which the shot closes again.
void appendCompareSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
