// Page labels: the ranges read once per revision for the labels the
// interface shows and the pages typed labels name, and the ranges read and
// replaced whole.

#include "document_page_labels.h"

#include <QMutexLocker>
#include <algorithm>
#include <vector>

#include "base/engine_handles.h"
#include "edit_scope.h"
#include "page_label_numbers.h"
#include "pdf_document.h"

namespace {

// An engine range's style code as its letter, 0 for no numbering.
char styleLetter(int32_t code) {
  return code > 0 && code < 128 ? labelStyleLetter(QString(QLatin1Char(char(code)))) : 0;
}

}  // namespace

DocumentPageLabels::DocumentPageLabels(PdfDocument& document) : QObject(&document), m_document(document) {
  // Page labels may follow any history change (an undo can restore them).
  connect(&document, &PdfDocument::historyChanged, this, &DocumentPageLabels::pageLabelsChanged);
}

// What kx_doc_page_label_ranges reports (in page order, each start once,
// starts past the last page left out), with whether the document has label
// entries at all: the engine's label of a page is then the label of the
// range with the greatest start not above it.
struct DocumentPageLabels::PageLabelTable {
  struct Range {
    int start = 0;
    char style = 0;
    qint64 first = 1;
    QString prefix;
  };
  bool present = false;
  QList<Range> ranges;

  // The range covering a page: the last that starts on or before it; -1
  // for none.
  qsizetype rangeOf(int page) const {
    const auto after = std::upper_bound(ranges.cbegin(), ranges.cend(), page,
                                        [](int p, const Range& range) { return p < range.start; });
    return qsizetype(after - ranges.cbegin()) - 1;
  }

  // The page's label as the engine gives it, a page without one by its
  // number.
  QString labelOf(int page, qsizetype range) const {
    QString text;
    if (range >= 0) {
      const Range& r = ranges[range];
      text = r.prefix + labelNumber(r.style, r.first + (page - r.start));
    }
    return text.isEmpty() ? QString::number(page + 1) : text;
  }
};

std::shared_ptr<const DocumentPageLabels::PageLabelTable> DocumentPageLabels::pageLabelTable() const {
  // Only the thread of an open scope holds the engine lock while its edit is
  // unpublished; another thread that finds the lock taken is not inside it
  // and may take the stored table without waiting.
  if (!m_document.insideOpenStep()) {
    QMutexLocker cache(&m_pageLabelMutex);
    if (m_pageLabelTable && m_pageLabelsReadAt == m_document.contentStamp())
      return m_pageLabelTable;
  }
  QMutexLocker lock(&m_document.engineMutex());
  KxDocument* handle = m_document.handle();
  const std::pair<int, quint64> readAt = m_document.contentStamp();
  auto table = std::make_shared<PageLabelTable>();
  KxPageLabelRange* ranges = nullptr;
  int count = 0;
  if (m_document.isPdf() && kx_doc_has_page_labels(handle) > 0) {
    table->present = true;
    if (kx_doc_page_label_ranges(handle, &ranges, &count) == KX_OK) {
      table->ranges.reserve(count);
      for (int i = 0; i < count; ++i)
        table->ranges.append({ranges[i].start_page, styleLetter(ranges[i].style), ranges[i].first_number,
                              QString::fromUtf8(ranges[i].prefix)});
      kx_free_page_label_ranges(ranges, count);
    }
  }
  // An open edit's labels are not published yet and may be taken back.
  if (!m_document.insideOpenStep()) {
    QMutexLocker cache(&m_pageLabelMutex);
    m_pageLabelTable = table;
    m_pageLabelsReadAt = readAt;
  }
  return table;
}

// From the kept ranges: the interface asks for labels while it draws, and
// must not wait for the engine lock that an edit on a worker holds.
QString DocumentPageLabels::pageLabel(int page) const {
  if (page < 0 || page >= m_document.pageCount())
    return QString::number(page + 1);
  const std::shared_ptr<const PageLabelTable> table = pageLabelTable();
  // Without labels the table holds no range: every page shows its number.
  return table->labelOf(page, table->rangeOf(page));
}

bool DocumentPageLabels::hasPageLabels() const { return pageLabelTable()->present; }

int DocumentPageLabels::pageForLabel(const QString& label) const {
  const QString wanted = label.trimmed();
  if (wanted.isEmpty())
    return -1;
  const int count = m_document.pageCount();
  // The ranges are read once per revision and the labels formatted here as
  // the engine formats them, without an engine call and its lock per page.
  const std::shared_ptr<const PageLabelTable> table = pageLabelTable();
  if (table->present) {
    const QList<PageLabelTable::Range>& ranges = table->ranges;
    qsizetype next = 0;
    for (int page = 0; page < count; ++page) {
      while (next < ranges.size() && ranges[next].start <= page)
        ++next;
      if (table->labelOf(page, next - 1).compare(wanted, Qt::CaseInsensitive) == 0)
        return page;
    }
  }
  bool isNumber = false;
  const int number = wanted.toInt(&isNumber, 10);
  return isNumber && number >= 1 && number <= count ? number - 1 : -1;
}

QVariantList DocumentPageLabels::pageLabelRanges() const {
  QMutexLocker lock(&m_document.engineMutex());
  QVariantList list;
  KxPageLabelRange* ranges = nullptr;
  int count = 0;
  if (!m_document.isPdf() || kx_doc_page_label_ranges(m_document.handle(), &ranges, &count) != KX_OK)
    return list;
  list.reserve(count);
  for (int i = 0; i < count; ++i) {
    const KxPageLabelRange& range = ranges[i];
    const char style = styleLetter(range.style);
    list.append(QVariantMap{{QStringLiteral("start"), range.start_page},
                            {QStringLiteral("style"), style ? QString(QLatin1Char(style)) : QString()},
                            {QStringLiteral("first"), range.first_number},
                            {QStringLiteral("prefix"), QString::fromUtf8(range.prefix)}});
  }
  kx_free_page_label_ranges(ranges, count);
  return list;
}

bool DocumentPageLabels::setPageLabelRanges(const QVariantList& ranges) {
  bool ok = false;
  {
    // Not keepsPages: the page lists show labels and read them again when
    // the revision moves.
    EditScope scope(&m_document, QT_TRANSLATE_NOOP("Undo", "쪽 번호 체계"));
    if (!scope.active) {
      m_document.setLastError(scope.whyNotBegun());
      return false;
    }
    QList<QByteArray> prefixes;  // alive until the engine has taken them
    prefixes.reserve(ranges.size());
    std::vector<KxPageLabelRange> records;
    records.reserve(size_t(ranges.size()));
    for (const QVariant& item : ranges) {
      const QVariantMap map = item.toMap();
      KxPageLabelRange record{};
      record.start_page = map.value(QStringLiteral("start"), 0).toInt();
      record.style = labelStyleLetter(map.value(QStringLiteral("style")).toString());
      record.first_number = std::max(1, map.value(QStringLiteral("first"), 1).toInt());
      prefixes.append(map.value(QStringLiteral("prefix")).toString().toUtf8());
      record.prefix = prefixes.last().data();
      records.push_back(record);
    }
    ok = kx_doc_set_page_labels(m_document.handle(), records.data(), int(records.size())) == KX_OK;
    if (!ok) {
      m_document.setLastError(engineErrorText());
      scope.failed = true;
    }
  }
  emit pageLabelsChanged();
  return ok;
}

QString DocumentPageLabels::formatPageLabel(const QString& style, const QString& prefix, qint64 number) const {
  return prefix + labelNumber(labelStyleLetter(style), number);
}
