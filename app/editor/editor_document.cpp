// The document's families and lists, made with it; the readers among them
// stop before the core closes the engine document.

#include "editor_document.h"

#include "attachments/document_attachments.h"
#include "bookmarks/document_bookmarks.h"
#include "document_assistant.h"
#include "annotations/document_annotations.h"
#include "imagetext/document_image_text.h"
#include "export/document_exports.h"
#include "forms/document_forms.h"
#include "layers/document_layers.h"
#include "links/document_links.h"
#include "models/annotation_model.h"
#include "models/search_model.h"
#include "pages/document_pages.h"
#include "recognition/document_recognition.h"
#include "redaction/document_redaction.h"
#include "signatures/document_signing.h"
#include "stamps/document_stamps.h"
#include "textedit/document_text.h"

EditorDocument::EditorDocument(QObject* parent) : PdfDocument(parent) {
  m_searchModel = new SearchModel(this);
  // The comment list reads its rows through the annotations family.
  m_annots = new DocumentAnnotations(this);
  m_annotationModel = new AnnotationModel(this, m_annots);
  connect(this, &PdfDocument::listsStale, m_annotationModel, &AnnotationModel::requestRebuild);
  m_forms = new DocumentForms(this);
  m_redaction = new DocumentRedaction(this);
  m_exports = new DocumentExports(this);
  m_pages = new DocumentPages(this);
  m_attachments = new DocumentAttachments(this);
  m_layers = new DocumentLayers(this);
  m_bookmarks = new DocumentBookmarks(this);
  m_signing = new DocumentSigning(this);
  m_textEdits = new DocumentText(this);
  m_stamps = new DocumentStamps(this);
  m_recognition = new DocumentRecognition(this);
  m_links = new DocumentLinks(this);
  m_imageText = new DocumentImageText(this);
  m_assistant = new DocumentAssistant(this);
}

EditorDocument::~EditorDocument() {
  // The signature readings use the document's members: they end first.
  m_signing->stop();
  // Their workers read the document's pages: they end before the engine
  // document does.
  m_searchModel->shutdown();
  m_annotationModel->shutdown();
  // A bookmark edit not yet begun is dropped, one under way ends.
  m_bookmarks->shutdown();
}

QObject* EditorDocument::searchObject() const { return m_searchModel; }

QObject* EditorDocument::annotationsObject() const { return m_annotationModel; }

OutlineModel* EditorDocument::outline() const { return m_bookmarks->outline(); }
