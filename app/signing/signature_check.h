#pragma once
// The verdict on one signature of a document: whether its CMS signature
// verifies over the bytes it covers, who signed, and whether the signer's
// certificate chains to a root this machine trusts (OpenSSL's default
// certificate paths, SSL_CERT_FILE and SSL_CERT_DIR) for signing. Any
// thread; nothing is shared between calls.

#include <QByteArray>
#include <QString>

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
};

// contents: the signature's /Contents bytes, padding allowed; signedBytes:
// the bytes its byte range covers.
SignatureCheck checkSignatureContents(const QByteArray& contents, const QByteArray& signedBytes);
