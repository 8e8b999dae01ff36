#pragma once
// A document with the links family, made and stopped as the program's document
// makes and stops it, for the tests of the family, which sit below the layer
// that gathers every family.

#include "document/pdf_document.h"
#include "links/document_links.h"

class LinksDocument : public PdfDocument {
public:
  explicit LinksDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentLinks* links() const { return m_family; }

private:
  DocumentLinks* const m_family = new DocumentLinks(this);
};
