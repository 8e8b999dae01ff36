#pragma once
// The self-test's close of a busy document: a search over every page and a
// text export run on a freshly opened 2,000-page copy when it is closed;
// the close returns at once and the document goes, its export cancelled.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The close while busy and the wait for the document's deletion: 2 steps.
void appendBusyCloseSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
