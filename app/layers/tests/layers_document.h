#pragma once
// A document with the layers family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "layers/document_layers.h"

class LayersDocument : public PdfDocument {
public:
  explicit LayersDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentLayers* layers() const { return m_family; }

private:
  DocumentLayers* const m_family = new DocumentLayers(this);
};
