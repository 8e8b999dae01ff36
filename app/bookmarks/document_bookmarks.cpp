// The bookmarks family's birth with its document and its worker's end; its
// members live in bookmarks_edits.cpp and bookmarks_headings.cpp.

#include "document_bookmarks.h"

#include <QThreadPool>

DocumentBookmarks::DocumentBookmarks(PdfDocument* document) : QObject(document), m_document(document) {
  m_bookmarkPool = new QThreadPool(this);
  m_bookmarkPool->setMaxThreadCount(1);
}

void DocumentBookmarks::shutdown() {
  m_bookmarkStop = true;
  m_bookmarkPool->waitForDone();
}
