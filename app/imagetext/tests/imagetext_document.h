#pragma once
// A document with the image-text family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "imagetext/document_image_text.h"

class ImageTextDocument : public PdfDocument {
public:
  explicit ImageTextDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentImageText* imageText() const { return m_family; }

private:
  DocumentImageText* const m_family = new DocumentImageText(this);
};
