#pragma once
// Whether a signer's certificate is one this machine trusts for signing.

#include <openssl/x509.h>

// Why a signer is not trusted, by the first fault its chain shows.
enum class TrustDoubt {
  None,           // trusted
  SelfSigned,     // the chain ends in a root nobody trusts
  UnknownIssuer,  // an issuer of the chain is not at hand
  Expired,        // a certificate of the chain is past its NotAfter
  NotForSigning,  // the signer's key usages do not allow signing
  Unverified,     // any other fault, or no certificate to judge
};

struct SignerTrust {
  bool trusted = false;
  // Not trusted, and the chain reaches a root nobody trusts (the signer
  // itself when it is self-signed).
  bool selfSigned = false;
  TrustDoubt doubt = TrustDoubt::Unverified;
};

// Chains signer to OpenSSL's default roots (SSL_CERT_FILE, SSL_CERT_DIR),
// taking intermediates (may be null) from the signature, at the present
// time, without revocation checks; trusted also needs the signer's key
// usages to allow signing.
SignerTrust signerTrust(X509* signer, STACK_OF(X509) * intermediates);
// keyUsage, when present, has digitalSignature or nonRepudiation; extended
// key usage, when present, has emailProtection, documentSigning or any.
bool usableForSigning(X509* certificate);
