// The redaction family's birth with its document; its members live in
// redaction_erase.cpp and redaction_erase_fill.cpp.

#include "document_redaction.h"

DocumentRedaction::DocumentRedaction(PdfDocument* document) : QObject(document), m_document(document) {}
