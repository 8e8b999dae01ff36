/*
 * Parses PKCS#12 bytes with OpenSSL into owned handles, looks for private keys stored without
 * encryption, and supplies the texts for each outcome. Both parsing functions empty OpenSSL's
 * error queue before they return a parse result. The two are independent: the key check parses the
 * bytes again and needs no opened contents.
 */
#include "signing/pkcs12_contents.h"

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <QObject>

#include <climits>

Pkcs12Failure openPkcs12(const QByteArray& der, const QString& password, Pkcs12Contents& out) {
  out = {};
  if (der.isEmpty() || der.size() > INT_MAX)
    return Pkcs12Failure::WrongPasswordOrDamaged;
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
  Pkcs12Ptr pkcs12(d2i_PKCS12(nullptr, &cursor, long(der.size())));
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  QByteArray secret = password.toUtf8();
  const bool parsed = pkcs12 && PKCS12_parse(pkcs12.get(), secret.constData(), &key, &certificate, &chain) == 1;
  OPENSSL_cleanse(secret.data(), size_t(secret.size()));
  // The handles take over before the result is looked at, so whatever PKCS12_parse made is freed
  // on each path below.
  out.key.reset(key);
  out.certificate.reset(certificate);
  out.chain.reset(chain);
  // A failed parse leaves its reasons queued; they must not surface in a
  // later, unrelated OpenSSL call of the engine.
  ERR_clear_error();
  if (!parsed) {
    out = {};
    return Pkcs12Failure::WrongPasswordOrDamaged;
  }
  // PKCS12_parse also succeeds on a file that lacks a key or a certificate, so success alone does
  // not mean that signing is possible.
  if (!out.key || !out.certificate || X509_check_private_key(out.certificate.get(), out.key.get()) != 1) {
    ERR_clear_error();
    out = {};
    return Pkcs12Failure::NoSigningCertificate;
  }
  // The parse may leave the chain null when the file has no further certificates; an empty stack
  // lets callers use it without a null check.
  if (!out.chain)
    out.chain.reset(sk_X509_new_null());
  return out.chain ? Pkcs12Failure::None : Pkcs12Failure::NoSigningCertificate;
}

// Looks at the bag types without decrypting anything: a keyBag holds a bare key, while an
// encrypted one has another type. Bytes that cannot be unpacked into safes count as clear, so that
// doubt gives true.
bool holdsKeyInTheClear(const QByteArray& der, const QString& password) {
  if (password.isEmpty())
    return true;
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
  const Pkcs12Ptr pkcs12(der.size() <= INT_MAX ? d2i_PKCS12(nullptr, &cursor, long(der.size())) : nullptr);
  STACK_OF(PKCS7)* safes = pkcs12 ? PKCS12_unpack_authsafes(pkcs12.get()) : nullptr;
  bool clear = !safes;
  for (int i = 0; safes && i < sk_PKCS7_num(safes) && !clear; ++i) {
    PKCS7* safe = sk_PKCS7_value(safes, i);
    // Only the plain data safes are readable without the password.
    if (!PKCS7_type_is_data(safe))
      continue;
    STACK_OF(PKCS12_SAFEBAG)* bags = PKCS12_unpack_p7data(safe);
    for (int j = 0; bags && j < sk_PKCS12_SAFEBAG_num(bags); ++j)
      clear = clear || PKCS12_SAFEBAG_get_nid(sk_PKCS12_SAFEBAG_value(bags, j)) == NID_keyBag;
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
  }
  sk_PKCS7_pop_free(safes, PKCS7_free);
  ERR_clear_error();
  return clear;
}

QString unprotectedPfxMessage() {
  return QObject::tr("암호로 보호되지 않은 PFX 파일은 저장할 수 없습니다.");
}

QString unreadablePfxMessage() {
  return QObject::tr("PFX 파일을 열 수 없습니다.");
}

QString pkcs12FailureMessage(Pkcs12Failure failure) {
  switch (failure) {
    case Pkcs12Failure::None:
      return {};
    case Pkcs12Failure::WrongPasswordOrDamaged:
      return QObject::tr("PFX 암호가 맞지 않거나 파일이 손상되었습니다.");
    // Leaves the switch for the message below it, which gives the function a result on each path.
    case Pkcs12Failure::NoSigningCertificate:
      break;
  }
  return QObject::tr("서명할 인증서를 찾지 못했습니다.");
}
