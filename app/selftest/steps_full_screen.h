#pragma once
// The window-state steps of the self-test: full screen from the normal and
// from the maximised window and back to the same geometry, the
// presentation mode, the maximise button held while the pointer leaves it
// and released there; then the installed Hangul seal fonts and the
// one-time hand-over of a crash report. The group leaves the window in the
// normal state at the geometry it found, also after a failed check.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// 11 steps; the first notes Runner::savedGeometry, the third from last
// starts Runner::pressTimer.
void appendFullScreenSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
