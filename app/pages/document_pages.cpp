// The pages family's birth with its document; its members live in
// page_edits.cpp, page_insert.cpp and sheet_copies.cpp.

#include "document_pages.h"

#include "document/page_tools.h"

DocumentPages::DocumentPages(PdfDocument* document) : QObject(document), m_document(document) {
  // The copies on new sheets, which the page tool job runs on a pool thread.
  using KeepGoing = PdfDocument::KeepGoing;
  const auto offer = [this](const char* kind, PageTool::Run run) {
    m_document->offerPageTool(QLatin1String(kind), {std::move(run)});
  };
  const auto path = [](const QVariantMap& args) { return args.value(QStringLiteral("path")).toString(); };
  offer("nup", [this, path](const QVariantMap& args, const KeepGoing& keepGoing) {
    return PageTool::done(*m_document, saveNUp(args.value(QStringLiteral("perSheet")).toInt(), path(args), keepGoing));
  });
  offer("booklet", [this, path](const QVariantMap& args, const KeepGoing& keepGoing) {
    return PageTool::done(*m_document, saveBooklet(path(args), keepGoing));
  });
  offer("resize", [this, path](const QVariantMap& args, const KeepGoing& keepGoing) {
    return PageTool::done(*m_document, saveResized(args.value(QStringLiteral("paper")).toString(),
                                                   args.value(QStringLiteral("marginMm")).toDouble(), path(args),
                                                   keepGoing));
  });
}
