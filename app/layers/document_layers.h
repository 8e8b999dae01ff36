#pragma once
// The document's layers (its optional content): the rows of the default
// configuration, and one switched as an undoable step. Made and owned by its
// PdfDocument, which QML reaches as `doc.layers`; it reaches the engine only
// through the document's public members. Failures leave their reason in the
// document's lastError.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "document/pdf_document.h"

class DocumentLayers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Layers belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentLayers)

public:
  explicit DocumentLayers(PdfDocument* document);

  // The optional-content rows in display order (maps "index", "text",
  // "depth", "type" 0 label / 1 check box / 2 radio, "selected", "locked");
  // toggleLayer switches one, an undoable step "레이어 전환", and emits
  // layersChanged (as the document's undo and redo do).
  Q_INVOKABLE QVariantList layers() const;
  Q_INVOKABLE bool toggleLayer(int index);

signals:
  void layersChanged();

private:
  PdfDocument* const m_document;
};
