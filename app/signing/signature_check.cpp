#include "signing/signature_check.h"

#include <openssl/err.h>

#include <climits>

#include "signing/certificate_fields.h"
#include "signing/der_element.h"
#include "signing/openssl_handles.h"
#include "signing/signer_trust.h"

namespace {

// The certificate of the first signer among the signature's certificates.
X509* signerCertificate(CMS_ContentInfo* cms, STACK_OF(X509) * certificates) {
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  if (!signers || sk_CMS_SignerInfo_num(signers) < 1)
    return nullptr;
  CMS_SignerInfo* first = sk_CMS_SignerInfo_value(signers, 0);
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    X509* certificate = sk_X509_value(certificates, i);
    if (CMS_SignerInfo_cert_cmp(first, certificate) == 0)
      return certificate;
  }
  return nullptr;
}

bool verifies(CMS_ContentInfo* cms, const QByteArray& signedBytes) {
  if (signedBytes.size() > INT_MAX)
    return false;
  static const char kNothing = 0;
  BioPtr content(BIO_new_mem_buf(signedBytes.isEmpty() ? &kNothing : signedBytes.constData(), int(signedBytes.size())));
  // The signer's chain is judged apart (trusted); here only the signature.
  return content && CMS_verify(cms, nullptr, nullptr, content.get(), nullptr,
                               CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
}

}  // namespace

SignatureCheck checkSignatureContents(const QByteArray& contents, const QByteArray& signedBytes) {
  SignatureCheck check;
  const QByteArray der = derElement(contents);
  if (der.isEmpty() || der.size() > INT_MAX)
    return check;
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
  const auto* end = cursor + der.size();
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &cursor, long(der.size())));
  // Bytes left over mean the header did not tell where the signature ends
  // (contents used whole); what was read is then not known to be it.
  if (!cms || cursor != end) {
    ERR_clear_error();
    return check;
  }
  check.valid = verifies(cms.get(), signedBytes);
  ERR_clear_error();
  const X509StackPtr certificates(CMS_get1_certs(cms.get()));
  X509* signer = signerCertificate(cms.get(), certificates.get());
  ERR_clear_error();
  if (!signer)
    return check;
  check.certificateFound = true;
  check.signer = displayName(X509_get_subject_name(signer));
  check.organization = organizationName(X509_get_subject_name(signer));
  const SignerTrust trust = signerTrust(signer, certificates.get());
  check.trusted = trust.trusted;
  check.selfSigned = trust.selfSigned;
  return check;
}
