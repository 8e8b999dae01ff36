#pragma once
// A document with the forms family, made and stopped as the program's document
// makes and stops it, for the tests of the family, which sit below the layer
// that gathers every family.

#include "document/pdf_document.h"
#include "forms/document_forms.h"

class FormsDocument : public PdfDocument {
public:
  explicit FormsDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentForms* forms() const { return m_family; }

private:
  DocumentForms* const m_family = new DocumentForms(this);
};
