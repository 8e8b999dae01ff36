#pragma once
// The document as the program holds it: the core with its editing families
// and the lists shown beside the pages (search hits, comments), each made
// with it and living as long. QML reaches the families as properties
// (doc.forms, doc.redaction, …); each family reaches the document only
// through the core's public members.

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include "document/pdf_document.h"

class AnnotationModel;
class DocumentAssistant;
class DocumentAnnotations;
class DocumentImageText;
class DocumentAttachments;
class DocumentBookmarks;
class DocumentExports;
class DocumentForms;
class DocumentLayers;
class DocumentLinks;
class DocumentPages;
class DocumentRecognition;
class DocumentRedaction;
class DocumentSigning;
class DocumentStamps;
class DocumentText;
class OutlineModel;
class SearchModel;

class EditorDocument : public PdfDocument {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Documents are opened through App")
  Q_DISABLE_COPY_MOVE(EditorDocument)
  Q_PROPERTY(QObject* search READ searchObject CONSTANT)
  Q_PROPERTY(QObject* annotations READ annotationsObject CONSTANT)
  Q_PROPERTY(OutlineModel* outline READ outline CONSTANT)
  Q_MOC_INCLUDE("bookmarks/outline_model.h")
  Q_PROPERTY(DocumentForms* forms READ forms CONSTANT)
  Q_MOC_INCLUDE("forms/document_forms.h")
  Q_PROPERTY(DocumentRedaction* redaction READ redaction CONSTANT)
  Q_MOC_INCLUDE("redaction/document_redaction.h")
  Q_PROPERTY(DocumentExports* exports READ exports CONSTANT)
  Q_MOC_INCLUDE("export/document_exports.h")
  Q_PROPERTY(DocumentPages* pages READ pages CONSTANT)
  Q_MOC_INCLUDE("pages/document_pages.h")
  Q_PROPERTY(DocumentAttachments* attachments READ attachments CONSTANT)
  Q_MOC_INCLUDE("attachments/document_attachments.h")
  Q_PROPERTY(DocumentLayers* layers READ layers CONSTANT)
  Q_MOC_INCLUDE("layers/document_layers.h")
  Q_PROPERTY(DocumentBookmarks* bookmarks READ bookmarks CONSTANT)
  Q_MOC_INCLUDE("bookmarks/document_bookmarks.h")
  Q_PROPERTY(DocumentSigning* signing READ signing CONSTANT)
  Q_MOC_INCLUDE("signatures/document_signing.h")
  Q_PROPERTY(DocumentText* textEdits READ textEdits CONSTANT)
  Q_MOC_INCLUDE("textedit/document_text.h")
  Q_PROPERTY(DocumentStamps* stamps READ stamps CONSTANT)
  Q_MOC_INCLUDE("stamps/document_stamps.h")
  Q_PROPERTY(DocumentRecognition* recognition READ recognition CONSTANT)
  Q_MOC_INCLUDE("recognition/document_recognition.h")
  Q_PROPERTY(DocumentLinks* links READ links CONSTANT)
  Q_MOC_INCLUDE("links/document_links.h")
  Q_PROPERTY(DocumentImageText* imageText READ imageText CONSTANT)
  Q_MOC_INCLUDE("imagetext/document_image_text.h")
  Q_PROPERTY(DocumentAnnotations* annots READ annots CONSTANT)
  Q_MOC_INCLUDE("annotations/document_annotations.h")
  Q_PROPERTY(DocumentAssistant* assistant READ assistant CONSTANT)
  Q_MOC_INCLUDE("editor/document_assistant.h")

public:
  explicit EditorDocument(QObject* parent = nullptr);
  ~EditorDocument() override;

  // The document's search, stopped before it closes.
  SearchModel* searchModel() const { return m_searchModel; }
  QObject* searchObject() const;
  // The document's comment list, stopped before it closes.
  AnnotationModel* annotationModel() const { return m_annotationModel; }
  QObject* annotationsObject() const;
  // The outline, read again after every open, reload, undo, redo and change
  // of the page layout; the bookmark edits keep it.
  OutlineModel* outline() const;

  DocumentForms* forms() const { return m_forms; }
  DocumentRedaction* redaction() const { return m_redaction; }
  DocumentExports* exports() const { return m_exports; }
  DocumentPages* pages() const { return m_pages; }
  DocumentAttachments* attachments() const { return m_attachments; }
  DocumentLayers* layers() const { return m_layers; }
  DocumentBookmarks* bookmarks() const { return m_bookmarks; }
  DocumentSigning* signing() const { return m_signing; }
  DocumentText* textEdits() const { return m_textEdits; }
  DocumentStamps* stamps() const { return m_stamps; }
  DocumentRecognition* recognition() const { return m_recognition; }
  DocumentLinks* links() const { return m_links; }
  DocumentImageText* imageText() const { return m_imageText; }
  DocumentAnnotations* annots() const { return m_annots; }
  DocumentAssistant* assistant() const { return m_assistant; }

  // Marks of a document comparison: rectangles (page points) per page, drawn
  // by the page view in one colour. GUI thread, or the render thread while
  // the GUI thread waits for it.
  const QHash<int, QList<QRectF>>& compareMarks() const { return m_compareMarks; }
  void setCompareMarks(const QHash<int, QList<QRectF>>& marks) { m_compareMarks = marks; }
  QColor compareColor() const { return m_compareColor; }
  void setCompareColor(const QColor& color) { m_compareColor = color; }

private:
  SearchModel* m_searchModel = nullptr;
  AnnotationModel* m_annotationModel = nullptr;
  DocumentForms* m_forms = nullptr;
  DocumentRedaction* m_redaction = nullptr;
  DocumentExports* m_exports = nullptr;
  DocumentPages* m_pages = nullptr;
  DocumentAttachments* m_attachments = nullptr;
  DocumentLayers* m_layers = nullptr;
  DocumentBookmarks* m_bookmarks = nullptr;
  DocumentSigning* m_signing = nullptr;
  DocumentText* m_textEdits = nullptr;
  DocumentStamps* m_stamps = nullptr;
  DocumentRecognition* m_recognition = nullptr;
  DocumentLinks* m_links = nullptr;
  DocumentImageText* m_imageText = nullptr;
  DocumentAnnotations* m_annots = nullptr;
  DocumentAssistant* m_assistant = nullptr;
  QHash<int, QList<QRectF>> m_compareMarks;
  QColor m_compareColor;
};
