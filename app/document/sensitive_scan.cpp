// The personal-data search as pool work: its answer is the findings and
// the pages without text, handed on by `finished`.

#include "sensitive_scan.h"

void SensitiveScan::start(const QStringList &kinds) {
  const QVariant nothing = QVariantList{QVariantList(), QVariantList()};
  runOnPool(
      [kinds, nothing](PdfDocument &doc,
                       const PdfDocument::KeepGoing &keepGoing) {
        // No kind asked for is nothing to find, not every kind.
        if (kinds.isEmpty())
          return nothing;
        const PdfDocument::SensitiveFindings found =
            doc.searchSensitive(kinds, keepGoing);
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
