#pragma once
// The page tools that take more than a frame run on Qt's global pool under
// a lease of the document, with progress and cancel: header and footer,
// watermark, page numbers, the page-label ranges the labels dialog edits,
// grayscale, the comment list, the N-up, booklet and resized copies, and
// the headings of the automatic bookmarks (their outline is then written by
// a bookmark edit of the document's bookmarks). The answer comes back on the
// GUI thread by `finished`.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "document/document_pool_job.h"

class PageToolJob : public DocumentPoolJob {
  Q_OBJECT
  QML_ELEMENT

public:
  explicit PageToolJob(QObject *parent = nullptr) : DocumentPoolJob(parent) {}

  // Runs one tool the document's families offer (or the core's label
  // ranges), a run still going being dropped first:
  // - "headerFooter" (args "options", the map addHeaderFooter takes),
  // - "grayscale",
  // - "nup" ("perSheet", "path"), "booklet" ("path"), "resize" ("paper",
  //   "marginMm", "path"),
  // - "watermark" ("text", "fontSize", "color", "opacity", "angle",
  //   "pages": addWatermark's), "pageNumbers" ("format", "position",
  //   "fontSize", "startAt": addPageNumbers'),
  // - "labelRanges" ("maxRows", 500 when absent): the document's page-label
  //   ranges, "count" of them and "ranges" (pageLabelRanges' rows, empty
  //   past maxRows); run again when the document changes meanwhile,
  // - "comments" ("path"): the answer's "count" is the rows written or -1,
  // - "bookmarks" ("replace"): the headings found on the pool, then their
  //   outline written; the answer comes once the outline shows it, "count"
  //   the headings written (0 on failure).
  // The answer is a map of "ok", "count" and "error" (the document's
  // lastError after a failure). Without a document the answer says not ok.
  // A kind no family offers starts nothing. cancel() stops a tool before its next
  // page or sheet: an edit is then abandoned whole and a copy writes
  // nothing.
  Q_INVOKABLE void start(const QString &kind, const QVariantMap &args = {});

signals:
  void finished(const QString &kind, const QVariantMap &result);

private:
  // The wait of the last run's finish (the outline of the headings); a new
  // run drops it, so an answer belongs to the run that wrote it.
  QMetaObject::Connection m_finishWait;
};
