#pragma once
// Opening a PKCS#12 (PFX) file in memory: the certificate with its private
// key and the certificates that came with it. The password's bytes are
// wiped once OpenSSL has used them.

#include <QByteArray>
#include <QString>

#include "signing/openssl_handles.h"

struct Pkcs12Contents {
  X509Ptr certificate;
  EvpPkeyPtr key;
  // The other certificates of the file (the chain towards a root), maybe
  // empty.
  X509StackPtr chain;
};

enum class Pkcs12Failure {
  None,
  // The password does not open it, or it is no PKCS#12.
  WrongPasswordOrDamaged,
  // It opens but holds no certificate with the private key that matches it.
  NoSigningCertificate,
};

Pkcs12Failure openPkcs12(const QByteArray& der, const QString& password, Pkcs12Contents& out);
// Whether PKCS#12 bytes that the password opens hold a private key anyone
// could read: under the empty password, or in a bag without encryption.
bool holdsKeyInTheClear(const QByteArray& der, const QString& password);

// The messages users see, translated.
QString unreadablePfxMessage();
QString unprotectedPfxMessage();
QString pkcs12FailureMessage(Pkcs12Failure failure);
