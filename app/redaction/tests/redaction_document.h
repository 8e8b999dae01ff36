#pragma once
// A document with the redaction family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "redaction/document_redaction.h"

class RedactionDocument : public PdfDocument {
public:
  explicit RedactionDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentRedaction* redaction() const { return m_family; }

private:
  DocumentRedaction* const m_family = new DocumentRedaction(this);
};
