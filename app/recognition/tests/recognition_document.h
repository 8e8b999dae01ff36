#pragma once
// A document with the recognition family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "recognition/document_recognition.h"

class RecognitionDocument : public PdfDocument {
public:
  explicit RecognitionDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentRecognition* recognition() const { return m_family; }

private:
  DocumentRecognition* const m_family = new DocumentRecognition(this);
};
