#pragma once
// A document with the bookmarks family and its outline, made and stopped as
// the program's document makes and stops it, for the tests of the family,
// which sit below the layer that gathers every family.

#include "document/pdf_document.h"
#include "bookmarks/document_bookmarks.h"
#include "bookmarks/outline_model.h"

class BookmarksDocument : public PdfDocument {
public:
  explicit BookmarksDocument(QObject* parent = nullptr) : PdfDocument(parent) {}
  ~BookmarksDocument() override { m_family->shutdown(); }
  DocumentBookmarks* bookmarks() const { return m_family; }
  OutlineModel* outline() const { return m_family->outline(); }

private:
  DocumentBookmarks* const m_family = new DocumentBookmarks(this);
};
