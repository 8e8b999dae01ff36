#pragma once
// What the document-utility steps share: paths in the output folder, a
// file opened for checking as a document of its own, the history position
// a step returns to, and the coloured samples of a rendering.

#include <QImage>
#include <QString>
#include <memory>

class EditorDocument;
class PdfDocument;
class Runner;

namespace SelfTest {

QString outFile(const Runner& run, const QString& name);

// A file opened as a document of the step's own, destroyed with it; null,
// with the reason in *error, when it did not open.
std::unique_ptr<EditorDocument> openForCheck(const QString& path, QString* error);

// Undoes back to the history position `mark` (nothing at or below it), so
// that an edit that made no step, or several, is undone whole and nothing
// older with it.
void undoTo(PdfDocument& document, int mark);

// Undoes what is left above `start` of the document's history, after
// "[FAIL] <step> left N edits" when anything was; nothing at or below it.
void undoBackTo(Runner& run, PdfDocument& document, int start, const QString& step);

// Every third pixel in both directions (x and y = 0, 3, 6, ...) whose
// largest of red, green and blue exceeds its smallest by more than 24.
int colouredSamples(const QImage& image);

// A real number in the shortest form that reads back exactly.
QString shortest(double value);

}  // namespace SelfTest
