#pragma once
// Waiting inside a scripted run's step without leaving it: the event loop
// runs nested meanwhile, so rendering, jobs and deletions go on.

namespace SelfTest {

// A pause of ms in a nested event loop.
void pauseMs(int ms);
// Delivers the deferred deletions now.
void flushDeletions();

}  // namespace SelfTest
