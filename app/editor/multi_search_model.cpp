/*
 * Joins the hits of several documents' searches into one flat list, without storing the hits
 * itself: rows run in document order, and each read turns a row back into a document and a hit of
 * its search model. Every document's model signals are passed on with rows shifted by the hits of
 * the documents before it, so views follow a running search. Connections, document list and
 * current row must change together, since the handlers use all three. Stepping to a row makes that
 * hit current in its own document's search, then announces it.
 */
#include "multi_search_model.h"

#include "editor/editor_document.h"
#include "search_model.h"

MultiSearchModel::MultiSearchModel(QObject* parent) : QAbstractListModel(parent) {}

// Qt would drop these connections only in ~QObject, when the members their lambdas use are already
// gone.
MultiSearchModel::~MultiSearchModel() {
  for (const QMetaObject::Connection& connection : std::as_const(m_connections))
    disconnect(connection);
}

int MultiSearchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant MultiSearchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  int hitIndex = -1;
  const int entry = entryOfRow(index.row(), &hitIndex);
  if (entry < 0)
    return {};
  // Not null: entryOfRow passes over documents whose pointer has been cleared.
  EditorDocument* document = m_documents.at(entry);
  const SearchModel::Hit& hit = document->searchModel()->hits().at(hitIndex);
  switch (role) {
  case DocumentRole:
    return QVariant::fromValue(document);
  case DocIndexRole:
    return entry;
  case DocTitleRole:
    return document->fileName();
  case PageRole:
    return hit.page;
  case ContextRole:
    return hit.context;
  case MatchStartRole:
    return hit.matchStart;
  case MatchLengthRole:
    return hit.matchLength;
  case HitIndexRole:
    return hitIndex;
  default:
    return {};
  }
}

QHash<int, QByteArray> MultiSearchModel::roleNames() const {
  return {{DocumentRole, "document"}, {DocIndexRole, "docIndex"},     {DocTitleRole, "docTitle"},
          {PageRole, "page"},         {ContextRole, "context"},       {MatchStartRole, "matchStart"},
          {MatchLengthRole, "matchLength"}, {HitIndexRole, "hitIndex"}};
}

QVariantList MultiSearchModel::documents() const {
  QVariantList list;
  for (const QPointer<EditorDocument>& document : m_documents)
    if (document)
      list.append(QVariant::fromValue(document.data()));
  return list;
}

void MultiSearchModel::setDocuments(const QVariantList& list) {
  QList<QPointer<EditorDocument>> documents;
  for (const QVariant& value : list)
    if (auto* document = qobject_cast<EditorDocument*>(value.value<QObject*>()))
      documents.append(document);
  // The same documents in the same order keep their rows and the current one; another order counts
  // as a change, since rows follow it.
  if (documents == m_documents)
    return;
  beginResetModel();
  for (const QMetaObject::Connection& connection : std::as_const(m_connections))
    disconnect(connection);
  m_connections.clear();
  // The connection that would end a begun insertion is gone, so the flag must not carry over to
  // the new documents.
  m_inserting = false;
  m_documents = documents;
  for (const QPointer<EditorDocument>& document : std::as_const(m_documents))
    if (document)
      connectDocument(document);
  endResetModel();
  emit documentsChanged();
  emit countChanged();
  emit currentChanged();
  emit searchingChanged();
}

// Forwards one document's search signals as changes of the joined list. The connections are kept
// so that a change of the list, or the destructor, can cut them.
void MultiSearchModel::connectDocument(EditorDocument* document) {
  SearchModel* search = document->searchModel();
  m_connections << connect(search, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           [this, document](const QModelIndex&, int first, int last) {
                             // Looked up at each signal, not captured, because a destroyed
                             // document leaving the list shifts the positions after it.
                             const int entry = int(m_documents.indexOf(document));
                             if (entry < 0)
                               return;
                             // Counts only the documents before this one. With 3 hits ahead of it,
                             // its new rows 2 to 3 become 5 to 6 here.
                             const int offset = rowOffset(entry);
                             m_inserting = true;
                             m_insertedAt = offset + first;
                             m_insertedRows = last - first + 1;
                             beginInsertRows(QModelIndex(), offset + first, offset + last);
                           });
  m_connections << connect(search, &QAbstractItemModel::rowsInserted, this, [this] {
    // Ends only an insertion begun above: a document not found in the list began none, and an
    // unmatched endInsertRows would break the model.
    if (!m_inserting)
      return;
    m_inserting = false;
    endInsertRows();
    emit countChanged();
    // The current row stays on its hit when rows come before it. Nothing
    // else announces the current row here: the list answers that signal by
    // laying itself out at once, creating rows outside its frame.
    if (m_currentIndex >= m_insertedAt) {
      m_currentIndex += m_insertedRows;
      emit currentChanged();
    }
  });
  m_connections << connect(search, &QAbstractItemModel::modelAboutToBeReset, this, [this, document, search] {
    // Must come before the reset, while the search still counts the rows about to go.
    keepCurrentPast(int(m_documents.indexOf(document)), search->count());
    beginResetModel();
  });
  m_connections << connect(search, &QAbstractItemModel::modelReset, this, [this] {
    endResetModel();
    emitCountAndCurrent();
  });
  m_connections << connect(search, &SearchModel::searchingChanged, this, [this, search] {
    emit searchingChanged();
    // A search that ended at its limit says so with the count.
    if (search->capped())
      emit countChanged();
  });
  // The search model is the document's child: it outlives the signal.
  m_connections << connect(document, &QObject::destroyed, this, [this, search] { dropDestroyed(search); });
}

// Adjusts the current row for `rows` hits of one document going away. With 3 hits before it and 5
// of its own, current row 9 becomes 4, row 5 becomes -1 (none) and row 2 stays.
void MultiSearchModel::keepCurrentPast(int entry, int rows) {
  if (entry < 0 || m_currentIndex < 0)
    return;
  const int first = rowOffset(entry);
  if (m_currentIndex >= first + rows)
    m_currentIndex -= rows;
  else if (m_currentIndex >= first)
    m_currentIndex = -1;
}

// Qt clears QPointers before it emits destroyed, so the dead document is found as the null entry.
// Its search model, a child, is deleted only afterwards and can still give its count.
void MultiSearchModel::dropDestroyed(const SearchModel* search) {
  keepCurrentPast(int(m_documents.indexOf(QPointer<EditorDocument>())), search->count());
  beginResetModel();
  m_documents.removeAll(QPointer<EditorDocument>());
  endResetModel();
  emitCountAndCurrent();
}

int MultiSearchModel::count() const { return rowOffset(int(m_documents.size())); }

int MultiSearchModel::documentCount() const {
  int withHits = 0;
  for (const QPointer<EditorDocument>& document : m_documents)
    if (document && document->searchModel()->count() > 0)
      ++withHits;
  return withHits;
}

bool MultiSearchModel::capped() const {
  for (const QPointer<EditorDocument>& document : m_documents)
    if (document && document->searchModel()->capped())
      return true;
  return false;
}

QString MultiSearchModel::snippet(const QString& context, int start, int length, const QString& query,
                                  const QColor& color) const {
  return SearchModel::snippet(context, start, length, query, color);
}

bool MultiSearchModel::searching() const {
  for (const QPointer<EditorDocument>& document : m_documents)
    if (document && document->searchModel()->searching())
      return true;
  return false;
}

void MultiSearchModel::setCurrentIndex(int index) {
  const int rows = count();
  if (rows == 0) {
    if (m_currentIndex != -1) {
      m_currentIndex = -1;
      emit currentChanged();
    }
    return;
  }
  // Wraps at both ends; the added `rows` is needed because % keeps the sign. With 8 rows, -1 gives
  // 7 and 8 gives 0.
  m_currentIndex = (rows + index % rows) % rows;
  // Sent even when the row is unchanged, as with a single hit, so stepping goes to that hit again.
  emit currentChanged();
  int hitIndex = -1;
  const int entry = entryOfRow(m_currentIndex, &hitIndex);
  if (entry < 0)
    return;
  EditorDocument* document = m_documents.at(entry);
  document->searchModel()->setCurrentIndex(hitIndex);
  emit activated(document, hitIndex);
}

void MultiSearchModel::start(const QString& query, bool matchCase, bool wholeWord, bool regex, bool highlightAll) {
  const bool newQuery = query != m_query;
  m_query = query;
  // Dropped before the searches reset, so keepCurrentPast finds nothing to shift.
  m_currentIndex = -1;
  // A document closed by a handler of these signals drops out of the list
  // meanwhile: walk a copy.
  const QList<QPointer<EditorDocument>> documents = m_documents;
  for (const QPointer<EditorDocument>& document : documents) {
    if (!document)
      continue;
    SearchModel* search = document->searchModel();
    search->setMatchCase(matchCase);
    search->setWholeWord(wholeWord);
    search->setRegex(regex);
    search->setHighlightAll(highlightAll);
    search->start(query);
  }
  // After the documents' resets, so no row of the last search reads it.
  if (newQuery)
    emit queryChanged();
  emitCountAndCurrent();
}

void MultiSearchModel::clear() {
  const bool hadQuery = !m_query.isEmpty();
  m_query.clear();
  m_currentIndex = -1;
  const QList<QPointer<EditorDocument>> documents = m_documents;
  for (const QPointer<EditorDocument>& document : documents)
    if (document)
      document->searchModel()->clear();
  if (hadQuery)
    emit queryChanged();
  emitCountAndCurrent();
}

void MultiSearchModel::next() { setCurrentIndex(m_currentIndex + 1); }

// With no current row, -1 is passed as it is and wraps to the last row; subtracting first would
// give the last but one.
void MultiSearchModel::previous() { setCurrentIndex(m_currentIndex < 0 ? -1 : m_currentIndex - 1); }

QObject* MultiSearchModel::documentAt(int row) const {
  int hitIndex = -1;
  const int entry = entryOfRow(row, &hitIndex);
  return entry < 0 ? nullptr : m_documents.at(entry).data();
}

// Hits held by the first `entries` documents, which is also the first row of the document at that
// position. Cleared pointers add nothing, and the full list size gives the total.
int MultiSearchModel::rowOffset(int entries) const {
  int rows = 0;
  for (int i = 0; i < std::min(entries, int(m_documents.size())); ++i)
    if (const EditorDocument* document = m_documents.at(i))
      rows += document->searchModel()->count();
  return rows;
}

// Takes each document's hits off the row until the rest falls inside one. With 3 and 5 hits, row 4
// is hit 1 of entry 1. A negative row or one past the end gives -1 and leaves `hitIndex`
// untouched.
int MultiSearchModel::entryOfRow(int row, int* hitIndex) const {
  if (row < 0)
    return -1;
  for (int i = 0; i < m_documents.size(); ++i) {
    const EditorDocument* document = m_documents.at(i);
    if (!document)
      continue;
    const int rows = document->searchModel()->count();
    if (row < rows) {
      *hitIndex = row;
      return i;
    }
    row -= rows;
  }
  return -1;
}

void MultiSearchModel::emitCountAndCurrent() {
  emit countChanged();
  emit currentChanged();
}
