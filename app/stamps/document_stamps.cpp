// The stamps family's birth with its document; its members live in
// stamps_numbers_watermark.cpp, stamps_seal_all.cpp, stamps_header_footer.cpp
// and stamps_grayscale.cpp.

#include "document_stamps.h"

DocumentStamps::DocumentStamps(PdfDocument* document) : QObject(document), m_document(document) {}
