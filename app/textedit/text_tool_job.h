#pragma once
// The document's text tools (counting, replacing, blank pages, making links)
// run on Qt's global pool under a lease of the document, with progress and
// cancel, so that the window stays responsive over a long document. The
// result comes back on the GUI thread by `finished`; a count or blank-page
// search whose document changed meanwhile runs again, so what it hands back
// matches the pages as they are.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "document/document_pool_job.h"

class TextToolJob : public DocumentPoolJob {
  Q_OBJECT
  QML_ELEMENT

public:
  explicit TextToolJob(QObject *parent = nullptr) : DocumentPoolJob(parent) {}

  // Runs one tool of the document, a run still going being dropped first:
  // - "count" (args "find", "matchCase", "maxPages"): the occurrences, int;
  // - "replace" ("find", "replacement", "matchCase"): a map of "count" (the
  //   replacements written), "steps" (the undo steps they took: 1, or 0 for
  //   none) and "error" (the document's lastError afterwards);
  // - "blank": the blank pages, a list of 0-based indexes;
  // - "autolink": the links added, int.
  // Without a document the tool's empty result follows the call. An unknown
  // kind starts nothing. cancel() stops a replacement before its next page;
  // the lines it rewrote stay, one step.
  Q_INVOKABLE void start(const QString &kind, const QVariantMap &args = {});

signals:
  void finished(const QString &kind, const QVariant &result);
};
