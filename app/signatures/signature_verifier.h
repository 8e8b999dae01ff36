#pragma once
// The signature listing of one document and the verdicts kept for it. The
// GUI thread asks for rows and gets the last reading at once; a reading
// after the document or its file changed runs on a worker of its own,
// under a lease of the document, and verifies only signatures whose file
// and byte range it has no verdict for yet.

#include <QMutex>
#include <QThreadPool>
#include <QVariantList>

#include <atomic>
#include <memory>

class DocumentSigning;
class PdfDocument;

class SignatureVerifier {
 public:
  // Follows the document's fileChanged from then on and tells signing's
  // signaturesChanged of every reading (GUI thread).
  SignatureVerifier(PdfDocument* document, DocumentSigning* signing);
  ~SignatureVerifier();
  Q_DISABLE_COPY_MOVE(SignatureVerifier)

  // The last reading's rows; starts a reading when the document's revision
  // or file moved since it (GUI thread, never waits for the engine).
  QVariantList rows();
  int epoch() const;
  int verifications() const;
  // Drops readings not yet begun and ends the one under way (before the
  // document it reads goes).
  void stop();

  // Where a document's state stands for the listing: its revision and how
  // often its file was opened, reloaded or saved.
  struct Stamp {
    int revision = -1;
    int file = -1;
    bool operator==(const Stamp&) const = default;
  };
  struct Core;

 private:
  void fileChanged();

  PdfDocument* m_document;
  DocumentSigning* m_signing;
  // Shared with the readings, which may outlive the lease they began with.
  std::shared_ptr<Core> m_core;
  QThreadPool m_pool;
  int m_fileEpoch = 0;
};
