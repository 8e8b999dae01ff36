#pragma once
// Words added while the editing box is open, styled from the properties
// panel, reopened and changed in place; reopened with the select tool,
// dropped with Esc, emptied, an existing line restyled and a text box
// styled, on a blank document of the group's own.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The blank document, the typing and the restyling, and the saved copy
// text-style-after.pdf: 23 steps.
void appendTextStyleSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
