#pragma once
// Documents signed by the engine's own signing with a PFX file, for the
// tests and harnesses that need signed files of their own.

#include <kxengine.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

#include "signing/cert_signer.h"

// source signed with the PFX file into out, the signature's box at rect on
// the first page; false when it fails, with the signer's complaint in error
// when one is asked for.
inline bool signFile(const QString& source, const QString& pfxPath, const QString& password, const QString& out,
                     const KxRect& rect = KxRect{72, 72, 272, 122}, const char* reason = "Approval",
                     QString* error = nullptr) {
  KxDocument* opened = nullptr;
  if (kx_open(QFile::encodeName(source).constData(), nullptr, &opened) != KX_OK)
    return false;
  const std::unique_ptr<KxDocument, decltype(&kx_close)> doc(opened, &kx_close);
  QString complaint;
  const std::unique_ptr<CertSigner> signer = CertSigner::open({}, pfxPath, password, complaint);
  if (!signer) {
    if (error)
      *error = complaint;
    return false;
  }
  const QByteArray name = signer->signerName().toUtf8();
  return kx_doc_sign(doc.get(), 0, 0, &rect, nullptr, 0, nullptr, name.constData(), reason, "Seoul", nullptr, 16384,
                     signWithCertificate, signer.get(), QFile::encodeName(out).constData()) == KX_OK;
}
