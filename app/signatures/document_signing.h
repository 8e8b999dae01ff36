#pragma once
// The document's signatures: signing it with a certificate, the listing of
// its signature fields with their verdicts, what the page's banner says of
// them, and the certification that may forbid a signature. Made and owned by
// its PdfDocument, which QML reaches as `doc.signing`; it reaches the engine
// only through the document's public members. Failures leave their reason in
// the document's lastError.

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "document/pdf_document.h"

class SignatureVerifier;

class DocumentSigning : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Signing belongs to its document")
  Q_DISABLE_COPY_MOVE(DocumentSigning)
  Q_PROPERTY(int signatureEpoch READ signatureEpoch NOTIFY signaturesChanged)

public:
  explicit DocumentSigning(PdfDocument* document);
  ~DocumentSigning() override;

  // ---- Signing (sign_document.cpp) ----
  // Signs the document with a certificate into outPath: a visible box at
  // rect (page points) on page with "디지털 서명", the signer's name and the
  // date with the reason and location, in a new signature field, written as
  // the document's bytes with one update appended. The certificate (the
  // store's entry of that thumbprint when pfxPath is empty, else the PFX
  // file) is opened before anything is written; unsaved changes go into the
  // signed update, and a document the engine cannot append to is saved
  // first (refused when it already holds signatures). On success the
  // document describes the signed file; on failure lastError says why, and
  // the document and any file that was at outPath stay as they were. The
  // password is wiped before the call returns. Blocks for the whole write:
  // the save thread calls it under a lease (AppController::signDocument).
  // A document certified to allow no change is refused unless
  // breakCertification says the user chose to sign it anyway.
  bool signDocument(int page, const QRectF& rect, const QString& thumbprint, const QString& pfxPath,
                    QString pfxPassword, const QString& reason, const QString& location, const QString& outPath,
                    bool breakCertification = false);
  // The permission of the document's certification: 1 allows no change
  // (a signature breaks it), 2 filling forms and signing, 3 also
  // commenting; 0 when the document is not certified.
  Q_INVOKABLE int certification() const;

  // ---- The listing (document_signing.cpp, signature_verifier.cpp) ----
  // The signature fields that lie on a page, in the engine's order: maps of
  // "page", "name", "signed"; a signed one also "reason", "location",
  // "date" (yyyy-MM-dd, only when readable), "changedAfter", and either
  // "checking" true while its verification runs, or "intact", "trusted",
  // "selfSigned", "doubts" (the names of every reason the certificate is not
  // trusted, empty when it is: doubtNames in signature_summary.h),
  // "trustNote" (those reasons as one note) and, when the signer's
  // certificate is in the signature, "signer" and "org". Answered at once from the last reading
  // (GUI thread); a new reading runs on a worker when the document changed
  // and signaturesChanged follows it. Verdicts are kept by the file's
  // device, inode, size and modification time and the signature's byte
  // range, so an edit verifies nothing again.
  Q_INVOKABLE QVariantList signatures();
  // What the banner over the page says of rows as signatures() hands them
  // out: "state" and "text" (signatureSummary in signature_summary.h).
  Q_INVOKABLE QVariantMap signatureSummary(const QVariantList& rows) const;
  // Moves on with every reading signatures() hands out (its notify).
  int signatureEpoch() const;
  // Signatures verified since the document was made (tests, benchmarks).
  int signatureVerifications() const;
  // Drops the readings not yet begun and ends the one under way: the
  // document calls it first as it goes, since they use its members.
  void stop();

signals:
  void signaturesChanged();

private:
  PdfDocument* const m_document;
  // The listing and its verdicts.
  const std::unique_ptr<SignatureVerifier> m_verifier;
};
