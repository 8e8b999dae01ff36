// The forms family's birth with its document; its members live in
// forms_fill.cpp, forms_fields.cpp, forms_detect.cpp and forms_field_props.cpp.

#include "document_forms.h"

DocumentForms::DocumentForms(PdfDocument* document) : QObject(document), m_document(document) {}
