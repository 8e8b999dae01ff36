// The exports family's birth with its document; its members live in
// comment_export.cpp, table_export.cpp and outlined_copy.cpp.

#include "document_exports.h"

#include "document/page_tools.h"

DocumentExports::DocumentExports(PdfDocument* document) : QObject(document), m_document(document) {
  // The comment list, which the page tool job writes on a pool thread.
  const auto comments = [this](const QVariantMap& args, const PdfDocument::KeepGoing&) -> QVariant {
    const int rows = exportComments(args.value(QStringLiteral("path")).toString());
    return PageTool::answer(rows >= 0, rows, m_document->lastError());
  };
  m_document->offerPageTool(QStringLiteral("comments"), {comments});
}
