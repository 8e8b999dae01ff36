// The annotations family's birth with its document; its members live in
// annots_queries.cpp, annots_edit.cpp, annots_appearance.cpp,
// annots_review.cpp, annots_replies.cpp, annots_create.cpp,
// annots_measure.cpp, annots_free_text_style.cpp and annots_rich_free_text.cpp.

#include "document_annotations.h"

DocumentAnnotations::DocumentAnnotations(PdfDocument* document) : QObject(document), m_document(document) {}
