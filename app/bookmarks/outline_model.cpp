// The outline list: reading the engine's outline into nodes, keeping the
// expansion across rebuilds, and the rows the expanded nodes show.

#include "outline_model.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "document/pdf_document.h"

// The engine lets several threads read a document but must not close it
// under a call: the worker holds `running` while it reads, and stopping
// raises `stop` and then takes it.
struct OutlineModel::Read {
  QMutex running;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
};

namespace {

// What an old node and a new one share when they are taken for the same
// bookmark: its depth, page and title.
struct NodeKey {
  int depth;
  int page;
  QString title;
  bool operator==(const NodeKey&) const = default;
};

size_t qHash(const NodeKey& key, size_t seed = 0) { return qHashMulti(seed, key.depth, key.page, key.title); }

NodeKey keyOf(const OutlineModel::Node& node) { return {node.depth, node.page, node.title}; }

double colorComponent(float value) { return std::isfinite(value) ? std::clamp(double(value), 0.0, 1.0) : 0.0; }

}  // namespace

OutlineModel::OutlineModel(QObject* parent) : QAbstractListModel(parent) {}

OutlineModel::~OutlineModel() { stopReading(); }

int OutlineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  const int nodeIndex = m_visibleRows.at(index.row());
  const Node& node = m_nodes.at(nodeIndex);
  switch (role) {
  case TitleRole:
    return node.title;
  case PageRole:
    return node.page;
  case DepthRole:
    return node.depth;
  case HasChildrenRole:
    return node.hasChildren;
  case ExpandedRole:
    return node.expanded;
  case NodeRole:
    return nodeIndex;
  case PointYRole:
    return node.pointY;
  case ZoomRole:
    return node.zoom;
  case ItemColorRole:
    return node.itemColor.isValid() ? node.itemColor : QColor(Qt::transparent);
  case BoldRole:
    return node.bold;
  case ItalicRole:
    return node.italic;
  default:
    return {};
  }
}

QHash<int, QByteArray> OutlineModel::roleNames() const {
  return {{TitleRole, "title"},         {PageRole, "page"},     {DepthRole, "depth"},
          {HasChildrenRole, "hasChildren"}, {ExpandedRole, "expanded"}, {NodeRole, "node"},
          {PointYRole, "pointY"},       {ZoomRole, "zoom"},     {ItemColorRole, "itemColor"},
          {BoldRole, "bold"},           {ItalicRole, "italic"}};
}

QList<OutlineModel::Node> OutlineModel::readNodes(KxDocument* handle, int pageCount) {
  KxOutlineItem* items = nullptr;
  int n = 0;
  if (!handle || kx_doc_outline(handle, &items, &n) != KX_OK || !items || n <= 0) {
    if (items)
      kx_free_outline(items, n);
    return {};
  }
  std::vector<float> zooms(size_t(n), 0.0f);
  if (kx_doc_outline_zooms(handle, zooms.data(), n) < 0)
    std::fill(zooms.begin(), zooms.end(), 0.0f);
  QList<Node> nodes = nodesFromItems(items, zooms.data(), n, pageCount);
  kx_free_outline(items, n);
  return nodes;
}

QList<OutlineModel::Node> OutlineModel::nodesFromItems(const KxOutlineItem* items, const float* zooms, int n,
                                                       int pageCount) {
  QList<Node> nodes;
  nodes.reserve(n);
  // The last node seen at each depth.
  std::vector<int> stack;
  for (int i = 0; i < n; ++i) {
    const KxOutlineItem& item = items[i];
    Node node;
    node.title = QString::fromUtf8(item.title ? item.title : "").simplified();
    node.depth = std::clamp(item.level, 0, int(stack.size()));
    stack.resize(size_t(node.depth));
    node.parent = stack.empty() ? -1 : stack.back();
    if (node.parent >= 0)
      nodes[node.parent].hasChildren = true;
    // The engine has already resolved named destinations; a uri is an
    // address to follow, not a place in this document.
    node.page = item.page;
    if (node.page >= pageCount)
      node.page = -1;
    else if (node.page >= 0 && std::isfinite(item.y))
      node.pointY = item.y;
    const float zoom = zooms ? zooms[i] : 0.0f;
    node.zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 0.0;
    if (item.r > 0 || item.g > 0 || item.b > 0)
      node.itemColor = QColor::fromRgbF(float(colorComponent(item.r)), float(colorComponent(item.g)),
                                        float(colorComponent(item.b)));
    node.italic = (item.flags & 1) != 0;
    node.bold = (item.flags & 2) != 0;
    node.open = item.open != 0;
    stack.push_back(i);
    nodes.append(std::move(node));
  }
  return nodes;
}

void OutlineModel::rebuild(PdfDocument* doc) {
  if (QThread::currentThread() != thread()) {
    QPointer<PdfDocument> document(doc);
    QMetaObject::invokeMethod(
        this,
        [this, document] {
          if (document)
            rebuild(document);
        },
        Qt::QueuedConnection);
    return;
  }
  ++m_requests;
  QList<Node> nodes;
  if (doc) {
    QMutexLocker lock(&doc->engineMutex());
    nodes = readNodes(doc->handle(), doc->pageCount());
  }
  adopt(std::move(nodes));
}

void OutlineModel::rebuildLater(PdfDocument* doc) {
  const int request = ++m_requests;
  if (!doc || !doc->handle()) {
    adopt({});
    return;
  }
  // Started and stopped under the document's engine lock, which also keeps
  // the engine document open until the read has begun.
  QMutexLocker lock(&doc->engineMutex());
  KxDocument* handle = doc->handle();
  const int pageCount = doc->pageCount();
  m_reads.removeIf([](const std::shared_ptr<Read>& read) { return read->done.load(); });
  for (const std::shared_ptr<Read>& earlier : std::as_const(m_reads))
    earlier->stop = true;
  auto read = std::make_shared<Read>();
  m_reads.append(read);
  QThreadPool::globalInstance()->start([this, read, handle, pageCount, request] {
    QMutexLocker running(&read->running);
    if (!read->stop.load()) {
      QList<Node> nodes = readNodes(handle, pageCount);
      // Posted while stopReading would still wait for us, so the model is
      // alive; a model deleted before the call arrives drops it.
      QMetaObject::invokeMethod(
          this,
          [this, request, nodes = std::move(nodes)]() mutable {
            if (request == m_requests)
              adopt(std::move(nodes));
          },
          Qt::QueuedConnection);
    }
    read->done = true;
  });
}

void OutlineModel::stopReading() {
  const QList<std::shared_ptr<Read>> reads = std::exchange(m_reads, {});
  for (const std::shared_ptr<Read>& read : reads)
    read->stop = true;
  for (const std::shared_ptr<Read>& read : reads) {
    QMutexLocker finished(&read->running);
  }
}

void OutlineModel::adopt(QList<Node> nodes) {
  const qsizetype oldCount = m_nodes.size();
  // Each known key and whether a node of it was expanded.
  QHash<NodeKey, bool> known;
  known.reserve(oldCount);
  for (const Node& node : std::as_const(m_nodes)) {
    bool& expanded = known[keyOf(node)];
    expanded = expanded || node.expanded;
  }
  for (Node& node : nodes) {
    const auto found = oldCount > 0 ? known.constFind(keyOf(node)) : known.cend();
    if (found != known.cend())
      node.expanded = *found;
    else
      node.expanded = node.open && (node.depth == 0 || oldCount > 0);
  }
  if (oldCount == 0 && nodes.size() < kSmallOutline) {
    for (Node& node : nodes) {
      if (node.depth == 0)
        node.expanded = true;
    }
  }
  beginResetModel();
  m_nodes = std::move(nodes);
  rebuildVisible();
  ++m_generation;
  endResetModel();
  emit generationChanged();
  emit countChanged();
}

void OutlineModel::adoptWritten(const KxOutlineItem* items, const float* zooms, int n, int pageCount) {
  ++m_requests;
  QList<Node> nodes = nodesFromItems(items, zooms, n, pageCount);
  // The writer stores the open state only with children (/Count): a leaf
  // reads back closed.
  for (Node& node : nodes)
    node.open = node.open && node.hasChildren;
  adopt(std::move(nodes));
}

void OutlineModel::rebuildVisible() {
  m_visibleRows.clear();
  m_rowOfNode = QList<int>(m_nodes.size(), -1);
  // Whether a node and all its ancestors are expanded, so that its children
  // are rows; parents come before their children.
  std::vector<char> opens(size_t(m_nodes.size()), 0);
  for (qsizetype i = 0; i < m_nodes.size(); ++i) {
    const Node& node = m_nodes.at(i);
    const bool shown = node.parent < 0 || opens[size_t(node.parent)];
    opens[size_t(i)] = shown && node.expanded;
    if (shown) {
      m_rowOfNode[i] = int(m_visibleRows.size());
      m_visibleRows.append(int(i));
    }
  }
}

void OutlineModel::resetRows() {
  beginResetModel();
  rebuildVisible();
  endResetModel();
  emit countChanged();
}

void OutlineModel::toggle(int row) {
  if (row < 0 || row >= count())
    return;
  Node& node = m_nodes[m_visibleRows.at(row)];
  node.expanded = !node.expanded;
  resetRows();
}

void OutlineModel::expandAll(bool expand) {
  for (Node& node : m_nodes)
    node.expanded = expand && node.hasChildren;
  resetRows();
}

int OutlineModel::rowForPage(int page) const {
  for (qsizetype row = m_visibleRows.size() - 1; row >= 0; --row) {
    const int nodePage = m_nodes.at(m_visibleRows.at(row)).page;
    if (nodePage >= 0 && nodePage <= page)
      return int(row);
  }
  return -1;
}

void OutlineModel::reveal(int node) {
  if (node < 0 || node >= m_nodes.size())
    return;
  bool changed = false;
  for (int up = m_nodes.at(node).parent; up >= 0; up = m_nodes.at(up).parent) {
    if (!m_nodes.at(up).expanded) {
      m_nodes[up].expanded = true;
      changed = true;
    }
  }
  if (changed)
    resetRows();
  emit revealed(rowForNode(node));
}

int OutlineModel::rowForNode(int node) const {
  return node >= 0 && node < m_rowOfNode.size() ? m_rowOfNode.at(node) : -1;
}
