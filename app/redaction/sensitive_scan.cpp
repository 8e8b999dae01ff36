// The personal-data search as pool work: its answer is the findings and
// the pages without text, handed on by `finished`.

#include "sensitive_scan.h"

#include "document_redaction.h"

void SensitiveScan::start(const QStringList &kinds) {
  const QVariant nothing = QVariantList{QVariantList(), QVariantList()};
  // The family lives as long as its document, which the run leases.
  DocumentRedaction *const family = document() ? document()->family<DocumentRedaction>() : nullptr;
  runOnPool(
      [family, kinds, nothing](PdfDocument &,
                               const PdfDocument::KeepGoing &keepGoing) {
        // No kind asked for is nothing to find, not every kind.
        if (kinds.isEmpty() || !family)
          return nothing;
        const DocumentRedaction::SensitiveFindings found =
            family->searchSensitive(kinds, keepGoing);
        QVariantList unread;
        for (int page : found.pagesWithoutText)
          unread.append(page);
        return QVariant(QVariantList{found.hits, unread});
      },
      [this](const QVariant &answer) {
        const QVariantList parts = answer.toList();
        emit finished(parts.value(0).toList(), parts.value(1).toList());
      },
      nothing, true);
}
