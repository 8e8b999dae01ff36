#pragma once
// The tools' jobs one after another on the current document, each step
// checking what the job before it wrote and starting the next: the slide
// deck, the split by size, the split by bookmarks and the batch job over
// the run's compressed and merged copies; then the privacy and seal
// dialogs photographed. Each wait for a job is bounded.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The deck's check and the split by size started, the two splits' and the
// batch job's checks, the privacy dialog, the seal dialog shot placed
// here: 6 steps.
void appendJobSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
