#include "signing/signature_check.h"

#include <openssl/err.h>

#include <algorithm>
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

bool verifies(CMS_ContentInfo* cms, BIO* content) {
  // The signer's chain is judged apart (trusted); here only the signature.
  return content && CMS_verify(cms, nullptr, nullptr, content, nullptr,
                               CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
}

int readFromReader(BIO* bio, char* into, size_t max, size_t* got) {
  const auto* read = static_cast<const SignedBytesReader*>(BIO_get_data(bio));
  const qint64 n = max > 0 ? (*read)(into, qint64(std::min<size_t>(max, INT_MAX))) : 0;
  if (n <= 0) {
    *got = 0;
    return 0;
  }
  *got = size_t(n);
  return 1;
}

long readerControl(BIO*, int command, long, void*) {
  // The digest filters flush their source when they are done with it.
  return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int readerCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

// A source BIO over a SignedBytesReader (its data pointer). A reader's
// failure reads as an early end: the digest then differs and the
// signature does not verify.
const BIO_METHOD* readerMethod() {
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "signed bytes");
    if (made && (BIO_meth_set_read_ex(made, readFromReader) != 1 || BIO_meth_set_ctrl(made, readerControl) != 1 ||
                 BIO_meth_set_create(made, readerCreate) != 1)) {
      BIO_meth_free(made);
      made = nullptr;
    }
    return made;
  }();
  return method;
}

SignatureCheck checkSignature(const QByteArray& contents, BIO* signedContent);

}  // namespace

SignatureCheck checkSignatureContents(const QByteArray& contents, const QByteArray& signedBytes) {
  if (signedBytes.size() > INT_MAX)
    return checkSignature(contents, nullptr);
  static const char kNothing = 0;
  BioPtr content(BIO_new_mem_buf(signedBytes.isEmpty() ? &kNothing : signedBytes.constData(), int(signedBytes.size())));
  return checkSignature(contents, content.get());
}

SignatureCheck checkSignatureContents(const QByteArray& contents, const SignedBytesReader& read) {
  bool failed = false;
  // A failure is remembered apart: the digest of what came before it must
  // not pass for the digest of all of it.
  const SignedBytesReader guarded = [&](char* into, qint64 max) {
    const qint64 n = failed ? -1 : read(into, max);
    failed = failed || n < 0;
    return n;
  };
  const BIO_METHOD* method = readerMethod();
  BioPtr content(method ? BIO_new(method) : nullptr);
  if (content)
    BIO_set_data(content.get(), const_cast<SignedBytesReader*>(&guarded));
  const SignatureCheck check = checkSignature(contents, content.get());
  // Bytes that could not all be read are no signed document: nothing of it
  // is vouched for, its signer neither.
  return failed ? SignatureCheck{} : check;
}

namespace {

SignatureCheck checkSignature(const QByteArray& contents, BIO* signedContent) {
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
  check.valid = verifies(cms.get(), signedContent);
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
  check.doubts = trust.doubts;
  return check;
}

}  // namespace
