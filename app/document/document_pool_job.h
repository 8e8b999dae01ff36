#pragma once
// Work on one document run on Qt's global pool under a lease of it, with
// progress and cancel, so that the window stays responsive over a long
// document. What the work answers comes back on the GUI thread, only while
// its run is still the current one; a reading job whose document changed
// meanwhile runs again, so that what it hands back matches the pages as
// they are. The QML types built on it say what the work is.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "document/pdf_document.h"

class DocumentPoolJob : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(PdfDocument *document READ document WRITE setDocument NOTIFY
                 documentChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
  explicit DocumentPoolJob(QObject *parent = nullptr);
  ~DocumentPoolJob() override;

  PdfDocument *document() const { return m_document; }
  void setDocument(PdfDocument *document);
  bool running() const { return m_running; }
  double progress() const { return m_progress; }

  // Drops the running work: nothing is delivered for it. Work that edits
  // stops before its next page; what it changed stays.
  Q_INVOKABLE void cancel();

signals:
  void documentChanged();
  void runningChanged();
  void progressChanged();

protected:
  // Runs work on a pool thread (asked before each page whether to go on)
  // and hands its answer to deliver on the GUI thread. Without a document
  // deliver gets `empty`, also after the call. A reading job whose document
  // changed before the answer arrived runs again, up to three times.
  using Work = std::function<QVariant(PdfDocument &doc,
                                      const PdfDocument::KeepGoing &keepGoing)>;
  using Deliver = std::function<void(const QVariant &answer)>;
  void runOnPool(Work work, Deliver deliver, const QVariant &empty,
                 bool reading);

private:
  struct Run;
  void launch(const std::shared_ptr<Run> &run, int attempt);
  void finish(const std::shared_ptr<Run> &run, const QVariant &answer);
  void setRunning(bool running);
  void setProgress(double progress);

  QPointer<PdfDocument> m_document;
  std::shared_ptr<Run> m_run;
  bool m_running = false;
  double m_progress = 0;
};
