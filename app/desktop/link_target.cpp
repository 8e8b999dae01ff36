#include "link_target.h"

#include <QSet>

namespace desktop {

LinkTarget linkTarget(const QString& text) {
  // Schemes that only start a message or a call; whatever else a document
  // names (files, lookalikes of the web's schemes, program launchers) is
  // not handed to the desktop.
  static const QSet<QString> asked{QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("sms")};
  QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid())
    return {};
  url.setScheme(scheme);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.host().isEmpty() ? LinkTarget{} : LinkTarget{LinkKind::Web, url};
  if (asked.contains(scheme) && !url.path().isEmpty())
    return {LinkKind::Ask, url};
  return {};
}

}  // namespace desktop
