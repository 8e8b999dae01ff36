// AppController: favourite pages, the session and reading positions.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app_controller.h"
#include "file_identity.h"
#include "editor/editor_document.h"
#include "recent_files_model.h"
#include "session_paths.h"

namespace {

// Keeps favourite pages, reading positions and the open-tab session across m_settings, m_recent
// and m_pendingJumps. Favourites sit under one settings key as a list of maps, and callers name an
// entry by its index there, so an edit reads the whole list, changes a copy, writes it back and
// emits favoritesChanged. Opening a favourite whose file has no tab leaves its page in
// m_pendingJumps, which lastPosition hands out once in place of the remembered position. The
// session is a list of paths with a current index, replayed through openPath.
const QString kFavorites = QStringLiteral("favorites");
const QString kPath = QStringLiteral("path");
const QString kPage = QStringLiteral("page");
const QString kName = QStringLiteral("name");

// The index must already be in range. Only the name is replaced, so path, page and the added time
// survive a rename.
QVariantList withName(QVariantList list, int index, const QString& name) {
  QVariantMap favorite = list.at(index).toMap();
  favorite.insert(kName, name);
  list[index] = favorite;
  return list;
}

}  // namespace

QObject* AppController::recent() const { return m_recent; }

QVariantList AppController::favorites() const {
  return m_settings.value(kFavorites).toList();
}

int AppController::favoriteIndex(const QString& path, int page) const {
  const QVariantList list = favorites();
  for (int i = 0; i < list.size(); ++i) {
    const QVariantMap favorite = list.at(i).toMap();
    if (favorite.value(kPage).toInt() == page && sameFile(favorite.value(kPath).toString(), path))
      return i;
  }
  return -1;
}

// Rows of the given file come first, ordered by page, then the others in stored order. Each row
// carries its index in the stored list, taken before sorting, because removal, renaming and
// opening expect that one. With A page 7, B page 0 and A page 2 stored, asking for A gives the
// indexes 2, 0, 1.
QVariantList AppController::favoriteRows(const QString& path) const {
  const QVariantList list = favorites();
  QVariantList here;
  QVariantList others;
  for (int i = 0; i < list.size(); ++i) {
    QVariantMap row = list.at(i).toMap();
    const QString stored = row.value(kPath).toString();
    // An empty path makes no row "here", so the list comes back in stored order.
    const bool mine = !path.isEmpty() && sameFile(stored, path);
    row.insert(QStringLiteral("index"), i);
    row.insert(QStringLiteral("here"), mine);
    // Stored paths may carry either separator.
    row.insert(QStringLiteral("fileName"),
               stored.mid(std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\'))) + 1));
    (mine ? here : others).append(row);
  }
  std::stable_sort(here.begin(), here.end(), [](const QVariant& a, const QVariant& b) {
    return a.toMap().value(kPage).toInt() < b.toMap().value(kPage).toInt();
  });
  return here + others;
}

// Returns the entry's index, or -1 when the path is empty or the page negative. A page that is
// already a favourite keeps its place and its added time and only gets the new label.
int AppController::addFavorite(const QString& path, int page, const QString& name) {
  if (path.isEmpty() || page < 0)
    return -1;
  QVariantList list = favorites();
  const int index = favoriteIndex(path, page);
  QString label = name.trimmed();
  // Pages count from 0 but are shown from 1: page 4 is labelled as 5.
  if (label.isEmpty())
    label = QFileInfo(path).completeBaseName() + tr(" · %1쪽").arg(page + 1);
  if (index < 0) {
    // Prepending moves the existing entries up by one, so row indexes fetched earlier are stale
    // until the list is read again.
    list.prepend(QVariantMap{{kPath, QDir::toNativeSeparators(fileIdentity(path))},
                             {kPage, page},
                             {kName, label},
                             {QStringLiteral("added"), QDateTime::currentDateTime().toString(Qt::ISODate)}});
  } else {
    list = withName(list, index, label);
  }
  m_settings.setValue(kFavorites, list);
  emit favoritesChanged();
  return index < 0 ? 0 : index;
}

void AppController::removeFavorite(int index) {
  QVariantList list = favorites();
  if (index < 0 || index >= list.size())
    return;
  list.removeAt(index);
  m_settings.setValue(kFavorites, list);
  emit favoritesChanged();
}

void AppController::renameFavorite(int index, const QString& name) {
  const QVariantList list = favorites();
  const QString label = name.trimmed();
  // A blank name leaves the old one, whereas addFavorite fills in a default label.
  if (index < 0 || index >= list.size() || label.isEmpty())
    return;
  m_settings.setValue(kFavorites, withName(list, index, label));
  emit favoritesChanged();
}

bool AppController::openFavorite(int index) {
  const QVariantList list = favorites();
  if (index < 0 || index >= list.size())
    return false;
  const QVariantMap favorite = list.at(index).toMap();
  const QString path = favorite.value(kPath).toString();
  const int page = favorite.value(kPage).toInt();
  for (int i = 0; i < count(); ++i) {
    if (const EditorDocument* doc = documentAt(i); doc && sameFile(doc->filePath(), path)) {
      setCurrentIndex(i);
      emit jumpRequested(page);
      return true;
    }
  }
  const QString identity = fileIdentity(path);
  // Recorded before openPath, so that the page is already there if lastPosition is called during
  // the open.
  m_pendingJumps.insert(identity, page);
  // A failed open takes its jump back; otherwise a later, ordinary open of the file would land on
  // this page.
  const bool opened = openPath(path);
  if (!opened)
    m_pendingJumps.remove(identity);
  return opened;
}

void AppController::rememberPosition(EditorDocument* doc, int page, double zoom) {
  if (doc)
    m_recent->rememberPosition(doc->filePath(), page, zoom);
}

// Consumes a pending jump: the first call returns the favourite's page with zoom 0.0, the next
// falls back to the entry in m_recent.
QVariantMap AppController::lastPosition(const QString& path) {
  const auto pending = m_pendingJumps.constFind(fileIdentity(path));
  if (pending != m_pendingJumps.cend()) {
    const int page = pending.value();
    m_pendingJumps.erase(pending);
    return {{kPage, page}, {QStringLiteral("zoom"), 0.0}};
  }
  const RecentFilesModel::Entry entry = m_recent->entry(path);
  return {{kPage, entry.page}, {QStringLiteral("zoom"), entry.zoom}};
}

// Gives the same answer as lastPosition but leaves the pending jump in place, so asking does not
// use it up.
QVariantMap AppController::storedPosition(const QString& path) const {
  const auto pending = m_pendingJumps.constFind(fileIdentity(path));
  if (pending != m_pendingJumps.cend())
    return {{kPage, pending.value()}, {QStringLiteral("zoom"), 0.0}};
  const RecentFilesModel::Entry entry = m_recent->entry(path);
  return {{kPage, entry.page}, {QStringLiteral("zoom"), entry.zoom}};
}

void AppController::saveSession() {
  QStringList paths;
  for (int i = 0; i < count(); ++i)
    if (const EditorDocument* doc = documentAt(i))
      paths.append(doc->filePath());
  m_settings.setValue(QStringLiteral("session"), paths);
  m_settings.setValue(QStringLiteral("sessionIndex"), count() > 0 ? currentIndex() : -1);
}

void AppController::restoreLastSession() {
  if (!restoreSession())
    return;
  const QStringList paths = m_settings.value(QStringLiteral("session")).toStringList();
  const int stored = m_settings.value(QStringLiteral("sessionIndex"), 0).toInt();
  for (const QString& path : restorableSessionPaths(paths))
    openPath(path);
  // Fewer tabs may open than were stored, so the index is clamped: a stored 4 with three tabs
  // selects 2, and -1 selects 0.
  if (count() > 0)
    setCurrentIndex(qBound(0, stored, count() - 1));
}
