#pragma once
// Which links from a document the desktop may open: web addresses at once,
// an address of any other scheme once the user agrees; local files, text
// that is no address and addresses that run a script never.

#include <QString>
#include <QUrl>

namespace desktop {

enum class LinkKind { Web, Ask, Refused };

struct LinkTarget {
  LinkKind kind = LinkKind::Refused;
  // The parsed address with its scheme in lower case; empty when refused.
  QUrl url;
};

LinkTarget linkTarget(const QString& text);

}  // namespace desktop
