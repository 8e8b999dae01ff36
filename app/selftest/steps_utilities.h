#pragma once
// The self-test's steps on the document's small features, end to end on
// the current document with every edit undone again and the files left in
// the output folder for other programs to read: the document utilities
// (open errors, form refusals, favourites, overprint, duplicating and
// halving pages, the area capture, images made into a PDF), find and
// replace with links, blank and reversed pages, the comment export, the
// 4-up copy and the replace dialog with automatic scrolling, and personal
// data, seals and the conversions, ending with a slide export the tool
// wait holds the run for.

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// The document utilities and the check of the images-to-PDF job they
// start (waited for while the tools are busy, at most 30 s): 2 steps.
void appendDocumentUtilities(Runner& run, SharedRecords& records);
// Find and replace, links, blank and reversed pages, the comment export
// and the 4-up copy; the replace dialog opened, photographed and closed;
// automatic scrolling started and its distance checked: 4 steps.
void appendReplaceAndScroll(Runner& run, SharedRecords& records);
// Personal data, the tally seal and the seal on every page, grey, automatic
// bookmarks, tables, booklet and A4 copies, scan clean-up, sanitising, QR,
// layers and the chosen edit font; the slide export started and waited for:
// 2 steps.
void appendPersonalData(Runner& run, SharedRecords& records);

}  // namespace SelfTest
