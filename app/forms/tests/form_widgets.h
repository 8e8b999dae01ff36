#pragma once
// Widgets of the small test forms found by their field's name.

#include "document/tests/form_fixture.h"
#include "forms/document_forms.h"

// The first widget of the page whose field has the full name; id -1 when
// none. Any document with the forms family.
template <class Document>
DocumentForms::Widget widgetNamed(Document& doc, int page, const QString& name) {
  for (const DocumentForms::Widget& widget : doc.forms()->widgets(page))
    if (fieldName(doc, page, widget.id) == name)
      return widget;
  return {};
}
