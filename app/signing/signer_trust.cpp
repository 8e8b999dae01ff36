/*
 * Judges a signer's certificate in two steps: OpenSSL verifies its chain while a callback collects
 * the faults as flags, then the certificate's own key usages add theirs. The trusted and
 * selfSigned results are both derived from those flags, so they cannot contradict them. OpenSSL's
 * error queue is emptied along the way, since faults are reported through the flags.
 */
#include "signing/signer_trust.h"

#include <openssl/err.h>
#include <openssl/objects.h>

#include <cstring>

#include "signing/openssl_handles.h"

namespace {

// Compared as dotted text, so the match does not depend on OpenSSL knowing a NID for this usage.
constexpr const char* kDocumentSigning = "1.3.6.1.5.5.7.3.36";

bool signingUsage(const ASN1_OBJECT* usage) {
  const int nid = OBJ_obj2nid(usage);
  if (nid == NID_email_protect || nid == NID_anyExtendedKeyUsage)
    return true;
  char dotted[64] = {};
  return OBJ_obj2txt(dotted, sizeof dotted, usage, 1) > 0 && std::strcmp(dotted, kDocumentSigning) == 0;
}

// Errors without a flag of their own become Unverified; a certificate that is not yet valid is one
// of them.
TrustDoubt doubtOf(int error) {
  switch (error) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return TrustDoubt::SelfSigned;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return TrustDoubt::UnknownIssuer;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return TrustDoubt::Expired;
    case X509_V_ERR_INVALID_PURPOSE:
      return TrustDoubt::NotForSigning;
    default:
      return TrustDoubt::Unverified;
  }
}

// Notes each fault of the chain in the context's doubts and goes on: the
// verification then runs to its end, and one fault does not hide the next.
int noteFault(int ok, X509_STORE_CTX* context) {
  if (!ok)
    *static_cast<TrustDoubts*>(X509_STORE_CTX_get_app_data(context)) |= doubtOf(X509_STORE_CTX_get_error(context));
  return 1;
}

}  // namespace

bool usableForSigning(X509* certificate) {
  const uint32_t flags = X509_get_extension_flags(certificate);
  if ((flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(certificate) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)))
    return false;
  // A missing extension restricts nothing. One that is present but cannot be decoded leaves usages
  // null, and the function ends in false.
  if (X509_get_ext_by_NID(certificate, NID_ext_key_usage, -1) < 0)
    return true;
  const KeyUsagesPtr usages(
      static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(certificate, NID_ext_key_usage, nullptr, nullptr)));
  ERR_clear_error();
  for (int i = 0; usages && i < sk_ASN1_OBJECT_num(usages.get()); ++i) {
    if (signingUsage(sk_ASN1_OBJECT_value(usages.get(), i)))
      return true;
  }
  return false;
}

SignerTrust signerTrust(X509* signer, STACK_OF(X509) * intermediates) {
  SignerTrust verdict;
  X509StorePtr roots(X509_STORE_new());
  // Declared after roots so that it is destroyed first, as the context refers to the store without
  // owning it.
  X509StoreCtxPtr context(X509_STORE_CTX_new());
  // Any setup failure returns the default verdict: not trusted, with Unverified as the doubt.
  if (!signer || !roots || !context || X509_STORE_set_default_paths(roots.get()) != 1 ||
      X509_STORE_CTX_init(context.get(), roots.get(), signer, intermediates) != 1) {
    ERR_clear_error();
    return verdict;
  }
  TrustDoubts doubts;
  // noteFault writes through this pointer, so it must be set before X509_verify_cert runs.
  X509_STORE_CTX_set_app_data(context.get(), &doubts);
  X509_STORE_CTX_set_verify_cb(context.get(), noteFault);
  // Passing with every fault waved through says nothing: only a run that
  // noted none chains to a trusted root.
  if (X509_verify_cert(context.get()) != 1 && doubts == TrustDoubts())
    doubts |= TrustDoubt::Unverified;
  ERR_clear_error();
  if (!usableForSigning(signer))
    doubts |= TrustDoubt::NotForSigning;
  verdict.doubts = doubts;
  // SelfSigned and Expired together give 0x1 | 0x4 = 0x5: trusted is false and selfSigned true.
  verdict.trusted = doubts == TrustDoubts();
  verdict.selfSigned = doubts.testFlag(TrustDoubt::SelfSigned);
  return verdict;
}
