/*
 * Lists a folder on a pool thread and serves the rows to the view. A new folder, new patterns or
 * refresh() lead to start(), which cancels the running listing and queues list() on the pool; the
 * result comes back as a queued call to adopt(), which swaps the rows in on the model's own thread
 * and clears the choice. Changes of choice go through setChosen(), which keeps m_selected sorted
 * and without repeats, as data() and the chosen texts rely on.
 */
#include "folder_model.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QThreadPool>
#include <algorithm>
#include <iterator>
#include <atomic>
#include <mutex>

// What a running listing shares with its model: the stop flag, and the
// model while it lives (cleared under the lock by the model's destructor,
// so a listing never posts to a model being deleted).
struct FolderModel::Listing {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  FolderModel* model = nullptr;
};

FolderModel::FolderModel(QObject* parent) : QAbstractListModel(parent) {}

FolderModel::~FolderModel() {
  if (m_listing) {
    // The flag comes before the lock so that the walk ends early; the worker holds the lock just
    // while it posts, so this waits briefly and not for the whole listing.
    m_listing->stop = true;
    std::lock_guard lock(m_listing->mutex);
    m_listing->model = nullptr;
  }
}

int FolderModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FolderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  const Entry& entry = m_entries.at(index.row());
  switch (role) {
  case NameRole:
    return entry.name;
  case PathRole:
    return entry.path;
  case IsFolderRole:
    return entry.isFolder;
  case SizeTextRole: {
    if (entry.isFolder)
      return QString();
    QString text = QLocale().formattedDataSize(entry.size, 1, QLocale::DataSizeTraditionalFormat);
    // As the rest of the program writes it: "KB", like the other units.
    if (text.endsWith(QLatin1String("kB")))
      text[text.size() - 2] = QLatin1Char('K');
    return text;
  }
  case ModifiedTextRole:
    return QLocale().toString(entry.modified, QLocale::ShortFormat);
  case SelectedRole:
    return std::binary_search(m_selected.cbegin(), m_selected.cend(), index.row());
  default:
    return {};
  }
}

QHash<int, QByteArray> FolderModel::roleNames() const {
  return {{NameRole, "name"},         {PathRole, "path"},
          {IsFolderRole, "isFolder"}, {SizeTextRole, "sizeText"},
          {ModifiedTextRole, "modifiedText"}, {SelectedRole, "selected"}};
}

void FolderModel::setFolder(const QString& folder) {
  const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
  if (cleaned == m_folder)
    return;
  m_folder = cleaned;
  emit folderChanged();
  start();
}

void FolderModel::setNameFilters(const QStringList& patterns) {
  const QStringList wanted = patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns;
  if (wanted == m_nameFilters)
    return;
  m_nameFilters = wanted;
  emit nameFiltersChanged();
  start();
}

void FolderModel::refresh() { start(); }

// Runs off the model's thread, so it works on its arguments alone. A stopped walk returns no
// entries with *readable still true; the caller has to look at the stop flag to tell that from an
// empty folder.
QList<FolderModel::Entry> FolderModel::list(const QString& folder, const QStringList& patterns,
                                            const std::atomic<bool>* stop, bool* readable) {
  QList<Entry> entries;
  const QFileInfo info(folder);
  *readable = info.isDir() && info.isReadable() && info.isExecutable();
  if (!*readable)
    return entries;
  const bool everything = patterns.contains(QStringLiteral("*"));
  // Without QDir::Hidden the hidden entries stay out; QDir::System lets in such things as broken
  // links.
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  while (it.hasNext()) {
    if (stop && stop->load())
      return {};
    const QFileInfo file = it.nextFileInfo();
    const bool isFolder = file.isDir();
    // Folders pass whatever the patterns are, so that one can still walk down through them.
    if (!isFolder && !everything && !QDir::match(patterns, file.fileName()))
      continue;
    entries.append({file.fileName(), file.absoluteFilePath(), isFolder, isFolder ? 0 : file.size(),
                    file.lastModified()});
  }
  // The C locale's collation ignores the numeric mode: English's is the
  // plain order with numbers by value.
  QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(entries.begin(), entries.end(), [&collator](const Entry& a, const Entry& b) {
    if (a.isFolder != b.isFolder)
      return a.isFolder;
    const int order = collator.compare(a.name, b.name);
    // Names the collator holds equal, such as "a" and "A", fall back to the plain comparison,
    // which keeps their order the same from one listing to the next.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return entries;
}

void FolderModel::start() {
  if (m_listing) {
    m_listing->stop = true;
    std::lock_guard lock(m_listing->mutex);
    m_listing->model = nullptr;
  }
  // Cancelling cannot recall a call already posted to the event queue; adopt() knows such a call
  // by its older number and drops it.
  const int request = ++m_request;
  if (!m_loading) {
    m_loading = true;
    emit loadingChanged();
  }
  auto listing = std::make_shared<Listing>();
  listing->model = this;
  m_listing = listing;
  // The worker gets copies of the folder and patterns, and its share of the Listing can outlive
  // the model.
  QThreadPool::globalInstance()->start([listing, request, folder = m_folder, patterns = m_nameFilters] {
    bool readable = false;
    QList<Entry> entries = list(folder, patterns, &listing->stop, &readable);
    // Held across the check and the posting, so the destructor cannot finish between the two.
    std::lock_guard lock(listing->mutex);
    if (!listing->model || listing->stop)
      return;
    // Posted while the model lives; one deleted before the call arrives
    // drops it.
    FolderModel* model = listing->model;
    QMetaObject::invokeMethod(
        model, [model, request, entries = std::move(entries), readable]() mutable {
          model->adopt(request, std::move(entries), readable);
        },
        Qt::QueuedConnection);
  });
}

void FolderModel::adopt(int request, QList<Entry> entries, bool readable) {
  if (request != m_request)
    return;
  m_listing.reset();
  const int before = count();
  beginResetModel();
  m_entries = std::move(entries);
  // Row numbers refer to the old entries, so the choice and the anchor cannot outlive them, not
  // even on a refresh of the same folder.
  m_selected.clear();
  m_anchor = -1;
  endResetModel();
  m_loading = false;
  // The unreadable property has no signal of its own: it is set before loadingChanged, which
  // announces both.
  m_unreadable = !readable;
  emit loadingChanged();
  if (count() != before)
    emit countChanged();
  emit selectionChanged();
  emit listed();
}

void FolderModel::setChosen(QList<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows == m_selected)
    return;
  // One change over the rows between the first and the last that changed.
  QList<int> changed;
  // Going from rows 1, 2, 3 to 1, 3 leaves just 2 here. The list cannot be empty, since equal
  // choices returned above, so first() and last() hold.
  std::set_symmetric_difference(rows.cbegin(), rows.cend(), m_selected.cbegin(), m_selected.cend(),
                                std::back_inserter(changed));
  m_selected = std::move(rows);
  emit dataChanged(index(changed.first()), index(changed.last()), {SelectedRole});
  emit selectionChanged();
}

void FolderModel::choose(int row, bool toggle, bool extend) {
  if (row < 0 || row >= count()) {
    setChosen({});
    m_anchor = -1;
    return;
  }
  // The anchor stays put while extending: from anchor 1, row 3 gives 1 to 3 and row 2 then gives 1
  // to 2. Without an anchor the row is chosen as if not extended.
  if (extend && m_anchor >= 0) {
    QList<int> rows;
    for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
      rows << r;
    setChosen(rows);
    return;
  }
  m_anchor = row;
  if (toggle) {
    QList<int> rows = m_selected;
    if (!rows.removeOne(row))
      rows << row;
    setChosen(rows);
    return;
  }
  setChosen({row});
}

void FolderModel::chooseAll() {
  QList<int> rows;
  rows.reserve(count());
  for (int r = 0; r < count(); ++r)
    rows << r;
  setChosen(rows);
}

QStringList FolderModel::chosenFiles() const {
  QStringList out;
  for (int row : m_selected) {
    if (!m_entries.at(row).isFolder)
      out << m_entries.at(row).path;
  }
  return out;
}

QString FolderModel::chosenText() const {
  QStringList names;
  for (int row : m_selected) {
    if (!m_entries.at(row).isFolder)
      names << m_entries.at(row).name;
  }
  if (names.size() == 1)
    return names.first();
  for (QString& name : names)
    name = QLatin1Char('"') + name + QLatin1Char('"');
  return names.join(QLatin1Char(' '));
}

int FolderModel::rowOf(const QString& name) const {
  for (int r = 0; r < count(); ++r) {
    if (m_entries.at(r).name == name)
      return r;
  }
  return -1;
}

QString FolderModel::folderAt(int row) const {
  if (row < 0 || row >= count() || !m_entries.at(row).isFolder)
    return QString();
  return m_entries.at(row).path;
}
