#pragma once
// The self-test's steps around the assistant: a new blank document in a
// tab of its own beside the others, shown in the side-by-side view.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// "blank.pdf" made in the output folder and opened as one more tab, the
// first tab made current again and the side view opened on another
// document, checked once its pages are drawn (at most 5 s) and
// photographed, then closed: 2 steps.
void appendBlankAndSideBySide(Runner& run, SharedRecords& records);

}  // namespace SelfTest
