/*
 * Builds keys, certificates and PKCS#12 files in memory and reads PEM files back, so that tests
 * can pick the exact second a certificate ends. A test takes a key from newEcKey, passes it to
 * makeCertificate and hands both to pkcs12Bytes for a file that can be imported or signed with.
 * Failure shows as a null handle or an empty array, which the caller has to check.
 */
#pragma once
// Certificates with validity periods of the test's choosing, made with
// OpenSSL's X509 calls, as the openssl command of this system sets only a
// number of days from now.

#include <openssl/pem.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include "signing/openssl_handles.h"

inline EvpPkeyPtr newEcKey() {
  return EvpPkeyPtr(EVP_EC_gen("P-256"));
}

// Signed by issuerKey as issuer; self-signed when issuer is null.
inline X509Ptr makeCertificate(const QString& commonName, const QDateTime& notBefore, const QDateTime& notAfter,
                               EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  X509Ptr certificate(X509_new());
  const QByteArray name = commonName.toUtf8();
  // This points into the certificate, so entries added to it change the certificate directly and
  // it must not be freed.
  X509_NAME* subject = X509_get_subject_name(certificate.get());
  // The calls run in order and the first failure ends the chain with null. The serial number is
  // the low 24 bits of the end time, so certificates ending a minute apart differ in it. Signing
  // comes last because the signature covers the fields set before it.
  if (X509_set_version(certificate.get(), X509_VERSION_3) != 1 ||
      ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), long(notAfter.toSecsSinceEpoch() & 0xffffff)) != 1 ||
      X509_NAME_add_entry_by_NID(subject, NID_commonName, MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(name.constData()), -1, -1, 0) != 1 ||
      X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : subject) != 1 ||
      !ASN1_TIME_set(X509_getm_notBefore(certificate.get()), time_t(notBefore.toSecsSinceEpoch())) ||
      !ASN1_TIME_set(X509_getm_notAfter(certificate.get()), time_t(notAfter.toSecsSinceEpoch())) ||
      X509_set_pubkey(certificate.get(), key) != 1 ||
      X509_sign(certificate.get(), issuer ? issuerKey : key, EVP_sha256()) <= 0)
    return nullptr;
  return certificate;
}

inline QByteArray pkcs12Bytes(X509* certificate, EVP_PKEY* key, X509* authority, const QString& password) {
  X509StackPtr chain(sk_X509_new_null());
  // The stack gets a reference of its own, leaving the caller's handle valid.
  if (authority && (X509_up_ref(authority) != 1 || sk_X509_push(chain.get(), authority) <= 0))
    return {};
  const QByteArray secret = password.toUtf8();
  // The zeros leave the algorithms and iteration counts to the library's defaults.
  Pkcs12Ptr pkcs12(PKCS12_create(secret.constData(), "test", key, certificate, chain.get(), 0, 0, 0, 0, 0));
  unsigned char* der = nullptr;
  // With der null, i2d_PKCS12 allocates the buffer itself, so the bytes are copied before it is
  // freed. A negative length on failure becomes an empty array.
  const int length = pkcs12 ? i2d_PKCS12(pkcs12.get(), &der) : 0;
  QByteArray bytes(reinterpret_cast<const char*>(der), length > 0 ? length : 0);
  OPENSSL_free(der);
  return bytes;
}

inline X509Ptr readCertificateFile(const QString& path) {
  BioPtr in(BIO_new_file(QFile::encodeName(path).constData(), "r"));
  return X509Ptr(in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
}

inline EvpPkeyPtr readKeyFile(const QString& path) {
  BioPtr in(BIO_new_file(QFile::encodeName(path).constData(), "r"));
  return EvpPkeyPtr(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr);
}
