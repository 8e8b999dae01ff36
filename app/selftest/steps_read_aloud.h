#pragma once
// The self-test's read-aloud steps: page 1 of the current document cut
// into sentences with their boxes (a sentence over a line end one sentence
// with a box per line, a word split by a wrap joined), then read with the
// system voice, silently: sentence by sentence with a mark each, pause,
// one sentence on and back, and on by itself onto page 2; last the natural
// voice when a model is provided (steps_ai_voice.h). Every wait is
// bounded; the group leaves reading stopped with the system voice.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The program's reader, kept in Runner::reader from the first use on.
ReadAloud& readerOf(Runner& run);

// 8 steps, using Runner::reader, sentenceMarks, sentenceIndex and
// runTimer; the first connects the mark counter for the rest of the run.
void appendReadAloudSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
