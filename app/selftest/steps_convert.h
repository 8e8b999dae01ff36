#pragma once
// The self-test's steps on the files the program writes for other
// programs and on a damaged file: the PDF/A copy checked by the engine's
// archive rules and against the open document, a copy of the test document
// with a broken cross-reference offset inspected, repaired and resaved, and
// the Word and PNG exports and a merge, each job waited for before the next
// starts.

#include <memory>

#include "runner.h"

namespace SelfTest {

struct NotedDocument;
struct SharedRecords;

// How long a step waits for a tool job it started; its step's deadline lies
// past it.
inline constexpr int kJobWaitMs = 60000;
inline constexpr int kJobStepDeadlineMs = kJobWaitMs + 10000;

// The check of outDir/pdfa.pdf: the engine's archive findings (a file the
// engine cannot read: "check failed: " and its error), the 1.7 header, the
// same pages and first-page text as the current document, the same look
// (under 2 % of a 4-pixel grid differing by more than 60 grey levels), the
// format, and the current document as noted before the copy; 50 ms.
Runner::StepBody pdfaCheckStep(Runner& run, std::shared_ptr<const NotedDocument> noted);

// The PDF/A copy, the wait for it and its check: 3 steps.
void appendPdfASteps(Runner& run, SharedRecords& records);
// The damaged copy opened, inspected through the tools row's button, its
// report and summary checked and the copy saved and reread clean; its tab
// closed again: 4 steps.
void appendDamagedFileSteps(Runner& run, SharedRecords& records);
// The Word export, the PNG export and the merge of work.pdf with the first
// page image, each waited for (bounded at kJobWaitMs) and checked before
// the next starts: 4 steps.
void appendExportSteps(Runner& run, SharedRecords& records);

}  // namespace SelfTest
