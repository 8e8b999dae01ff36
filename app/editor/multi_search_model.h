#pragma once
// One search through several open documents: it runs the query in each
// document's own search model and lists their hits as one list, document
// after document in the order given. It holds no hits of its own; choosing a
// row makes that hit current in its document and says which document to
// bring forward.

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class EditorDocument;
class SearchModel;

class MultiSearchModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(MultiSearchModel)
  Q_PROPERTY(QVariantList documents READ documents WRITE setDocuments NOTIFY documentsChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(int documentCount READ documentCount NOTIFY countChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
  Q_PROPERTY(QString query READ query NOTIFY queryChanged)
  Q_PROPERTY(bool capped READ capped NOTIFY countChanged)

public:
  enum Role {
    DocumentRole = Qt::UserRole + 1,
    DocIndexRole,
    DocTitleRole,
    PageRole,
    ContextRole,
    MatchStartRole,
    MatchLengthRole,
    HitIndexRole
  };

  explicit MultiSearchModel(QObject* parent = nullptr);
  ~MultiSearchModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QVariantList documents() const;
  void setDocuments(const QVariantList& list);
  int count() const;
  int documentCount() const;
  bool searching() const;
  int currentIndex() const { return m_currentIndex; }
  void setCurrentIndex(int index);
  QString query() const { return m_query; }
  // Some document's search stopped at its limit of hits.
  bool capped() const;

  Q_INVOKABLE void start(const QString& query, bool matchCase, bool wholeWord, bool regex, bool highlightAll);
  Q_INVOKABLE void clear();
  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();
  Q_INVOKABLE QObject* documentAt(int row) const;
  // A row's line as styled text with its match marked (SearchModel::snippet).
  Q_INVOKABLE QString snippet(const QString& context, int start, int length, const QString& query,
                              const QColor& color) const;

signals:
  void documentsChanged();
  void queryChanged();
  void countChanged();
  void searchingChanged();
  void currentChanged();
  void activated(QObject* doc, int hit);

private:
  // The rows of the live documents among the first `entries` entries.
  int rowOffset(int entries) const;
  // The entry holding the row and the row's index among that entry's hits;
  // -1 when no live document holds it.
  int entryOfRow(int row, int* hitIndex) const;
  void connectDocument(EditorDocument* document);
  // The rows of an entry go (its document searches again, or closes): the
  // current row follows its own hit past them; a row among them is current
  // no longer.
  void keepCurrentPast(int entry, int rows);
  void dropDestroyed(const SearchModel* search);
  void emitCountAndCurrent();

  QList<QPointer<EditorDocument>> m_documents;
  QList<QMetaObject::Connection> m_connections;
  QString m_query;
  int m_currentIndex = -1;
  // Between a document's rowsAboutToBeInserted and rowsInserted, with the
  // rows' place in this list.
  bool m_inserting = false;
  int m_insertedAt = 0;
  int m_insertedRows = 0;
};
