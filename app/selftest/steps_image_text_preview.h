#pragma once
// The picture page after the language steps: its hint and the About dialog
// photographed, the picture made an editable PDF (saved as
// OUT/photo-text.pdf), a line of its words read in the background and
// opened in the image-text dialog, whose live overlay is checked while the
// document stays unchanged (a bigger size, weights 100, 0 and 55 drawn by
// strokes in the ink or the paper colour), then the edit applied: the tool
// stays on and the page is still a picture, now with text.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// How long the analysis of the picture's words may run.
inline constexpr int kImageAnalysisWaitMs = 60000;
// How long the save of the converted picture may take.
inline constexpr int kPictureSaveWaitMs = 30000;

// 9 steps. They work on the current document, which should be a picture;
// the tool is "select" afterwards.
void appendAboutAndImageTextSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
