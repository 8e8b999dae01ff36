#pragma once
// A document with the stamps family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "stamps/document_stamps.h"

class StampsDocument : public PdfDocument {
public:
  explicit StampsDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentStamps* stamps() const { return m_family; }

private:
  DocumentStamps* const m_family = new DocumentStamps(this);
};
