/*
 * Keeps the recent files as a list model, read from the settings at construction; later changes
 * queue a copy of the list to a one-thread pool that writes it back. Asking a row for its picture
 * may start a background render, which writes the picture and then signals the row on the GUI
 * thread. Pinned entries stand before the others, and touch, togglePin and load each restore that
 * order. touch, rememberPosition and entry turn a path into its identity first, while remove,
 * togglePin and refused compare it as given.
 */
#include "recent_files_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <memory>

#include "base/lower_thread_priority.h"
#include "file_identity.h"
#include "recent_file_pictures.h"

namespace {

// A new role needs a case in data and a name in roleNames. Starting above Qt::UserRole keeps these
// clear of Qt's own roles.
enum Role {
  PathRole = Qt::UserRole + 1,
  NameRole,
  FolderRole,
  ThumbRole,
  LastPageRole,
  PagesRole,
  OpenedRole,
  PinnedRole,
  FileSizeRole,
  ProblemRole,
};

const QString kArray = QStringLiteral("recent");

QThreadPool& thumbnailPoolObject() {
  static QThreadPool pool;
  return pool;
}

// As the application object goes, before the statics are destroyed at exit:
// the engine's caches, made after this pool, would go first, under a render
// still running.
void finishThumbnails() {
  // Renders still queued are dropped first, so the wait is only for one already running.
  thumbnailPoolObject().clear();
  thumbnailPoolObject().waitForDone();
}

// Thumbnails of files not open are drawn one at a time, process-wide.
QThreadPool* thumbnailPool() {
  // A static's initializer runs once, so the exit routine is registered a single time however
  // often the pool is asked for.
  static const bool finishedWithTheApplication = (qAddPostRoutine(finishThumbnails), true);
  Q_UNUSED(finishedWithTheApplication);
  return &thumbnailPoolObject();
}

// The working folders of scripted runs: their files are never listed.
bool inScratchFolder(const QString& path) {
  const QString temp = QDir::tempPath();
  for (const char* folder : {"/kestrel_selftest/", "/kestreltest/", "/kestrel_inst/", "/kestrel_perf"})
    if (path.startsWith(temp + QLatin1String(folder)))
      return true;
  return false;
}

void writeEntries(const QList<RecentFilesModel::Entry>& entries) {
  QSettings settings;
  settings.beginWriteArray(kArray, int(entries.size()));
  for (int i = 0; i < entries.size(); ++i) {
    const RecentFilesModel::Entry& e = entries.at(i);
    settings.setArrayIndex(i);
    settings.setValue(QStringLiteral("path"), e.path);
    settings.setValue(QStringLiteral("page"), e.page);
    settings.setValue(QStringLiteral("pages"), e.pages);
    settings.setValue(QStringLiteral("zoom"), e.zoom);
    settings.setValue(QStringLiteral("size"), e.size);
    settings.setValue(QStringLiteral("opened"), e.opened);
    settings.setValue(QStringLiteral("pinned"), e.pinned);
  }
  settings.endArray();
  // The write is pushed to the store before the task ends; waitForSaved relies on this, as it
  // waits only for the tasks.
  settings.sync();
}

}  // namespace

RecentFilesModel::RecentFilesModel(QObject* parent) : QAbstractListModel(parent) {
  // One writer keeps the writes in the order they were queued.
  m_savePool.setMaxThreadCount(1);
  m_savePool.setExpiryTimeout(2000);
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &RecentFilesModel::fileChanged);
  load();
}

RecentFilesModel::~RecentFilesModel() { waitForSaved(); }

void RecentFilesModel::waitForSaved() { m_savePool.waitForDone(); }

int RecentFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> RecentFilesModel::roleNames() const {
  return {{PathRole, "path"},         {NameRole, "name"},     {FolderRole, "folder"},
          {ThumbRole, "thumb"},       {LastPageRole, "lastPage"}, {PagesRole, "pages"},
          {OpenedRole, "opened"},     {PinnedRole, "pinned"}, {FileSizeRole, "fileSize"},
          {ProblemRole, "problem"}};
}

QVariant RecentFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= count())
    return {};
  const Entry& e = m_entries.at(index.row());
  switch (role) {
  case PathRole:
    return e.path;
  case NameRole:
    return QFileInfo(e.path).completeBaseName();
  case FolderRole:
    return QDir::toNativeSeparators(QFileInfo(e.path).absolutePath());
  case ThumbRole: {
    // The version is read from disk at each request. After a save it names a picture that does not
    // exist yet, so the row answers empty and a render of the new version starts.
    const QString version = recentFilePictures::versionOf(e.path);
    if (version.isEmpty())
      return QString();
    const QFileInfo thumb(recentFilePictures::pathOf(e.path, version));
    if (!thumb.exists()) {
      makeThumbnail(e.path, version);
      return QString();
    }
    // The picture's own time in the query changes the URL when the same path is written again, so
    // a view that caches by URL loads it anew.
    return QUrl::fromLocalFile(thumb.filePath()).toString() + QLatin1Char('?') +
           QString::number(thumb.lastModified().toSecsSinceEpoch());
  }
  case LastPageRole:
    return e.page;
  case PagesRole:
    return e.pages;
  case OpenedRole:
    return openedLabel(e.opened, QDateTime::currentDateTime());
  case PinnedRole:
    return e.pinned;
  // The size touch recorded, not one read from disk now.
  case FileSizeRole:
    return QLocale().formattedDataSize(e.size, 1, QLocale::DataSizeTraditionalFormat);
  case ProblemRole:
    return problemOf(e);
  default:
    return {};
  }
}

QString RecentFilesModel::problemOf(const Entry& entry) const {
  const QString version = recentFilePictures::versionOf(entry.path);
  // Tested before the unreadable mark: a missing file's version is empty, and so is the value of a
  // path that has no mark, so the two would compare equal.
  if (version.isEmpty())
    return tr("파일을 찾을 수 없습니다");
  // The mark holds only for the version it was made for. Once the file's size or time changes, the
  // message goes without anyone clearing it.
  if (m_unreadable.value(entry.path) == version)
    return tr("열 수 없는 파일입니다");
  return {};
}

QString RecentFilesModel::openedLabel(const QDateTime& opened, const QDateTime& now) {
  // An invalid time counts as 0 seconds, and a time after now is negative; both get the first
  // label. 7300 seconds give 7300 / 3600 = 2 hours, and from 604800, seven days, the date is
  // shown.
  const qint64 s = opened.isValid() ? opened.secsTo(now) : 0;
  if (s < 60)
    return tr("방금 전");
  if (s < 3600)
    return tr("%n분 전", "", int(s / 60));
  if (s < 86400)
    return tr("%n시간 전", "", int(s / 3600));
  if (s < 604800)
    return tr("%n일 전", "", int(s / 86400));
  return QLocale().toString(opened.date(), QLocale::ShortFormat);
}

int RecentFilesModel::indexOf(const QString& identity) const {
  for (int i = 0; i < m_entries.size(); ++i)
    if (m_entries.at(i).path == identity)
      return i;
  return -1;
}

void RecentFilesModel::touch(const QString& path, int pages, qint64 size) {
  const QString identity = fileIdentity(path);
  if (identity.isEmpty())
    return;
  const int n = indexOf(identity);
  // A file already listed keeps its page, zoom and pin; only the fields set below are renewed.
  Entry record = n >= 0 ? m_entries.at(n) : Entry();
  record.path = identity;
  record.pages = pages;
  record.size = size;
  // Opens within one millisecond (a session reopening its files) still
  // need their order: the pinned files are sorted by it.
  QDateTime now = QDateTime::currentDateTime();
  // This also covers a clock set back: with a last stamp of 12:00:05 and a clock at 12:00:00, the
  // new stamp is 12:00:05.001.
  if (m_lastOpened.isValid() && now <= m_lastOpened)
    now = m_lastOpened.addMSecs(1);
  m_lastOpened = now;
  record.opened = now;

  // A pinned file goes to row 0, another one to the row after the pinned ones. The file itself is
  // left out of the count: with rows 0 and 1 pinned, an unpinned file at row 4 moves to 2.
  int target = 0;
  if (!record.pinned && !m_entries.isEmpty())
    for (int i = 0; i < m_entries.size(); ++i)
      if (i != n && m_entries.at(i).pinned)
        ++target;

  if (n < 0) {
    beginInsertRows(QModelIndex(), target, target);
    m_entries.insert(target, record);
    endInsertRows();
    if (m_entries.size() > kMaxEntries) {
      // One insert makes 41 entries at most, so one removal is enough. The last row is the oldest
      // unpinned file; when forty are pinned it is the entry just inserted, which leaves again at
      // once.
      const int last = int(m_entries.size()) - 1;
      beginRemoveRows(QModelIndex(), last, last);
      const Entry dropped = m_entries.takeLast();
      endRemoveRows();
      forget(dropped.path);
    }
  } else {
    if (target != n) {
      // Qt wants the destination as the row to insert before, counted before the move, while
      // QList::move takes the final row. A move down from 0 to 2 is therefore announced as 3.
      beginMoveRows(QModelIndex(), n, n, QModelIndex(), n < target ? target + 1 : target);
      m_entries.move(n, target);
      endMoveRows();
    }
    m_entries[target] = record;
    emit dataChanged(index(target), index(target));
  }
  // Forty pinned files leave no place for another.
  if (indexOf(identity) >= 0)
    watch(identity);
  save();
  emit countChanged();
}

void RecentFilesModel::rememberPosition(const QString& path, int page, double zoom) {
  const int n = indexOf(fileIdentity(path));
  if (n < 0)
    return;
  m_entries[n].page = page;
  m_entries[n].zoom = zoom;
  save();
}

RecentFilesModel::Entry RecentFilesModel::entry(const QString& path) const {
  const int n = indexOf(fileIdentity(path));
  return n >= 0 ? m_entries.at(n) : Entry();
}

void RecentFilesModel::refused(const QString& path) {
  const int n = indexOf(path);
  if (n < 0)
    return;
  if (!m_entries.at(n).pinned) {
    remove(path);
    return;
  }
  markUnreadable(path, recentFilePictures::versionOf(path));
}

void RecentFilesModel::remove(const QString& path) {
  const int n = indexOf(path);
  if (n < 0)
    return;
  beginRemoveRows(QModelIndex(), n, n);
  m_entries.removeAt(n);
  endRemoveRows();
  forget(path);
  save();
  emit countChanged();
}

void RecentFilesModel::togglePin(const QString& path) {
  // A changed pin can send the row anywhere in the list, so the whole model is reset instead of
  // announcing one move. The number of entries stays the same, so countChanged is not emitted.
  beginResetModel();
  for (Entry& e : m_entries)
    if (e.path == path)
      e.pinned = !e.pinned;
  sortAndTrim();
  endResetModel();
  save();
}

void RecentFilesModel::clear() {
  // Done while the entries are still there, since forget needs their paths.
  for (const Entry& e : std::as_const(m_entries))
    if (!e.pinned)
      forget(e.path);
  beginResetModel();
  m_entries.removeIf([](const Entry& e) { return !e.pinned; });
  endResetModel();
  save();
  emit countChanged();
}

QString RecentFilesModel::thumbnailPath(const QString& path) {
  const QString version = recentFilePictures::versionOf(path);
  return version.isEmpty() ? QString() : recentFilePictures::pathOf(path, version);
}

void RecentFilesModel::storeThumbnail(const QString& path, const QString& version, const QImage& image) {
  // When the file is no longer that version nothing is written, and the row is not signalled
  // either.
  if (recentFilePictures::store(path, version, image))
    thumbnailWritten(path);
}

void RecentFilesModel::thumbnailWritten(const QString& path) {
  const int n = indexOf(fileIdentity(path));
  if (n >= 0)
    emit dataChanged(index(n), index(n), {ThumbRole});
}

void RecentFilesModel::makeThumbnail(const QString& path, const QString& version) const {
  if (m_thumbnailsTried.value(path) == version)
    return;
  // Recorded before the render starts, so requests for the same row while it is queued or running
  // return above instead of starting another.
  m_thumbnailsTried.insert(path, version);
  thumbnailPool()->setMaxThreadCount(1);
  auto* self = const_cast<RecentFilesModel*>(this);
  // A null image cannot say why it is null. This flag, shared by the worker and the callback,
  // tells a file that did not open from a render that failed or was stopped.
  auto refused = std::make_shared<std::atomic<bool>>(false);
  // The worker both draws and writes the PNG, which leaves the GUI thread only the signal. If the
  // file changed meanwhile, store refuses the picture and the null image signals nothing.
  m_thumbnailRenders.start(
      thumbnailPool(),
      [path, version, refused](int32_t* cancel) {
        // Cards are a courtesy: the pages the user reads go first.
        lowerCurrentThreadPriorityOnce();
        bool notOpened = false;
        QImage image = renderFileThumbnail(path, cancel, &notOpened);
        refused->store(notOpened);
        return recentFilePictures::store(path, version, image) ? image : QImage();
      },
      [self, path, version, refused](const QImage& image) {
        if (refused->load())
          self->markUnreadable(path, version);
        else if (!image.isNull())
          self->thumbnailWritten(path);
      });
}

void RecentFilesModel::markUnreadable(const QString& path, const QString& version) {
  m_unreadable.insert(path, version);
  const int n = indexOf(path);
  if (n >= 0)
    emit dataChanged(index(n), index(n), {ProblemRole});
}

void RecentFilesModel::watch(const QString& path) {
  // QFileSystemWatcher cannot take a path that does not exist.
  if (QFileInfo::exists(path))
    m_watcher.addPath(path);
}

void RecentFilesModel::forget(const QString& path) {
  m_watcher.removePath(path);
  recentFilePictures::removeAll(path);
  // Listed again, it is drawn again.
  m_thumbnailsTried.remove(path);
  m_unreadable.remove(path);
}

void RecentFilesModel::fileChanged(const QString& path) {
  // A file replaced by a rename is another file to the watch, and a removed
  // one is no longer watched: watched again once there is a file.
  m_watcher.removePath(path);
  watch(path);
  // Views that show the row then ask data again, which starts the render of the new version or
  // reports the file as missing.
  const int n = indexOf(path);
  if (n >= 0)
    emit dataChanged(index(n), index(n), {ThumbRole, ProblemRole});
}

void RecentFilesModel::load() {
  QSettings settings;
  const int size = settings.beginReadArray(kArray);
  for (int i = 0; i < size; ++i) {
    settings.setArrayIndex(i);
    Entry e;
    e.path = settings.value(QStringLiteral("path")).toString();
    e.page = settings.value(QStringLiteral("page")).toInt();
    e.pages = settings.value(QStringLiteral("pages")).toInt();
    e.zoom = settings.value(QStringLiteral("zoom")).toDouble();
    e.size = settings.value(QStringLiteral("size")).toLongLong();
    e.opened = settings.value(QStringLiteral("opened")).toDateTime();
    e.pinned = settings.value(QStringLiteral("pinned")).toBool();
    // A file that is gone is left out here even when pinned, though its stored entry stays until
    // the next save rewrites the array.
    if (!e.path.isEmpty() && QFileInfo::exists(e.path) && !inScratchFolder(e.path))
      m_entries.append(e);
  }
  settings.endArray();
  // Trimmed before the paths are gathered, so that no file outside the list is watched.
  sortAndTrim();
  QStringList paths;
  for (const Entry& e : std::as_const(m_entries))
    paths.append(e.path);
  if (!paths.isEmpty())
    m_watcher.addPaths(paths);
}

void RecentFilesModel::save() {
  // The worker writes its own copy, so the GUI thread never waits on the
  // store and later changes cannot reach an earlier write.
  const QList<Entry> copy = m_entries;
  m_savePool.start([copy] { writeEntries(copy); });
}

// Emits nothing itself: togglePin calls it inside a model reset, and load runs in the constructor,
// before a view can be attached.
void RecentFilesModel::sortAndTrim() {
  // A pinned file opened last month comes before an unpinned one opened today; within each block
  // the newest is first, and equal times keep their order.
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    if (a.pinned != b.pinned)
      return a.pinned;
    return a.opened > b.opened;
  });
  while (m_entries.size() > kMaxEntries)
    m_entries.removeLast();
}
