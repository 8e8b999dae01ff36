#pragma once
// A document with the signing family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "signatures/document_signing.h"

class SigningDocument : public PdfDocument {
public:
  explicit SigningDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  ~SigningDocument() override { m_family->stop(); }
  DocumentSigning* signing() const { return m_family; }

private:
  DocumentSigning* const m_family = new DocumentSigning(this);
};
