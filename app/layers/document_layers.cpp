#include "document/edit_scope.h"
// Optional content: the layer rows of the document's default configuration,
// and one switched as an undoable step. The engine stores a switch in /D
// /ON and /OFF, so it is an edit of the file like any other: undo takes it
// back, and a save keeps it.

#include <QMutexLocker>

#include "document_layers.h"

namespace {

// The engine's rows, released with the owner.
struct LayerRows {
  KxLayer* rows = nullptr;
  int count = 0;
  LayerRows() = default;
  ~LayerRows() { kx_free_layers(rows, count); }
  Q_DISABLE_COPY_MOVE(LayerRows)
};

bool readLayers(KxDocument* document, LayerRows& out) { return kx_doc_layers(document, &out.rows, &out.count) == KX_OK; }

}  // namespace

DocumentLayers::DocumentLayers(PdfDocument* document) : QObject(document), m_document(document) {
  connect(document, &PdfDocument::undoneOrRedone, this, &DocumentLayers::layersChanged);
}

QVariantList DocumentLayers::layers() const {
  QMutexLocker lock(&m_document->engineMutex());
  QVariantList list;
  LayerRows rows;
  if (!m_document->isPdf() || !readLayers(m_document->handle(), rows))
    return list;
  list.reserve(rows.count);
  for (int i = 0; i < rows.count; ++i) {
    const KxLayer& row = rows.rows[i];
    list.append(QVariantMap{{QStringLiteral("index"), i},
                            {QStringLiteral("text"), QString::fromUtf8(row.text ? row.text : "")},
                            {QStringLiteral("depth"), row.depth},
                            {QStringLiteral("type"), row.type},
                            {QStringLiteral("selected"), row.selected != 0},
                            {QStringLiteral("locked"), row.locked != 0}});
  }
  return list;
}

bool DocumentLayers::toggleLayer(int index) {
  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->isPdf())
    return false;
  KxDocument* document = m_document->handle();
  LayerRows rows;
  if (!readLayers(document, rows)) {
    m_document->setLastError(engineErrorText());
    return false;
  }
  if (index < 0 || index >= rows.count)
    return false;
  const KxLayer& row = rows.rows[index];
  // The engine switches a locked group when asked; the document keeps the
  // lock the file's author set.
  if (row.type != KX_LAYER_LABEL && row.locked) {
    m_document->setLastError(tr("잠긴 레이어는 켜거나 끌 수 없습니다."));
    return false;
  }
  {
    EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "레이어 전환"));
    if (!scope.active)
      return false;
    if (kx_doc_set_layer(document, index, row.selected ? 0 : 1) != KX_OK) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      return false;
    }
    // Content of any page may belong to the group: every page is drawn and
    // its text read again.
    for (int page = 0, count = m_document->pageCount(); page < count; ++page)
      scope.touch(page);
  }
  lock.unlock();
  emit layersChanged();
  return true;
}
