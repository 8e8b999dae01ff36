#pragma once
// The self-test's steps on a turned page, the area capture and its paste,
// the print copy and the extracted page: a highlight on page 2 turned by
// 90° fills its vertical line; a region of page 1 captured to the
// clipboard, seen by another program and pasted back with Ctrl+V at the
// size it was captured at; a copy whose text is outlines, with no text left
// and the same look; page 1 extracted with its comments; the dialogs the
// window builds after start-up. The document is left as it was found.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// 6 steps; the second starts Runner::captureProcess, the fourth reads it.
void appendRotationAndCapture(Runner& run, SharedRecords& records);

}  // namespace SelfTest
