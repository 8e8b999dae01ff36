#pragma once
// The document's text tools (counting, replacing, blank pages, making links)
// run on Qt's global pool under a lease of the document, with progress and
// cancel, so that the window stays responsive over a long document. The
// result comes back on the GUI thread by `finished`; a count or blank-page
// search whose document changed meanwhile runs again, so what it hands back
// matches the pages as they are.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "document/pdf_document.h"

class TextToolJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(PdfDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
  explicit TextToolJob(QObject* parent = nullptr);
  ~TextToolJob() override;

  PdfDocument* document() const { return m_document; }
  void setDocument(PdfDocument* document);
  bool running() const { return m_running; }
  double progress() const { return m_progress; }

  // Runs one tool of the document, a run still going being dropped first:
  // - "count" (args "find", "matchCase", "maxPages"): the occurrences, int;
  // - "replace" ("find", "replacement", "matchCase"): a map of "count" (the
  //   replacements written), "steps" (the undo steps they took) and "error"
  //   (the document's lastError afterwards);
  // - "blank": the blank pages, a list of 0-based indexes;
  // - "autolink": the links added, int.
  // Without a document the tool's empty result follows the call. An unknown
  // kind starts nothing.
  Q_INVOKABLE void start(const QString& kind, const QVariantMap& args = {});
  // Drops the running tool: no `finished` comes for it. A replacement
  // stops before its next page; the lines it rewrote stay, each one step.
  Q_INVOKABLE void cancel();

signals:
  void documentChanged();
  void runningChanged();
  void progressChanged();
  void finished(const QString& kind, const QVariant& result);

private:
  struct Run;
  void launch(const QString& kind, const QVariantMap& args, int attempt);
  void deliver(const std::shared_ptr<Run>& run, const QString& kind, const QVariant& result);
  void setRunning(bool running);
  void setProgress(double progress);

  QPointer<PdfDocument> m_document;
  std::shared_ptr<Run> m_run;
  bool m_running = false;
  double m_progress = 0;
};
