// The text family's birth with its document; its members live in
// text_lines.cpp, text_paragraphs.cpp and text_tools.cpp.

#include "document_text.h"

DocumentText::DocumentText(PdfDocument* document) : QObject(document), m_document(document) {}
