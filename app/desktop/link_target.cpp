#include "link_target.h"

#include <QStringList>

namespace desktop {

namespace {

// Schemes whose addresses are programs: a browser runs them as script.
// data: is among them, as one may hold a page or a picture with script in
// it; a document has no other use for one.
bool runsScript(const QString& scheme) {
  static const QStringList schemes{QStringLiteral("javascript"), QStringLiteral("vbscript"),
                                   QStringLiteral("livescript"), QStringLiteral("jscript"),
                                   QStringLiteral("mocha"), QStringLiteral("data")};
  return schemes.contains(scheme);
}

// Whether the address after its scheme starts with one of a script (as
// "view-source:javascript:…" or "feed:data:…"), however many schemes are
// wrapped around it, as the program of each outer scheme may hand it on.
bool wrapsScript(const QUrl& url) {
  QString rest = url.toString(QUrl::RemoveScheme).trimmed().toLower();
  for (;;) {
    qsizetype end = 0;
    while (end < rest.size() && (rest.at(end).isLetterOrNumber() || QStringLiteral("+-.").contains(rest.at(end))))
      ++end;
    if (end == 0 || end >= rest.size() || rest.at(end) != QLatin1Char(':') || !rest.at(0).isLetter())
      return false;
    if (runsScript(rest.left(end)))
      return true;
    rest = rest.mid(end + 1).trimmed();
  }
}

}  // namespace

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
  // an address with nothing after its scheme, and one that runs a script.
  if (scheme == QLatin1String("file") || (url.path().isEmpty() && url.host().isEmpty()) || runsScript(scheme) ||
      wrapsScript(url))
    return {};
  return {LinkKind::Ask, url};
}

}  // namespace desktop
