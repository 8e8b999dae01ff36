#pragma once
// A document with the exports family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "export/document_exports.h"

class ExportsDocument : public PdfDocument {
public:
  explicit ExportsDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentExports* exports() const { return m_family; }

private:
  DocumentExports* const m_family = new DocumentExports(this);
};
