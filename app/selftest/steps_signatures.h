#pragma once
// The steps after the stamps: saved signatures remembered and deleted on
// hover, the seal and signer names kept in the store, the seal font, a
// sheet of seals in every installed seal font, and the saved window
// placement. They leave the dialog closed and the window in "view".

class Runner;

namespace SelfTest {

struct SharedRecords;

// 12 steps.
void appendSignatureSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
