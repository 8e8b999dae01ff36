#pragma once
// The verdict on one signature of a document: whether its CMS signature
// verifies over the bytes it covers, who signed, and whether the signer's
// certificate chains to a root this machine trusts (OpenSSL's default
// certificate paths, SSL_CERT_FILE and SSL_CERT_DIR) for signing. Any
// thread; nothing is shared between calls.

#include <QByteArray>
#include <QString>

#include <functional>

#include "signing/signer_trust.h"

struct SignatureCheck {
  bool valid = false;
  bool trusted = false;
  // Not trusted, and the chain ends in a root that is not trusted.
  bool selfSigned = false;
  // The signer's certificate is inside the signature; signer and
  // organization are read from it.
  bool certificateFound = false;
  QString signer;
  QString organization;
  // Why the signer is not trusted, each fault found; empty when trusted.
  TrustDoubts doubts = TrustDoubt::Unverified;
};

// contents: the signature's /Contents bytes, padding allowed; signedBytes:
// the bytes its byte range covers.
SignatureCheck checkSignatureContents(const QByteArray& contents, const QByteArray& signedBytes);

// Hands out the covered bytes in order, piece by piece: up to max bytes
// into `into`, 0 once they are all given, -1 when they cannot be read (the
// check is then all false, as for bytes that could not be fetched).
using SignedBytesReader = std::function<qint64(char* into, qint64 max)>;

// As above, the covered bytes pulled from read as the digest needs them, so
// a large file's ranges need not be copied into memory first.
SignatureCheck checkSignatureContents(const QByteArray& contents, const SignedBytesReader& read);
