#pragma once
// A document with the pages family, made and stopped as the program's document
// makes and stops it, for the tests of the family, which sit below the layer
// that gathers every family.

#include "document/pdf_document.h"
#include "pages/document_pages.h"

class PagesDocument : public PdfDocument {
public:
  explicit PagesDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentPages* pages() const { return m_family; }

private:
  DocumentPages* const m_family = new DocumentPages(this);
};
