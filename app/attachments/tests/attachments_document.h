#pragma once
// A document with the attachments family, made and stopped as the program's
// document makes and stops it, for the tests of the family, which sit below
// the layer that gathers every family.

#include "document/pdf_document.h"
#include "attachments/document_attachments.h"

class AttachmentsDocument : public PdfDocument {
public:
  explicit AttachmentsDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  DocumentAttachments* attachments() const { return m_family; }

private:
  DocumentAttachments* const m_family = new DocumentAttachments(this);
};
