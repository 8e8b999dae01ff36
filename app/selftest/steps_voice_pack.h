#pragma once
// The self-test's voice pack steps: two small archives made with tar,
// served by a mock server of the run's own, downloaded, verified and
// installed into a folder of the run by a pack of the steps' own; then the
// same with a spoiled digest, which the pack must refuse. Every wait is
// bounded: tar 30 s, an installation 60 s (then cancelled), the pack's
// look at the disk 5 s.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// 3 steps, using Runner::voiceMock, voicePack, voiceSources and
// downloadResult.
void appendVoicePackSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
