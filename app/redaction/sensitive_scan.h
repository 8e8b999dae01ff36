#pragma once
// A search of a document's text for personal data on Qt's global pool,
// under a lease of the document, with progress and cancel: the window stays
// responsive while a long document is read. The findings come back on the
// GUI thread by `finished`; a scan whose document changed meanwhile starts
// again, so the findings always match the pages as they are.

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "document/document_pool_job.h"

class SensitiveScan : public DocumentPoolJob {
  Q_OBJECT
  QML_ELEMENT

public:
  explicit SensitiveScan(QObject *parent = nullptr) : DocumentPoolJob(parent) {}

  // Searches every page for the kinds given (none: finished at once with
  // nothing); a scan still running is dropped first.
  Q_INVOKABLE void start(const QStringList &kinds);

signals:
  // The findings as DocumentRedaction::findSensitive lists them, and the
  // 0-based pages that hold no text to search (scans not yet recognised).
  void finished(const QVariantList &hits, const QVariantList &pagesWithoutText);
};
