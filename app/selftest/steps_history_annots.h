#pragma once
// The steps on the first page of the test document after the history
// steps: a whole-page selection copied, six annotations made in code and
// one of them moved and recoloured, a line retyped in the on-page editor,
// and the comment tools driven by the mouse (a highlight dragged over a
// line, a pen stroke, a click selecting the moved square). Each factory
// appends its group's steps; they use the current document and the main
// window, and a step without a document fails its first check and goes on.

class Runner;

namespace SelfTest {

struct SharedRecords;

// The selection copied, the annotations made, their screenshot: 3 steps.
// Notes the moved square's id as "moved square" in records.annotIds.
void appendSelectionAndAnnotations(Runner& run, SharedRecords& records);
// The line holding "계약" retyped through the editor a click opens: 6 steps.
void appendLineTyping(Runner& run, SharedRecords& records);
// Highlighter, pen and a selecting click, back to "view" and "select": 8 steps.
void appendCommentTools(Runner& run, SharedRecords& records);

}  // namespace SelfTest
