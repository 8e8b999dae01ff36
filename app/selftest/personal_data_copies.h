#pragma once
// The conversion part of the personal-data step: tables, booklet and A4
// copies, scan clean-up of images.pdf, a sanitised copy of compressed.pdf,
// the QR code, the layer list and a line rewritten in a chosen edit font.
// Each writes its report line; the current document's edits are undone.

class EditorDocument;
class Runner;

namespace SelfTest {

void checkConversions(Runner& run, EditorDocument& document);

}  // namespace SelfTest
