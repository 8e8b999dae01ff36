/*
 * Turns a PFX file or a stored entry into PKCS#12 bytes, opens them with the password, and signs
 * data with the key and certificates found inside. CertSigner::open hands back a signer that
 * passed its checks, or null with a message, and a signing callback then reaches sign through
 * signWithCertificate, which takes the signer as its user pointer. The key and certificates move
 * from the opened contents into the signer, whose destructor releases them.
 */
#include "signing/cert_signer.h"

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <QFile>

#include <climits>
#include <cstring>

#include "signing/certificate_fields.h"
#include "signing/store_folder.h"

namespace {

// The PKCS#12 bytes are wiped as soon as they are opened: they hold the
// key, if only encrypted.
struct WipedBytes {
  QByteArray bytes;
  ~WipedBytes() {
    if (!bytes.isEmpty())
      OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
  }
};

}  // namespace

std::unique_ptr<CertSigner> CertSigner::open(const QString& thumbprint, const QString& pfxPath,
                                             const QString& password, QString& error) {
  error.clear();
  const QString notFound = pkcs12FailureMessage(Pkcs12Failure::NoSigningCertificate);
  // Declared outside both branches, so bytes from either source are wiped on whichever return ends
  // the call.
  WipedBytes pfx;
  QString wanted;
  if (!pfxPath.isEmpty()) {
    QFile file(pfxPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      error = unreadablePfxMessage();
      return nullptr;
    }
    pfx.bytes = file.readAll();
  } else {
    wanted = normalizedThumbprint(thumbprint);
    // A SHA-1 thumbprint is 20 bytes, so 40 hex digits; any other length ends as not found without
    // the folder being opened.
    const std::optional<StoreFolder> folder = wanted.size() == 40 ? StoreFolder::open(false) : std::nullopt;
    std::optional<QByteArray> stored = folder ? folder->read(wanted + QStringLiteral(".p12")) : std::nullopt;
    if (!stored) {
      error = notFound;
      return nullptr;
    }
    pfx.bytes = std::move(*stored);
  }
  Pkcs12Contents contents;
  const Pkcs12Failure failure = openPkcs12(pfx.bytes, password, contents);
  if (failure != Pkcs12Failure::None) {
    error = pkcs12FailureMessage(failure);
    return nullptr;
  }
  // wanted stays empty for a PFX file, so this check is for store entries alone: the file name
  // must match the certificate inside.
  if (!wanted.isEmpty() && certificateThumbprint(contents.certificate.get()) != wanted) {
    error = notFound;
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not call.
  return std::unique_ptr<CertSigner>(new CertSigner(std::move(contents)));
}

CertSigner::~CertSigner() {
  release();
}

QString CertSigner::signerName() const {
  return m_contents.certificate ? displayName(X509_get_subject_name(m_contents.certificate.get())) : QString();
}

void CertSigner::release() {
  m_contents.key.reset();
  m_contents.chain.reset();
  m_contents.certificate.reset();
}

int CertSigner::sign(const uint8_t* data, size_t length, uint8_t* out, size_t cap) const {
  if (!m_contents.certificate || !m_contents.key || (!data && length != 0) || !out || length > INT_MAX)
    return 0;
  // Null data with length 0 is valid and signs empty content, but BIO_new_mem_buf refuses a null
  // pointer, so it gets this byte with length 0.
  static const uint8_t kNothing = 0;
  BioPtr content(BIO_new_mem_buf(data ? data : &kNothing, int(length)));
  constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP;
  // CMS_PARTIAL keeps the structure open, so that the signer can be added with SHA-256 as its
  // digest; CMS_final then digests the content and completes the signature.
  CmsPtr cms(content ? CMS_sign(nullptr, nullptr, m_contents.chain.get(), nullptr, kFlags | CMS_PARTIAL) : nullptr);
  const bool made = cms &&
                    CMS_add1_signer(cms.get(), m_contents.certificate.get(), m_contents.key.get(), EVP_sha256(),
                                    kFlags) != nullptr &&
                    CMS_final(cms.get(), content.get(), nullptr, kFlags) == 1;
  unsigned char* der = nullptr;
  // With der null, i2d allocates the buffer itself, so the size is known before out is touched:
  // 9000 bytes against a cap of 8192 returns 0.
  const int size = made ? i2d_CMS_ContentInfo(cms.get(), &der) : 0;
  // OpenSSL's error queue belongs to the thread; errors left here could be taken for those of a
  // later call.
  ERR_clear_error();
  const bool fits = size > 0 && size_t(size) <= cap;
  if (fits)
    memcpy(out, der, size_t(size));
  OPENSSL_free(der);
  return fits ? size : 0;
}

int signWithCertificate(void* user, const uint8_t* data, size_t len, uint8_t* out, size_t cap) {
  return user ? static_cast<const CertSigner*>(user)->sign(data, len, out, cap) : 0;
}
