/*
 * Reads names, the thumbprint and the end date out of X.509 structures as Qt values, and reduces
 * typed thumbprints to the form certificateThumbprint produces. Null input or a failed OpenSSL
 * call gives an empty string or an invalid date rather than an error.
 */
#include "signing/certificate_fields.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <ctime>

#include "signing/openssl_handles.h"

namespace {

QString entryText(const X509_NAME* name, int nid) {
  // Starting from -1 searches from the first entry, so a name with several entries of this kind
  // yields its first.
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0)
    return {};
  const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
  unsigned char* utf8 = nullptr;
  // The converted text is allocated by OpenSSL and must be freed here; a negative length means
  // that nothing was allocated.
  const int length = ASN1_STRING_to_UTF8(&utf8, data);
  if (length < 0)
    return {};
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
  OPENSSL_free(utf8);
  return text;
}

QString oneLine(const X509_NAME* name) {
  // openssl's one-line form, with UTF-8 left as it is.
  constexpr unsigned long kFlags = (XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) | ASN1_STRFLGS_UTF8_CONVERT;
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || X509_NAME_print_ex(out.get(), name, 0, kFlags) < 0)
    return {};
  char* data = nullptr;
  const long length = BIO_get_mem_data(out.get(), &data);
  return QString::fromUtf8(data, qsizetype(length));
}

}  // namespace

QString displayName(const X509_NAME* name) {
  if (!name)
    return {};
  const QString common = entryText(name, NID_commonName);
  return common.isEmpty() ? oneLine(name) : common;
}

QString organizationName(const X509_NAME* name) {
  return name ? entryText(name, NID_organizationName) : QString();
}

QString certificateThumbprint(const X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!certificate || X509_digest(certificate, EVP_sha1(), digest, &length) != 1)
    return {};
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QDateTime certificateNotAfter(const X509* certificate) {
  const ASN1_TIME* time = certificate ? X509_get0_notAfter(certificate) : nullptr;
  std::tm parts{};
  // The null check must come first: ASN1_TIME_to_tm takes a null time to mean the current time,
  // which would pass for a real end date.
  if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
    return {};
  // std::tm counts years from 1900 and months from 0, so tm_year 130 with tm_mon 0 is January
  // 2030.
  return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                   QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// Drops separators, spaces and other characters that are not hex digits: "AB:12 cd" becomes
// "ab12cd". The length is not checked, so callers must do that.
QString normalizedThumbprint(const QString& text) {
  QString hex;
  for (QChar c : text) {
    const QChar lower = c.toLower();
    if ((lower >= u'0' && lower <= u'9') || (lower >= u'a' && lower <= u'f'))
      hex.append(lower);
  }
  return hex;
}
