#pragma once
// The interface language switched while the program runs: English,
// Japanese, simplified Chinese and back to Korean, each checked on the
// mode bar's "view" label both through the translator and on screen, with
// a screenshot per language. The stored "language" setting is put back and
// the picture "photo-text.png" opened for the next group.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// 6 steps.
void appendLanguageSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
