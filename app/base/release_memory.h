#pragma once
// Hands memory the program freed back to the system, so that the resident
// size falls once documents are closed or the page views have trimmed their
// caches.

// On the calling thread.
void releaseFreedMemory();
// On a pool thread, for callers that must not wait (the GUI and render
// threads). A call made while an earlier one is still queued joins it, so
// views trimming at the same moment give back once.
void releaseFreedMemorySoon();
// How many give-backs releaseFreedMemorySoon has queued in this process.
int freedMemoryReleasesQueued();
