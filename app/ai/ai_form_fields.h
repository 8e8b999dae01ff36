#pragma once
// The document's form fields as the assistant is told them, so that it can
// propose what to fill in.

#include <QString>
#include <QVariantList>

// The heading and one line per field that can be filled (read-only fields,
// buttons and signatures left out), the lines cut to their first 8000
// characters; empty when no field is listed. `fields` as
// PdfDocument::formFields gives them; with `mask` the values are masked.
QString aiFormFieldPart(const QVariantList& fields, bool mask);
