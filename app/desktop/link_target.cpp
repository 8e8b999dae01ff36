#include "link_target.h"

namespace desktop {

LinkTarget linkTarget(const QString& text) {
  QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // No scheme is no address; a one-letter one is a drive ("C:/…").
  if (!url.isValid() || scheme.size() < 2)
    return {};
  url.setScheme(scheme);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.host().isEmpty() ? LinkTarget{} : LinkTarget{LinkKind::Web, url};
  // A local file handed to the desktop is opened by whatever program it
  // names, and a launcher file runs: links into files stay closed. So does
  // an address with nothing after its scheme.
  if (scheme == QLatin1String("file") || (url.path().isEmpty() && url.host().isEmpty()))
    return {};
  return {LinkKind::Ask, url};
}

}  // namespace desktop
