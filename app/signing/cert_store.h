#pragma once
// The program's own certificate store: the user's PKCS#12 files kept as
// they were given, each beside its public certificates, in the store folder
// (see store_folder.h). An entry is <thumbprint>.p12 with <thumbprint>.pem.
// No password is kept: a stored certificate signs once its PKCS#12
// password is given again (CertSigner::open). GUI thread or any one thread.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace CertStore {

// Adds the PKCS#12 bytes once the password opens them and they hold a
// certificate with its private key; returns the certificate's thumbprint.
// Empty, with error set and nothing written, otherwise.
QString import(const QByteArray& pfx, const QString& password, QString& error);

}  // namespace CertStore

// The stored certificates, expired ones too, by name: maps of "name",
// "issuer", "validTo" (yyyy-MM-dd, the UTC date of NotAfter), "expired"
// (NotAfter before now) and "thumbprint" (40 lower-case hex digits). Empty
// when the folder is missing or unsafe.
QVariantList listSigningCertificates();
QVariantList listSigningCertificates(const QDateTime& now);
