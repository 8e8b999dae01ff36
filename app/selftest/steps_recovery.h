#pragma once
// The autosave and crash recovery end to end, on a copy of the test
// document of its own ("recovery-test.pdf" in the output folder): the copy
// edited and autosaved, its recovery record checked and passed off as the
// leftovers of a crashed run, the document closed, the record offered by
// the recovery dialog and restored through its button, the restored
// document saved over the copy, the off switch, and the discarding of a
// record. Records this chain fakes take fixed ids (recordIdOf).

#include <QString>

class Runner;

namespace SelfTest {

struct SharedRecords;

// How long the autosave and each save may take.
inline constexpr int kRecoveryWaitMs = 30000;

// The record id a faked record takes: the MD5 of its name, as 32 lower-case
// hexadecimal digits, the form of the ids the recovery manager gives.
QString recordIdOf(const QString& name);

// The test copy opened, edited and autosaved; the record checked and a
// crashed run's record made of it; the rescan, the dialog and its restore;
// the restored document saved, the off switch and a discard: 5 steps.
void appendRecoverySteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
