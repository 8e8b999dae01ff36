// The annotation helpers the core and every layer above it share: a page's
// annotation and widget ids, and the author written into new annotations.

#include "annotations.h"

#include <QMutex>
#include <QMutexLocker>

#include <pwd.h>
#include <unistd.h>

#include <vector>

QList<unsigned> pageAnnotIds(KxDocument* document, int page) {
  const int count = kx_page_annot_count(document, page);
  if (count <= 0)
    return {};
  return fetchEngineList<unsigned>(
      count, [&](unsigned* out, int capacity) { return kx_page_annots(document, page, out, capacity); });
}

QList<unsigned> pageWidgetIds(KxDocument* document, int page) {
  QList<unsigned> widgets;
  for (unsigned id : pageAnnotIds(document, page))
    if (kx_annot_type(document, page, int(id)) == KX_ANNOT_WIDGET)
      widgets.append(id);
  return widgets;
}

namespace {

// Set on the GUI thread, read wherever annotations are made.
QMutex authorMutex;
QString authorOverride;

}  // namespace

void setAuthorOverride(const QString& name) {
  const QMutexLocker lock(&authorMutex);
  authorOverride = name;
}

QString authorName() {
  {
    const QMutexLocker lock(&authorMutex);
    if (!authorOverride.isEmpty())
      return authorOverride;
  }
  const QString user = qEnvironmentVariable("USER");
  if (!user.isEmpty())
    return user;
  // The account's entry, read reentrantly: other threads may look up
  // accounts too.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
      *found->pw_name)
    return QString::fromLocal8Bit(found->pw_name);
  return QStringLiteral("Kestrel");
}
