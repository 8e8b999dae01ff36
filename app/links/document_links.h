#pragma once
// The document's links family: each page's links as the page view follows
// them, kept per page stamp so that pointer moves over a page of hundreds
// cost a lookup, and read ahead on the document's link thread for the pages
// in view. Made and owned by its PdfDocument, which QML reaches as
// `doc.links`; it reaches the engine only through the document's public
// members. The reading itself is document/page_links.h, which the text
// tools share.

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

#include "document/page_links.h"
#include "document/pdf_document.h"

class DocumentLinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Links belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentLinks)

public:
  // One link of a page, as readPageLinks reads it: links leading nowhere
  // are left out.
  using Link = PageLink;

  explicit DocumentLinks(PdfDocument* document);

  // The page's links in /Annots order (any thread); read once per page
  // stamp, so pointer moves over a page of hundreds cost a lookup.
  QList<Link> onPage(int page) const;
  // The page's links when they were read at its current stamp, else
  // nothing; never reaches the engine, so a hover does not wait (any
  // thread).
  std::optional<QList<Link>> readyOnPage(int page) const;
  // Reads the page's links on the document's link thread unless they are
  // at hand or already being read; linksRead(page) follows the read (any
  // thread).
  void prepare(int page);

signals:
  // A page's links read by prepare are at hand (emitted on the reading
  // thread).
  void linksRead(int page);

private:
  PdfDocument* const m_document;
  // The links read per page at its stamp, under m_mutex (not engineMutex,
  // so a hover over a page read before never waits for the engine), and the
  // pages whose read is queued or running.
  mutable QMutex m_mutex;
  mutable QHash<int, std::pair<qint64, QList<Link>>> m_read;
  QSet<int> m_reading;
};
