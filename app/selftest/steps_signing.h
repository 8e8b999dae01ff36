#pragma once
// The current document signed with the test certificate beside the run's
// document and its signature verified, then a note added and saved after
// the signature and the change seen in the signature's verdict. Signing
// runs on the save thread and verdicts on a worker, so both steps wait
// (bounded) for them before they read.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The signing, the signed shot placed here, the edit after signing: 3
// steps. Without test-sign.pfx the first writes "(skip signing: no test
// PFX)" and the third fails naming the file.
void appendSigningSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
