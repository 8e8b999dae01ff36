#pragma once
// Hands memory the program freed back to the system, so that the resident
// size falls once documents are closed.

void releaseFreedMemory();
