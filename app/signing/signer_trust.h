#pragma once
// Whether a signer's certificate is one this machine trusts for signing.

#include <openssl/x509.h>

#include <QFlags>

// Why a signer is not trusted: every fault its chain shows, so that an
// expired self-signed certificate is named as both.
enum class TrustDoubt {
  SelfSigned = 0x1,     // the chain ends in a root nobody trusts
  UnknownIssuer = 0x2,  // an issuer of the chain is not at hand
  Expired = 0x4,        // a certificate of the chain is past its NotAfter
  NotForSigning = 0x8,  // the signer's key usages do not allow signing
  Unverified = 0x10,    // any other fault, or no certificate to judge
};
Q_DECLARE_FLAGS(TrustDoubts, TrustDoubt)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrustDoubts)

struct SignerTrust {
  bool trusted = false;
  // Not trusted, and the chain reaches a root nobody trusts (the signer
  // itself when it is self-signed).
  bool selfSigned = false;
  // Empty exactly when trusted.
  TrustDoubts doubts = TrustDoubt::Unverified;
};

// Chains signer to OpenSSL's default roots (SSL_CERT_FILE, SSL_CERT_DIR),
// taking intermediates (may be null) from the signature, at the present
// time, without revocation checks; trusted also needs the signer's key
// usages to allow signing.
SignerTrust signerTrust(X509* signer, STACK_OF(X509) * intermediates);
// keyUsage, when present, has digitalSignature or nonRepudiation; extended
// key usage, when present, has emailProtection, documentSigning or any.
bool usableForSigning(X509* certificate);
