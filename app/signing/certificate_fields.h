#pragma once
// What the program shows of a certificate: its names, its SHA-1 thumbprint
// and the end of its validity.

#include <openssl/x509.h>

#include <QDateTime>
#include <QString>

// The name's common name; the whole name on one line when it has none.
QString displayName(const X509_NAME* name);
// The name's first organization (O), empty when it has none.
QString organizationName(const X509_NAME* name);
// The SHA-1 hash of the DER certificate as 40 lower-case hex digits.
QString certificateThumbprint(const X509* certificate);
// NotAfter as a UTC instant; invalid when it cannot be read.
QDateTime certificateNotAfter(const X509* certificate);
// Lower case with everything but hex digits dropped, as a thumbprint typed
// with spaces or copied in upper case still names the same certificate.
QString normalizedThumbprint(const QString& text);
