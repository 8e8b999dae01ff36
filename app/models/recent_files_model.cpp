#include "recent_files_model.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#include "file_identity.h"
#include "view/lower_thread_priority.h"

namespace {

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
};

const QString kArray = QStringLiteral("recent");

// Thumbnails of files not open are drawn one at a time, process-wide; the
// pool waits for its last render when the process ends.
QThreadPool* thumbnailPool() {
  static QThreadPool pool;
  return &pool;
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
  settings.sync();
}

}  // namespace

RecentFilesModel::RecentFilesModel(QObject* parent) : QAbstractListModel(parent) {
  // One writer keeps the writes in the order they were queued.
  m_savePool.setMaxThreadCount(1);
  m_savePool.setExpiryTimeout(2000);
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
          {OpenedRole, "opened"},     {PinnedRole, "pinned"}, {FileSizeRole, "fileSize"}};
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
    const QFileInfo thumb(thumbnailPath(e.path));
    if (!thumb.exists()) {
      makeThumbnail(e.path);
      return QString();
    }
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
  case FileSizeRole:
    return QLocale().formattedDataSize(e.size, 1, QLocale::DataSizeTraditionalFormat);
  default:
    return {};
  }
}

QString RecentFilesModel::openedLabel(const QDateTime& opened, const QDateTime& now) {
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
  Entry record = n >= 0 ? m_entries.at(n) : Entry();
  record.path = identity;
  record.pages = pages;
  record.size = size;
  // Opens within one millisecond (a session reopening its files) still
  // need their order: the pinned files are sorted by it.
  QDateTime now = QDateTime::currentDateTime();
  if (m_lastOpened.isValid() && now <= m_lastOpened)
    now = m_lastOpened.addMSecs(1);
  m_lastOpened = now;
  record.opened = now;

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
      const int last = int(m_entries.size()) - 1;
      beginRemoveRows(QModelIndex(), last, last);
      m_entries.removeLast();
      endRemoveRows();
    }
  } else {
    if (target != n) {
      beginMoveRows(QModelIndex(), n, n, QModelIndex(), n < target ? target + 1 : target);
      m_entries.move(n, target);
      endMoveRows();
    }
    m_entries[target] = record;
    emit dataChanged(index(target), index(target));
  }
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

void RecentFilesModel::remove(const QString& path) {
  const int n = indexOf(path);
  if (n < 0)
    return;
  beginRemoveRows(QModelIndex(), n, n);
  m_entries.removeAt(n);
  endRemoveRows();
  save();
  emit countChanged();
}

void RecentFilesModel::togglePin(const QString& path) {
  beginResetModel();
  for (Entry& e : m_entries)
    if (e.path == path)
      e.pinned = !e.pinned;
  sortAndTrim();
  endResetModel();
  save();
}

void RecentFilesModel::clear() {
  beginResetModel();
  m_entries.removeIf([](const Entry& e) { return !e.pinned; });
  endResetModel();
  save();
  emit countChanged();
}

QString RecentFilesModel::thumbnailPath(const QString& path) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbs");
  QDir().mkpath(folder);
  // The exact identity is hashed: a.pdf and A.pdf are two files with two
  // pictures.
  const QByteArray digest =
      QCryptographicHash::hash(fileIdentity(path).toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
  return folder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".png");
}

void RecentFilesModel::storeThumbnail(const QString& path, const QImage& image) {
  if (image.isNull())
    return;
  QSaveFile file(thumbnailPath(path));
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
    return;
  const int n = indexOf(fileIdentity(path));
  if (n >= 0)
    emit dataChanged(index(n), index(n), {ThumbRole});
}

void RecentFilesModel::makeThumbnail(const QString& path) const {
  if (m_thumbnailsTried.contains(path) || !QFileInfo::exists(path))
    return;
  m_thumbnailsTried.insert(path);
  thumbnailPool()->setMaxThreadCount(1);
  auto* self = const_cast<RecentFilesModel*>(this);
  m_thumbnailRenders.start(
      thumbnailPool(),
      [path](int32_t* cancel) {
        // Cards are a courtesy: the pages the user reads go first.
        lowerCurrentThreadPriorityOnce();
        return renderFileThumbnail(path, cancel);
      },
      [self, path](const QImage& image) { self->storeThumbnail(path, image); });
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
    if (!e.path.isEmpty() && QFileInfo::exists(e.path) && !inScratchFolder(e.path))
      m_entries.append(e);
  }
  settings.endArray();
  sortAndTrim();
}

void RecentFilesModel::save() {
  // The worker writes its own copy, so the GUI thread never waits on the
  // store and later changes cannot reach an earlier write.
  const QList<Entry> copy = m_entries;
  m_savePool.start([copy] { writeEntries(copy); });
}

void RecentFilesModel::sortAndTrim() {
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    if (a.pinned != b.pinned)
      return a.pinned;
    return a.opened > b.opened;
  });
  while (m_entries.size() > kMaxEntries)
    m_entries.removeLast();
}
