// The image-text family's birth with its document; its members live in
// image_text_analysis.cpp, image_text_edits.cpp and image_text_replace.cpp.

#include "document_image_text.h"

DocumentImageText::DocumentImageText(PdfDocument* document) : QObject(document), m_document(document) {}
