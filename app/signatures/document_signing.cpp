// The signing family's birth with its document, and its listing handed on
// to the verifier; signing itself lives in sign_document.cpp.

#include "document_signing.h"

#include "signature_summary.h"
#include "signature_verifier.h"

DocumentSigning::DocumentSigning(PdfDocument* document)
    : QObject(document), m_document(document), m_verifier(std::make_unique<SignatureVerifier>(document, this)) {}

DocumentSigning::~DocumentSigning() = default;

QVariantList DocumentSigning::signatures() { return m_verifier->rows(); }

QVariantMap DocumentSigning::signatureSummary(const QVariantList& rows) const { return ::signatureSummary(rows); }

int DocumentSigning::signatureEpoch() const { return m_verifier->epoch(); }

int DocumentSigning::signatureVerifications() const { return m_verifier->verifications(); }

void DocumentSigning::stop() { m_verifier->stop(); }
