// The redaction family's birth with its document; its members live in
// redaction_erase.cpp, redaction_blend_fill.cpp, redaction_erase_fill.cpp and
// redaction_blur.cpp.

#include "document_redaction.h"

DocumentRedaction::DocumentRedaction(PdfDocument* document) : QObject(document), m_document(document) {}
