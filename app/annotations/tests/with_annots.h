#pragma once
// A test document with the annotations family beside its own family, for
// the tests of other families that make or read annotations as fixtures.

#include "annotations/document_annotations.h"

template <class Document>
class WithAnnots : public Document {
public:
  DocumentAnnotations* annots() const { return m_annots; }

private:
  DocumentAnnotations* const m_annots = new DocumentAnnotations(this);
};
