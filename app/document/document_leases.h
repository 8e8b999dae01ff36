#pragma once
// The process-wide registry through which work on other threads finds an open
// document by its id and holds it while it works, and through which closing a
// document learns whether any work still holds it. Every function may be
// called from any thread.

#include <QStringList>
#include <QtGlobal>

class PdfDocument;

// Makes the document leasable (when it joins the open documents).
void registerDocument(PdfDocument* doc);
// The registered document, one lease more; null once it was removed.
PdfDocument* acquireDocument(int docId);
// Ends one lease taken by acquireDocument.
void releaseDocument(int docId);
// True while a lease holds the document; otherwise forgets its count.
bool documentLeased(int docId);
// No new leases; those held stay valid.
void removeDocument(int docId);
// No new leases, then blocks until none is held. For shutdown only, after
// the event loop ended: the GUI thread must never wait on a lease.
void removeDocumentAndWait(int docId);

// The files the registered documents were opened from (GUI thread: the
// documents' paths change there).
QStringList openDocumentPaths();

// Closing without waiting: removes the document from the registry and
// deletes it from the event loop once no lease holds it, looking again every
// 15 ms until then.
void deleteWhenUnleased(PdfDocument* doc);

// A job's hold on the document it captured when queued. document() is null
// when the document was closed meanwhile; a document that was never
// registered (a tool's own) is used as passed, without a count.
class DocumentLease {
public:
  DocumentLease(PdfDocument* doc, int docId);
  ~DocumentLease();
  Q_DISABLE_COPY_MOVE(DocumentLease)

  PdfDocument* document() const { return m_document; }
  bool held() const { return m_held; }

private:
  int m_docId;
  PdfDocument* m_document = nullptr;
  bool m_held = false;
};
