#pragma once
// The paragraph audit: a copy of a document has every paragraph and up to
// 80 single lines rewritten in place with their own text, and each that
// did not come back with the same text in the same place is reported. It
// works on a document object of its own, never the window's.

#include <QRectF>
#include <QString>
#include <QStringList>

#include "textedit/document_text.h"

class Runner;

namespace SelfTest {

// The text without its spaces (U+0020) and line feeds, which a rewrite may
// move between lines; nothing else changes.
QString squeezed(const QString& text);

// What went wrong with one paragraph rewritten with its own text, in this
// order: "not written" (alone: the edit failed or no block is found where
// it was), "lines A -> B", "line N ends 'old' -> 'new'" (the first line whose
// text differs), "text differs at 'old' -> 'new'", "old glyphs left" (the
// text now in the old place is not the rewritten block's), "box ..." (the
// bottom or left edge moved, or the right edge grew, by more than 0.4 line
// pitches). foundInPlace joins the texts of the page's lines now inside
// the old rectangle. Empty when the paragraph came back.
QStringList paragraphProblems(const DocumentText::TextBlock& old, bool written,
                              const DocumentText::TextBlock& rewritten, const QString& foundInPlace);

// Whether a line rewritten with its own text came back in place: written,
// the text now in its old box the same once squeezed, and that text's box
// within 0.4 font sizes of the old box's left, right and bottom.
bool lineInPlace(const PageTextLine& old, bool written, const QString& foundText, const QRectF& foundBox);

// The audit of the file at path, its copy "edit-audit.pdf" in the run's
// folder edited and saved as "edit-audit-after.pdf" there: the problems
// logged, then the checks "line audit: …" and "paragraph audit: …". An
// empty path logs the skip; a file that does not open is one failed check.
void auditParagraphs(Runner& run, const QString& path);

}  // namespace SelfTest
