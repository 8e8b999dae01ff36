#pragma once
// A document's outline (bookmarks) for the outline panel (a document's
// `outline`): the whole tree as a list of nodes in document order, of which
// the nodes whose ancestors are all expanded are the rows. A rebuild reads
// the engine's outline again and keeps the expansion of every node whose
// depth, page and title did not change.

#include <kxengine.h>

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PdfDocument;

class OutlineModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Each document owns its outline")
  Q_DISABLE_COPY_MOVE(OutlineModel)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY countChanged)
  // Counts the rebuilds: a node index taken before a rebuild names another
  // bookmark after it, so whoever keeps one keeps this beside it.
  Q_PROPERTY(int generation READ generation NOTIFY generationChanged)

public:
  enum Role {
    TitleRole = Qt::UserRole + 1,
    PageRole,
    DepthRole,
    HasChildrenRole,
    ExpandedRole,
    NodeRole,
    PointYRole,
    ZoomRole,
    ItemColorRole,
    BoldRole,
    ItalicRole
  };

  struct Node {
    QString title;
    int page = -1;
    int depth = 0;
    int parent = -1;
    bool hasChildren = false;
    bool expanded = false;
    double pointY = -1;
    double zoom = 0;
    QColor itemColor;
    bool bold = false;
    bool italic = false;
    // The item's own open flag, which a node not seen before starts from.
    bool open = false;
  };

  // On the first build of an outline shorter than this every top-level
  // node starts expanded.
  static constexpr int kSmallOutline = 60;

  explicit OutlineModel(QObject* parent = nullptr);
  ~OutlineModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(m_visibleRows.size()); }
  bool empty() const { return m_nodes.isEmpty(); }
  int generation() const { return m_generation; }
  const QList<Node>& nodes() const { return m_nodes; }

  // Reads the document's outline again (under its engine lock) and shows
  // it. Runs on the model's thread; a call from another thread is queued
  // there.
  void rebuild(PdfDocument* doc);
  // The same with the reading on Qt's global pool, for an open, reload,
  // undo or page edit: the engine reads a 10,000-item outline in tens of
  // milliseconds. A later rebuild or read makes the result of an earlier one
  // be dropped; the earlier read is left to end on its own, so the GUI
  // thread never waits for it. Model's thread.
  void rebuildLater(PdfDocument* doc);
  // Stops every read started by rebuildLater and waits for them; the
  // document calls it (engine lock held) before it closes or replaces its
  // engine document.
  void stopReading();
  // The outline of an engine document of pageCount pages as nodes, with
  // each node's open flag as read and nothing expanded yet. Any thread.
  static QList<Node> readNodes(KxDocument* handle, int pageCount);
  // The nodes of n engine rows and their zooms (may be null).
  static QList<Node> nodesFromItems(const KxOutlineItem* items, const float* zooms, int n, int pageCount);
  // Shows nodes read by readNodes, taking the expansion of the nodes the
  // model already knew. Model's thread only.
  void adopt(QList<Node> nodes);
  // Shows the rows a bookmark edit wrote (or, when it failed, the rows it
  // read), as a read of the outline would give them, without reading the
  // outline again; a read still under way is dropped. Model's thread only.
  void adoptWritten(const KxOutlineItem* items, const float* zooms, int n, int pageCount);

  Q_INVOKABLE void toggle(int row);
  Q_INVOKABLE void expandAll(bool expand);
  Q_INVOKABLE int rowForPage(int page) const;
  Q_INVOKABLE void reveal(int node);
  Q_INVOKABLE int rowForNode(int node) const;

signals:
  void countChanged();
  void revealed(int row);
  void generationChanged();

private:
  void rebuildVisible();
  void resetRows();

  struct Read;
  // Reads that may still run (under the document's engine lock).
  QList<std::shared_ptr<Read>> m_reads;
  // Moves on with every rebuild begun; a read that finds it moved is stale.
  int m_requests = 0;
  QList<Node> m_nodes;
  QList<int> m_visibleRows;
  QList<int> m_rowOfNode;  // -1 for a hidden node
  int m_generation = 0;
};
