/*
 * Shows the controller's document list to QML as a flat list model. Rows are read straight from
 * that list, so each change to it must sit between the matching begin and end calls, or views
 * would see rows that do not fit what they were told.
 */
#include "documents_model.h"

#include <QDir>
#include <QFileInfo>

#include "editor/editor_document.h"

DocumentsModel::DocumentsModel(const QList<EditorDocument*>* documents, QObject* parent)
    : QAbstractListModel(parent), m_documents(documents) {}

int DocumentsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : count();
}

QVariant DocumentsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  EditorDocument* doc = m_documents->at(index.row());
  switch (role) {
  case DocumentRole:
    return QVariant::fromValue(doc);
  case NameRole:
    return QFileInfo(doc->filePath()).completeBaseName();
  case ModifiedRole:
    return doc->modified();
  case PathRole:
    return QDir::toNativeSeparators(doc->filePath());
  default:
    return {};
  }
}

QHash<int, QByteArray> DocumentsModel::roleNames() const {
  return {{DocumentRole, "document"}, {NameRole, "name"}, {ModifiedRole, "modified"}, {PathRole, "path"}};
}

// Called before the list grows, so count() is the new document's row.
void DocumentsModel::beginAppend() { beginInsertRows(QModelIndex(), count(), count()); }

void DocumentsModel::endAppend() {
  endInsertRows();
  emit countChanged();
}

void DocumentsModel::beginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }

void DocumentsModel::endRemove() {
  endRemoveRows();
  emit countChanged();
}

// Moving 1 to 3 passes 4, while 3 to 1 passes 1. Returns false when from equals to; then endMove
// must not be called.
bool DocumentsModel::beginMove(int from, int to) {
  // The model's destination row counts rows before the move.
  return beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
}

void DocumentsModel::endMove() { endMoveRows(); }

void DocumentsModel::refreshDocument(EditorDocument* doc) {
  // Without a role list, dataChanged makes views reread every role.
  const int row = int(m_documents->indexOf(doc));
  if (row >= 0)
    emit dataChanged(index(row), index(row));
}
