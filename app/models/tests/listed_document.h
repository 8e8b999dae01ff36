#pragma once
// A document with its search, its annotations and their comment list, made, fed and stopped as the
// program's document does, for the tests of the lists, which sit below the
// layer that gathers them with the families.

#include <QObject>

#include "annotations/document_annotations.h"
#include "document/pdf_document.h"
#include "models/annotation_model.h"
#include "models/search_model.h"

class ListedDocument : public PdfDocument {
public:
  explicit ListedDocument(QObject* parent = nullptr) : PdfDocument(parent) {
    QObject::connect(this, &PdfDocument::listsStale, m_annotationModel, &AnnotationModel::requestRebuild);
  }
  ~ListedDocument() override {
    m_searchModel->shutdown();
    m_annotationModel->shutdown();
  }
  SearchModel* searchModel() const { return m_searchModel; }
  AnnotationModel* annotationModel() const { return m_annotationModel; }
  DocumentAnnotations* annots() const { return m_annots; }

private:
  SearchModel* const m_searchModel = new SearchModel(this);
  DocumentAnnotations* const m_annots = new DocumentAnnotations(this);
  AnnotationModel* const m_annotationModel = new AnnotationModel(this, m_annots);
};
