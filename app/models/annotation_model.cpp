// The annotation list: activation and the debounce, the collection on a pool
// thread, the rows and their filters.

#include "annotation_model.h"

#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "document/pdf_document.h"

#include <QMutexLocker>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace {

// Telling a reply by its one value spares reading all the others: half the
// annotations of a discussed page are replies.
bool isReply(PdfDocument* document, int page, int id) {
  QMutexLocker lock(&document->engineMutex());
  return document->handle() && kx_annot_in_reply_to(document->handle(), page, id) >= 1;
}

}  // namespace

AnnotationModel::AnnotationModel(PdfDocument* document, DocumentAnnotations* annots)
    : QAbstractListModel(document), m_document(document), m_annots(annots) {
  m_rebuildTimer.setSingleShot(true);
  m_rebuildTimer.setInterval(kRebuildDelay);
  connect(&m_rebuildTimer, &QTimer::timeout, this, &AnnotationModel::rebuild);
}

AnnotationModel::~AnnotationModel() { shutdown(); }

int AnnotationModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant AnnotationModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  const Entry& entry = m_entries.at(index.row());
  switch (role) {
  case PageRole:
    return entry.page;
  case AnnotIdRole:
    return entry.annotId;
  case TypeRole:
    return entry.type;
  case LabelRole:
    return entry.label;
  case ContentsRole:
    return entry.contents;
  case AuthorRole:
    return entry.author;
  case AnnotColorRole:
    return entry.annotColor;
  case ReviewStateRole:
    return entry.reviewState;
  case RepliesRole:
    return entry.replies;
  case DateRole:
    return entry.date;
  default:
    return {};
  }
}

QHash<int, QByteArray> AnnotationModel::roleNames() const {
  return {{PageRole, "page"},         {AnnotIdRole, "annotId"},         {TypeRole, "type"},
          {LabelRole, "label"},       {ContentsRole, "contents"},       {AuthorRole, "author"},
          {AnnotColorRole, "annotColor"}, {ReviewStateRole, "reviewState"}, {RepliesRole, "replies"},
          {DateRole, "date"}};
}

void AnnotationModel::setActive(bool on) {
  if (on == m_active)
    return;
  m_active = on;
  emit activeChanged();
  // The panel opens on a list collected at once, then later changes wait
  // for the debounce again (rebuild puts the delay back). It is loading from
  // now on, so a panel never shows "no comments" before the first list.
  if (m_active && m_dirty) {
    m_rebuildTimer.start(0);
    if (m_document->handle() && m_document->isPdf())
      setLoading(true);
  }
}

void AnnotationModel::requestRebuild() {
  m_dirty = true;
  if (m_active)
    m_rebuildTimer.start();
}

void AnnotationModel::shutdown() {
  ++m_generation;
  m_rebuildTimer.stop();
  m_future.waitForFinished();
}

void AnnotationModel::setLoading(bool on) {
  if (on == m_loading)
    return;
  m_loading = on;
  emit loadingChanged();
}

void AnnotationModel::rebuild() {
  m_rebuildTimer.setInterval(kRebuildDelay);
  if (!m_document->handle() || !m_document->isPdf()) {
    setLoading(false);
    return;
  }
  m_dirty = false;
  const int generation = ++m_generation;
  setLoading(true);
  // The future finishes also when the pool drops the task unrun: the
  // promise's destructor finishes it.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  const QFuture<void> previous = m_future;
  m_future = promise->future();
  QThreadPool::globalInstance()->start([this, generation, pages = m_document->pageCount(), previous, promise] {
    collectEntries(this, generation, pages, previous);
    promise->finish();
  });
}

void AnnotationModel::collectEntries(AnnotationModel* model, int generation, int pageCount,
                                     QFuture<void> previous) {
  previous.waitForFinished();
  PdfDocument* document = model->m_document;
  QList<Entry> entries;
  for (int page = 0; page < pageCount && model->m_generation.load() == generation; ++page) {
    QList<unsigned> ids;
    {
      // Only the listing holds the lock: edits on the GUI thread interleave
      // with a long collection between the calls below.
      QMutexLocker lock(&document->engineMutex());
      KxDocument* handle = document->handle();
      if (!handle)
        break;
      for (unsigned id : pageAnnotIds(handle, page))
        if (isCommentType(kx_annot_type(handle, page, int(id))))
          ids.append(id);
    }
    for (unsigned id : std::as_const(ids)) {
      if (isReply(document, page, int(id)))
        continue;
      const QVariantMap info = model->m_annots->annotInfo(page, int(id));
      // A reply is shown only inside its thread (it may have become one
      // since the question above).
      if (info.isEmpty() || info.value(QStringLiteral("inReplyTo")).toInt() >= 1)
        continue;
      Entry entry{page,
                  int(id),
                  info.value(QStringLiteral("type")).toString(),
                  info.value(QStringLiteral("label")).toString(),
                  info.value(QStringLiteral("contents")).toString(),
                  info.value(QStringLiteral("author")).toString(),
                  info.value(QStringLiteral("color")).value<QColor>(),
                  info.value(QStringLiteral("state")).toString(),
                  {},
                  info.value(QStringLiteral("date")).toDateTime()};
      if (info.value(QStringLiteral("replyCount")).toInt() > 0)
        collectReplies(model->m_annots, page, entry, int(id), 0);
      entries.append(std::move(entry));
    }
  }
  QMetaObject::invokeMethod(
      model, [model, generation, list = std::move(entries)]() mutable { model->receive(generation, std::move(list)); },
      Qt::QueuedConnection);
}

void AnnotationModel::collectReplies(DocumentAnnotations* annots, int page, Entry& entry, int id, int depth) {
  if (depth > kMaxReplyDepth)
    return;
  for (const QVariant& item : annots->replies(page, id)) {
    QVariantMap reply = item.toMap();
    reply.insert(QStringLiteral("depth"), depth);
    entry.replies.append(reply);
    // A reply's replies follow it directly.
    if (reply.value(QStringLiteral("replyCount")).toInt() > 0)
      collectReplies(annots, page, entry, reply.value(QStringLiteral("id")).toInt(), depth + 1);
  }
}

void AnnotationModel::receive(int generation, QList<Entry> entries) {
  if (generation != m_generation.load())
    return;
  m_allEntries = std::move(entries);
  // Read by the panel after every reset: worked out once per list.
  m_authors = collectAuthors();
  m_types = collectTypes();
  dropOrphanDrafts();
  applyFilter();
  setLoading(false);
}

void AnnotationModel::applyFilter() {
  QList<Entry> rows;
  for (const Entry& entry : std::as_const(m_allEntries)) {
    if (!m_filterType.isEmpty() && entry.type != m_filterType)
      continue;
    if (!m_filterStatus.isEmpty() && entry.reviewState != m_filterStatus)
      continue;
    // Someone who only replied still finds the threads they took part in.
    if (!m_filterAuthor.isEmpty() && entry.author != m_filterAuthor &&
        std::none_of(entry.replies.cbegin(), entry.replies.cend(), [&](const QVariant& reply) {
          return reply.toMap().value(QStringLiteral("author")).toString() == m_filterAuthor;
        }))
      continue;
    rows.append(entry);
  }
  updateRows(std::move(rows));
  emit countChanged();
}

void AnnotationModel::updateRows(QList<Entry> rows) {
  emit rowsAboutToChange();
  // A thread is its page and id. Rows that stay keep their place, so the
  // panel keeps their cards: those gone (or moved before a row that stays)
  // are removed, the new ones inserted, the changed ones announced.
  const auto key = [](const Entry& entry) { return qMakePair(entry.page, entry.annotId); };
  QHash<QPair<int, int>, int> place;
  place.reserve(rows.size());
  for (int i = 0; i < rows.size(); ++i)
    place.insert(key(rows.at(i)), i);
  QList<bool> keep(m_entries.size(), false);
  int lastKept = -1;
  for (int i = 0; i < m_entries.size(); ++i) {
    const int at = place.value(key(m_entries.at(i)), -1);
    if (at > lastKept) {
      keep[i] = true;
      lastKept = at;
    }
  }
  for (int i = int(m_entries.size()) - 1; i >= 0;) {
    if (keep.at(i)) {
      --i;
      continue;
    }
    const int last = i;
    while (i >= 0 && !keep.at(i))
      --i;
    beginRemoveRows(QModelIndex(), i + 1, last);
    m_entries.remove(i + 1, last - i);
    endRemoveRows();
  }
  // The rows kept are now in the order of the new list, each at or before
  // its new place.
  for (int row = 0; row < rows.size();) {
    if (row < m_entries.size() && key(m_entries.at(row)) == key(rows.at(row))) {
      const QList<int> roles = changedRoles(m_entries.at(row), rows.at(row));
      if (!roles.isEmpty()) {
        m_entries[row] = std::move(rows[row]);
        emit dataChanged(index(row), index(row), roles);
      }
      ++row;
      continue;
    }
    const int end = row < m_entries.size() ? place.value(key(m_entries.at(row))) : int(rows.size());
    beginInsertRows(QModelIndex(), row, end - 1);
    for (int i = row; i < end; ++i)
      m_entries.insert(i, std::move(rows[i]));
    endInsertRows();
    row = end;
  }
}

QList<int> AnnotationModel::changedRoles(const Entry& before, const Entry& after) {
  QList<int> roles;
  const auto compare = [&](bool same, Role role) {
    if (!same)
      roles.append(role);
  };
  compare(before.type == after.type, TypeRole);
  compare(before.label == after.label, LabelRole);
  compare(before.contents == after.contents, ContentsRole);
  compare(before.author == after.author, AuthorRole);
  compare(before.annotColor == after.annotColor, AnnotColorRole);
  compare(before.reviewState == after.reviewState, ReviewStateRole);
  compare(before.replies == after.replies, RepliesRole);
  compare(before.date == after.date, DateRole);
  return roles;
}

void AnnotationModel::setFilter(QString& field, const QString& value) {
  if (field == value)
    return;
  field = value;
  applyFilter();
  emit filterChanged();
}

void AnnotationModel::setFilterAuthor(const QString& author) { setFilter(m_filterAuthor, author); }

void AnnotationModel::setFilterType(const QString& type) { setFilter(m_filterType, type); }

void AnnotationModel::setFilterStatus(const QString& status) { setFilter(m_filterStatus, status); }

QStringList AnnotationModel::collectAuthors() const {
  QStringList list;
  QSet<QString> seen;
  const auto add = [&](const QString& author) {
    if (!author.isEmpty() && !seen.contains(author)) {
      seen.insert(author);
      list.append(author);
    }
  };
  for (const Entry& entry : m_allEntries) {
    add(entry.author);
    for (const QVariant& reply : entry.replies)
      add(reply.toMap().value(QStringLiteral("author")).toString());
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return list;
}

QStringList AnnotationModel::collectTypes() const {
  QStringList list;
  for (const Entry& entry : m_allEntries)
    if (!list.contains(entry.type))
      list.append(entry.type);
  return list;
}

bool AnnotationModel::hasDraft(int page, int annotId, int replyId) const {
  return m_drafts.contains({page, annotId, replyId});
}

QString AnnotationModel::draft(int page, int annotId, int replyId) const {
  return m_drafts.value({page, annotId, replyId});
}

void AnnotationModel::setDraft(int page, int annotId, int replyId, const QString& text) {
  m_drafts.insert({page, annotId, replyId}, text);
}

void AnnotationModel::dropDraft(int page, int annotId, int replyId) { m_drafts.remove({page, annotId, replyId}); }

void AnnotationModel::dropOrphanDrafts() {
  if (m_drafts.isEmpty())
    return;
  // Ids are per page, so a thread is its page and id.
  QSet<DraftKey> alive;
  for (const Entry& entry : std::as_const(m_allEntries)) {
    alive.insert({entry.page, entry.annotId, 0});
    for (const QVariant& reply : entry.replies)
      alive.insert({entry.page, entry.annotId, reply.toMap().value(QStringLiteral("id")).toInt()});
  }
  m_drafts.removeIf([&](const auto& draft) { return !alive.contains(draft.key()); });
}
