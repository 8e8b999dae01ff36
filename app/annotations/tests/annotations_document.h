#pragma once
// A document with the annotations family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "annotations/document_annotations.h"

class AnnotationsDocument : public PdfDocument {
public:
  explicit AnnotationsDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentAnnotations* annots() const { return m_family; }

private:
  DocumentAnnotations* const m_family = new DocumentAnnotations(this);
};
