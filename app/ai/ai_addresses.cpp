/*
 * Judges a host by its spelling as loopback or not, and passes a URL with the https scheme or such
 * a host.
 */
#include "ai_addresses.h"

#include <QHostAddress>

bool isLoopbackHost(const QString& host) {
  QString name = host;
  if (name.endsWith(QLatin1Char('.')))
    name.chop(1);
  if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  // QHostAddress reads IPv6 without brackets, so "[::1]" becomes "::1".
  if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
    name = name.mid(1, name.size() - 2);
  QHostAddress address;
  if (!address.setAddress(name))
    return false;
  return address.isLoopback();
}

bool keepsKeyPrivate(const QUrl& url) {
  return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 || isLoopbackHost(url.host());
}
