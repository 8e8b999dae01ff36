/*
 * Adds certificates to the store folder and lists those in it. An import opens the PKCS#12 bytes
 * to prove the password, then writes them unchanged, together with a PEM copy of the certificates.
 * Listing works from the PEM copies, so it needs no password, and pairs the two files of an entry
 * by their shared thumbprint name. Both sides therefore depend on the same suffixes and on the
 * signing certificate coming first in the PEM.
 */
#include "signing/cert_store.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <QObject>
#include <QVariantMap>

#include <algorithm>
#include <climits>

#include "signing/certificate_fields.h"
#include "signing/pkcs12_contents.h"
#include "signing/store_folder.h"

namespace {

const QString kKeyFileSuffix = QStringLiteral(".p12");
const QString kCertificateFileSuffix = QStringLiteral(".pem");

// Writes the signing certificate before its chain; firstCertificate reads back just the first
// block, so this order decides which certificate an entry shows.
std::optional<QByteArray> pemChain(const Pkcs12Contents& contents) {
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || PEM_write_bio_X509(out.get(), contents.certificate.get()) != 1)
    return std::nullopt;
  // sk_X509_num gives -1 for a null stack, so contents without a chain skip the loop.
  for (int i = 0; i < sk_X509_num(contents.chain.get()); ++i) {
    if (PEM_write_bio_X509(out.get(), sk_X509_value(contents.chain.get(), i)) != 1)
      return std::nullopt;
  }
  char* data = nullptr;
  const long length = BIO_get_mem_data(out.get(), &data);
  // data points into the BIO's own memory, so it is copied here before out frees it.
  return QByteArray(data, qsizetype(length));
}

// Null when the bytes hold no readable certificate, or are too many for the int length that
// BIO_new_mem_buf takes.
X509Ptr firstCertificate(const QByteArray& pem) {
  if (pem.size() > INT_MAX)
    return nullptr;
  BioPtr in(BIO_new_mem_buf(pem.constData(), int(pem.size())));
  X509Ptr certificate(in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
  // A failed PEM read leaves errors on the thread's queue, and a damaged file is merely skipped by
  // the listing.
  ERR_clear_error();
  return certificate;
}

// An unreadable end date gives an empty validTo and counts as expired, since an invalid QDateTime
// has no date to compare.
QVariantMap entry(const X509* certificate, const QDateTime& now) {
  const QDateTime notAfter = certificateNotAfter(certificate);
  return {{QStringLiteral("name"), displayName(X509_get_subject_name(certificate))},
          {QStringLiteral("issuer"), displayName(X509_get_issuer_name(certificate))},
          {QStringLiteral("validTo"), notAfter.date().toString(QStringLiteral("yyyy-MM-dd"))},
          {QStringLiteral("expired"), !notAfter.isValid() || notAfter < now},
          {QStringLiteral("thumbprint"), certificateThumbprint(certificate)}};
}

}  // namespace

QString CertStore::import(const QByteArray& pfx, const QString& password, QString& error) {
  error.clear();
  Pkcs12Contents contents;
  const Pkcs12Failure failure = openPkcs12(pfx, password, contents);
  if (failure != Pkcs12Failure::None) {
    error = pkcs12FailureMessage(failure);
    return {};
  }
  // The file is kept as given, so its key must be encrypted in it.
  if (holdsKeyInTheClear(pfx, password)) {
    error = unprotectedPfxMessage();
    return {};
  }
  // An empty thumbprint, from a failed digest, is caught below before it can become a file name.
  const QString thumbprint = certificateThumbprint(contents.certificate.get());
  const std::optional<QByteArray> pem = pemChain(contents);
  std::optional<StoreFolder> folder = StoreFolder::open(true);
  // The key file goes first: an entry is listed only by its certificates,
  // so it never shows before it can sign.
  if (thumbprint.isEmpty() || !pem || !folder || !folder->write(thumbprint + kKeyFileSuffix, pfx)) {
    error = QObject::tr("인증서를 저장하지 못했습니다.");
    return {};
  }
  if (!folder->write(thumbprint + kCertificateFileSuffix, *pem)) {
    folder->remove(thumbprint + kKeyFileSuffix);
    error = QObject::tr("인증서를 저장하지 못했습니다.");
    return {};
  }
  return thumbprint;
}

QVariantList listSigningCertificates() {
  return listSigningCertificates(QDateTime::currentDateTimeUtc());
}

// Every row is judged against the same now, so entries with equal end dates agree on being
// expired.
QVariantList listSigningCertificates(const QDateTime& now) {
  QVariantList entries;
  const std::optional<StoreFolder> folder = StoreFolder::open(false);
  if (!folder)
    return entries;
  for (const QString& name : folder->fileNames()) {
    if (!name.endsWith(kCertificateFileSuffix))
      continue;
    const QString thumbprint = name.chopped(kCertificateFileSuffix.size());
    // Without its key file an entry could not sign, so it is left out.
    if (!folder->contains(thumbprint + kKeyFileSuffix))
      continue;
    const std::optional<QByteArray> pem = folder->read(name);
    // A missing or damaged PEM gives null and drops this entry alone. The comparison below is
    // case-sensitive and thumbprints are lower-case hex, so a file named in upper case is not
    // listed either.
    const X509Ptr certificate = pem ? firstCertificate(*pem) : nullptr;
    // An entry is opened by its file name, so one whose certificate is not
    // the one it is named for could not sign as listed.
    if (certificate && certificateThumbprint(certificate.get()) == thumbprint)
      entries.append(entry(certificate.get(), now));
  }
  std::sort(entries.begin(), entries.end(), [](const QVariant& a, const QVariant& b) {
    const QVariantMap left = a.toMap();
    const QVariantMap right = b.toMap();
    const int byName = left.value(QStringLiteral("name")).toString().localeAwareCompare(
        right.value(QStringLiteral("name")).toString());
    if (byName != 0)
      return byName < 0;
    // std::sort does not keep equal elements in order, so the thumbprint settles equal names and
    // the list comes out the same each time.
    return left.value(QStringLiteral("thumbprint")).toString() < right.value(QStringLiteral("thumbprint")).toString();
  });
  return entries;
}
