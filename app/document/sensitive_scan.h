#pragma once
// A search of a document's text for personal data on Qt's global pool,
// under a lease of the document, with progress and cancel: the window stays
// responsive while a long document is read. The findings come back on the
// GUI thread by `finished`; a scan whose document changed meanwhile starts
// again, so the findings always match the pages as they are.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

#include "document/pdf_document.h"

class SensitiveScan : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(PdfDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
  explicit SensitiveScan(QObject* parent = nullptr);
  ~SensitiveScan() override;

  PdfDocument* document() const { return m_document; }
  void setDocument(PdfDocument* document);
  bool running() const { return m_running; }
  double progress() const { return m_progress; }

  // Searches every page for the kinds given (none: finished at once with
  // nothing); a scan still running is dropped first.
  Q_INVOKABLE void start(const QStringList& kinds);
  // Drops the running scan: no `finished` comes for it.
  Q_INVOKABLE void cancel();

signals:
  void documentChanged();
  void runningChanged();
  void progressChanged();
  // The findings as PdfDocument::findSensitive lists them, and the 0-based
  // pages that hold no text to search (scans not yet recognised).
  void finished(const QVariantList& hits, const QVariantList& pagesWithoutText);

private:
  struct Run;
  void launch(const QStringList& kinds, int attempt);
  void deliver(const std::shared_ptr<Run>& run, const QVariantList& hits, const QVariantList& unread);
  void setRunning(bool running);
  void setProgress(double progress);

  QPointer<PdfDocument> m_document;
  std::shared_ptr<Run> m_run;
  bool m_running = false;
  double m_progress = 0;
};
