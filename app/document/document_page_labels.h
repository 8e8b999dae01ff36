#pragma once
// The page labels of one document: each page's label, the page a typed
// label names, and the label ranges read and replaced. The document makes
// and owns it and QML reaches it as doc.labels; it reaches the document
// only through the document's public members. Any thread: the labels the
// interface asks for while it draws come from ranges kept per revision, so
// they never wait for an edit that holds the engine lock.

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <utility>

class PdfDocument;

class DocumentPageLabels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Page labels belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentPageLabels)
  Q_PROPERTY(bool hasPageLabels READ hasPageLabels NOTIFY pageLabelsChanged)

public:
  // A child of document, made by it.
  explicit DocumentPageLabels(PdfDocument& document);

  bool hasPageLabels() const;
  Q_INVOKABLE QString pageLabel(int page) const;
  // The page a typed label names: the first page whose label matches
  // regardless of case, else a page number from 1; -1 when neither.
  Q_INVOKABLE int pageForLabel(const QString& label) const;
  // The label ranges as maps: "start" (page from 0), "style" ("D", "r",
  // "R", "a", "A", or empty for none), "first" and "prefix", in the
  // engine's order; empty when unreadable.
  Q_INVOKABLE QVariantList pageLabelRanges() const;
  // Replaces every range in one undo step; an empty list removes the
  // labels. False with lastError when the engine refuses them.
  Q_INVOKABLE bool setPageLabelRanges(const QVariantList& ranges);
  // The prefix followed by number in the style ("D", "r", "R", "a", "A";
  // any other style gives the prefix alone).
  Q_INVOKABLE QString formatPageLabel(const QString& style, const QString& prefix, qint64 number) const;

signals:
  void pageLabelsChanged();

private:
  PdfDocument& m_document;
  // The label ranges pageForLabel walks, with whether the document has any
  // (page_label_numbers.h), read at most once per revision and layout and
  // never inside an edit scope, which may still be taken back; under
  // m_pageLabelMutex, which never waits for the engine.
  struct PageLabelTable;
  std::shared_ptr<const PageLabelTable> pageLabelTable() const;
  mutable QMutex m_pageLabelMutex;
  mutable std::shared_ptr<const PageLabelTable> m_pageLabelTable;
  mutable std::pair<int, quint64> m_pageLabelsReadAt{-1, 0};
};
