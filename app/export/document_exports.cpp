// The exports family's birth with its document; its members live in
// comment_export.cpp, table_export.cpp and outlined_copy.cpp.

#include "document_exports.h"

DocumentExports::DocumentExports(PdfDocument* document) : QObject(document), m_document(document) {}
