#pragma once
// The tabs: one row per open document, in tab order. It reads the
// controller's list of documents and keeps no copy; the controller tells it
// of every change through the begin/end calls below.

#include <QAbstractListModel>
#include <QList>

class EditorDocument;

class DocumentsModel : public QAbstractListModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DocumentsModel)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  enum Role { DocumentRole = Qt::UserRole + 1, NameRole, ModifiedRole, PathRole };

  DocumentsModel(const QList<EditorDocument*>* documents, QObject* parent);

  int count() const { return int(m_documents->size()); }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The controller changes its list between these calls.
  void beginAppend();
  void endAppend();
  void beginRemove(int row);
  void endRemove();
  bool beginMove(int from, int to);
  void endMove();
  // The document's row shows its new name, path or modified flag; nothing
  // when it is no longer open.
  void refreshDocument(EditorDocument* doc);

signals:
  void countChanged();

private:
  const QList<EditorDocument*>* m_documents;
};
