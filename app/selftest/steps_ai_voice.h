#pragma once
// The self-test's natural-voice reading: a pack made in the run's folder
// from the speech library and model that KESTREL_TEST_TTS_SRC names, read
// from page 1's first sentence until the third starts (60 s bound). No
// model can be downloaded here: without the variable the first step writes
// a skip line and the second does nothing.

#include "runner.h"

namespace SelfTest {

// 2 steps, using Runner::reader, aiVoiceReady, firstSoundMs, sentenceMarks
// and runTimer. The first also checks that the stop before it cleared the
// reading mark.
void appendAiVoiceSteps(Runner& run);

}  // namespace SelfTest
