#pragma once
// The text and paragraph editing steps: a line of the first page retyped
// through the document and a new line added, the paragraph editor opened
// by a click into a paragraph of page index 7, typed into and committed,
// and the page's text read back; then the paragraph audit, which rewrites
// the paragraphs and lines of a document of its own with their own text
// and reports every one that did not come back the same in the same place.

class Runner;

namespace SelfTest {

struct SharedRecords;

// The line edit and the paragraph editor in the window: 8 steps. They use
// the current document; without one each fails its first check and goes on.
void appendTextEditing(Runner& run, SharedRecords& records);
// The paragraph audit of the file KESTREL_TEST_EDIT_PDF names (paragraph_audit.h):
// 1 step, which logs a skip when the variable is empty.
void appendParagraphAudit(Runner& run, SharedRecords& records);

}  // namespace SelfTest
