// The bookmarks family's birth with its document and its worker's end; its
// members live in bookmarks_edits.cpp and bookmarks_headings.cpp.

#include "document_bookmarks.h"

#include <memory>

#include "document/page_tools.h"
#include "outline_model.h"

#include <QThreadPool>

DocumentBookmarks::DocumentBookmarks(PdfDocument* document) : QObject(document), m_document(document) {
  m_bookmarkPool = new QThreadPool(this);
  m_bookmarkPool->setMaxThreadCount(1);
  m_outline = new OutlineModel(this);
  connect(document, &PdfDocument::listsStale, m_outline, [this](bool outline) {
    if (outline)
      m_outline->rebuildLater(m_document);
  });
  // Emitted with the engine lock held, maybe on a worker: the read stops
  // before the signal returns.
  connect(document, &PdfDocument::readersMustStop, m_outline, &OutlineModel::stopReading, Qt::DirectConnection);
  offerHeadingsTool();
}

void DocumentBookmarks::offerHeadingsTool() {
  using HeadingList = std::shared_ptr<QList<Heading>>;
  PageTool tool;
  // The headings found on the pool travel to the GUI thread, where their
  // outline is written.
  tool.run = [this](const QVariantMap&, const PdfDocument::KeepGoing& keepGoing) {
    return QVariant::fromValue(std::make_shared<QList<Heading>>(findHeadings(keepGoing)));
  };
  tool.finish = [this](QObject* context, const QVariant& found, const QVariantMap& args,
                       const PageTool::Answer& answer) -> QMetaObject::Connection {
    if (!found.canConvert<HeadingList>()) {
      answer(found.toMap());
      return {};
    }
    const HeadingList list = found.value<HeadingList>();
    const int count = list ? int(list->size()) : 0;
    if (!list || !writeHeadingOutline(*list, args.value(QStringLiteral("replace")).toBool())) {
      answer(PageTool::answer(false, 0, list ? m_document->lastError() : QString()));
      return {};
    }
    // The outline is written on the bookmark thread: the answer waits until
    // the outline shows the new rows (or the failure that bookmarkEditFailed
    // tells the window).
    return connect(this, &DocumentBookmarks::outlineEdited, context, [this, answer, count](int reveal) {
      // A written outline reveals its first row.
      const bool ok = reveal >= 0;
      answer(PageTool::answer(ok, ok ? count : 0, m_document->lastError()));
    });
  };
  tool.reading = true;
  m_document->offerPageTool(QStringLiteral("bookmarks"), std::move(tool));
}

void DocumentBookmarks::shutdown() {
  m_bookmarkStop = true;
  m_bookmarkPool->waitForDone();
}
