// The pages family's birth with its document; its members live in
// page_edits.cpp, page_insert.cpp and sheet_copies.cpp.

#include "document_pages.h"

DocumentPages::DocumentPages(PdfDocument* document) : QObject(document), m_document(document) {}
