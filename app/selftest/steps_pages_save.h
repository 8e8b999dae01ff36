#pragma once
// The steps after the text edits: the page operations of the document
// model in one go (each checked by what it left in the document), the
// pages and comment modes photographed, the working copy saved, closed and
// reopened with its annotations and edited text, and a compressed and a
// password-protected copy written from it.

class Runner;

namespace SelfTest {

struct SharedRecords;

// Rotate, insert, the front insertion's labels, delete, move with undo and
// redo, watermark, page numbers, a redaction; the pages and comment modes'
// screenshots: 3 steps.
void appendPagesAndCommentMode(Runner& run, SharedRecords& records);
// The save (its annotation count of page 1 noted in records), the close,
// the reopen and the two copies: 4 steps.
void appendSaves(Runner& run, SharedRecords& records);

}  // namespace SelfTest
