#pragma once
// Text recognition on a picture the run draws itself (four lines, Hangul,
// digits and Latin, one bold): the area's text read by the engine's
// recogniser, then the picture's words analysed and rewritten, plain and
// styled, moved, removed and undone, and last the picture exported as a
// searchable PDF in the background, whose text layer the next step reads
// once the job ended (bounded).

#include <QString>

#include "runner.h"

class EditorDocument;

namespace SelfTest {

struct SharedRecords;

// The picture text step, the searchable PDF's check, the tool wait: 3
// steps. The picture document stays in run.ocrDocument to the run's end.
void appendRecognitionSteps(Runner& run, SharedRecords& records);

// The analysis and rewrites of the picture's words on doc, a PDF made
// from the test picture: their checks, and the page pictures 36, 37a, 37
// and 37b in outDir.
void checkPictureTextEdits(Runner& run, EditorDocument& doc);

}  // namespace SelfTest
