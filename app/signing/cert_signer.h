#pragma once
// A certificate with its private key, opened for one signing: from the
// program's store by thumbprint, or from a PFX file, either with the
// PKCS#12 password. The key lives only as long as the signer.

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "signing/pkcs12_contents.h"

class CertSigner {
 public:
  // With an empty pfxPath, the stored certificate of that thumbprint (any
  // case); otherwise the PFX file at pfxPath. Nothing, with error set to
  // the message to show, when it cannot be opened.
  static std::unique_ptr<CertSigner> open(const QString& thumbprint, const QString& pfxPath, const QString& password,
                                          QString& error);

  Q_DISABLE_COPY_MOVE(CertSigner)
  ~CertSigner();

  // The certificate's common name (its whole subject without one); empty
  // once released.
  QString signerName() const;
  // Frees the key, then the certificates; signing afterwards fails.
  void release();

  // A detached CMS SignedData (SHA-256, the chain included) over data, as
  // DER into out: its length, or 0 when it fails or needs more than cap
  // bytes, out then untouched.
  int sign(const uint8_t* data, size_t length, uint8_t* out, size_t cap) const;

 private:
  explicit CertSigner(Pkcs12Contents contents) : m_contents(std::move(contents)) {}
  Pkcs12Contents m_contents;
};

// The engine's signing callback (KxSignFn); user is the CertSigner.
int signWithCertificate(void* user, const uint8_t* data, size_t len, uint8_t* out, size_t cap);
