#pragma once
// Large text typed through the real window on a blank document of its own:
// sizes and a font picked while the words are still being typed, the same
// words reopened at 200% zoom, then text boxes at a large size, the box
// hugging new words, and the editor's move handle and resize corner.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The whole group: 37 steps.
void appendTextBigSteps(Runner& run, SharedRecords& records);

// Its first 25 steps: the blank document, the words typed and sized, the
// font, the double click at 200% zoom, the words written at 48 points.
void appendBigTypingSteps(Runner& run);
// Its last 12: the text boxes, the hugging box, the handle, the corner and
// the saved copy "text-big-after.pdf".
void appendBigBoxSteps(Runner& run);

}  // namespace SelfTest
