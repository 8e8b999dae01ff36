#pragma once
// A document with the text editing family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "textedit/document_text.h"

class TextEditsDocument : public PdfDocument {
public:
  explicit TextEditsDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentText* textEdits() const { return m_family; }

private:
  DocumentText* const m_family = new DocumentText(this);
};
