#pragma once
// The replacement of a seal on a signature line, on a blank document of its
// own: the old seal and its "(인)" erased and the mark retyped, a new seal
// turned, moved, resized, saved and reopened, a seal on a turned page, the
// eraser over coloured boxes and ruled lines, and the settings' update part.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// 21 steps.
void appendStampSwapSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
