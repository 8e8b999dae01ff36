// The document information shown and edited by the interface, and page labels.

#include <QDir>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/engine_handles.h"
#include "edit_scope.h"
#include "page_label_numbers.h"
#include "pdf_document.h"

namespace {

struct InfoKey {
  const char* mapKey;
  const char* engineKey;
  bool writable;
};

// In the order the map is filled; the writable ones in the order written.
constexpr InfoKey kInfoKeys[] = {
    {"title", "Title", true},          {"author", "Author", true},       {"subject", "Subject", true},
    {"keywords", "Keywords", true},    {"creator", "Creator", false},    {"producer", "Producer", false},
    {"format", "format", false},       {"encryption", "encryption", false},
    {"created", "CreationDate", false}, {"modified", "ModDate", false},
};

long millimetres(double points) { return std::lround(points * 25.4 / 72.0); }

// An engine range's style code as its letter, 0 for no numbering.
char styleLetter(int32_t code) {
  return code > 0 && code < 128 ? labelStyleLetter(QString(QLatin1Char(char(code)))) : 0;
}

}  // namespace

QVariantMap PdfDocument::metadata() const {
  QMutexLocker lock(&m_engineMutex);
  QVariantMap map;
  if (!m_handle)
    return map;
  for (const InfoKey& key : kInfoKeys)
    map.insert(QLatin1String(key.mapKey), takeEngineText(kx_doc_metadata(m_handle.get(), key.engineKey)));
  // The engine names the absence of encryption; the dialog shows nothing.
  if (map.value(QStringLiteral("encryption")).toString().compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
    map.insert(QStringLiteral("encryption"), QString());
  const int pages = pageCount();
  map.insert(QStringLiteral("pages"), pages);
  map.insert(QStringLiteral("fileSize"), qlonglong(m_fileSize));
  map.insert(QStringLiteral("path"), QDir::toNativeSeparators(m_filePath));
  if (pages > 0) {
    const QSizeF size = pageSize(0);
    map.insert(QStringLiteral("pageSize"),
               QStringLiteral("%1 × %2 mm").arg(millimetres(size.width())).arg(millimetres(size.height())));
  }
  return map;
}

bool PdfDocument::setMetadata(const QVariantMap& values) {
  EditScope scope(this, QT_TRANSLATE_NOOP("Undo", "문서 정보 변경"));
  if (!scope.active) {
    m_lastError = scope.whyNotBegun();
    return false;
  }
  bool ok = true;
  for (const InfoKey& key : kInfoKeys) {
    const QString name = QLatin1String(key.mapKey);
    if (!key.writable || !values.contains(name))
      continue;
    const QByteArray value = values.value(name).toString().toUtf8();
    // The whole change is taken back on a failure, so the rest is not tried.
    if (kx_doc_set_metadata(m_handle.get(), key.engineKey, value.constData()) != KX_OK) {
      m_lastError = engineErrorText();
      ok = false;
      break;
    }
  }
  // Without pages or relayout the whole document counts as changed, even
  // when nothing was written: the dialog's confirmation marks it modified.
  scope.failed = !ok;
  return ok;
}

// What kx_doc_page_label_ranges reports (in page order, each start once,
// starts past the last page left out), with whether the document has label
// entries at all: the engine's label of a page is then the label of the
// range with the greatest start not above it.
struct PdfDocument::PageLabelTable {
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

std::shared_ptr<const PdfDocument::PageLabelTable> PdfDocument::pageLabelTable() const {
  // Only the thread of an open scope holds the engine lock while its edit is
  // unpublished; another thread that finds the lock taken is not inside it
  // and may take the stored table without waiting.
  bool insideScope = false;
  if (m_engineMutex.tryLock()) {
    insideScope = m_scopeDepth > 0;
    m_engineMutex.unlock();
  }
  if (!insideScope) {
    QMutexLocker cache(&m_pageLabelMutex);
    if (m_pageLabelTable && m_pageLabelsReadAt == contentStamp())
      return m_pageLabelTable;
  }
  QMutexLocker lock(&m_engineMutex);
  const std::pair<int, quint64> readAt = contentStamp();
  auto table = std::make_shared<PageLabelTable>();
  KxPageLabelRange* ranges = nullptr;
  int count = 0;
  if (m_handle && m_isPdf && kx_doc_has_page_labels(m_handle.get()) > 0) {
    table->present = true;
    if (kx_doc_page_label_ranges(m_handle.get(), &ranges, &count) == KX_OK) {
      table->ranges.reserve(count);
      for (int i = 0; i < count; ++i)
        table->ranges.append({ranges[i].start_page, styleLetter(ranges[i].style), ranges[i].first_number,
                              QString::fromUtf8(ranges[i].prefix)});
      kx_free_page_label_ranges(ranges, count);
    }
  }
  // An open edit's labels are not published yet and may be taken back.
  if (m_scopeDepth == 0) {
    QMutexLocker cache(&m_pageLabelMutex);
    m_pageLabelTable = table;
    m_pageLabelsReadAt = readAt;
  }
  return table;
}

// From the kept ranges: the interface asks for labels while it draws, and
// must not wait for the engine lock that an edit on a worker holds.
QString PdfDocument::pageLabel(int page) const {
  if (page < 0 || page >= pageCount())
    return QString::number(page + 1);
  const std::shared_ptr<const PageLabelTable> table = pageLabelTable();
  // Without labels the table holds no range: every page shows its number.
  return table->labelOf(page, table->rangeOf(page));
}

bool PdfDocument::hasPageLabels() const { return pageLabelTable()->present; }

int PdfDocument::pageForLabel(const QString& label) const {
  const QString wanted = label.trimmed();
  if (wanted.isEmpty())
    return -1;
  const int count = pageCount();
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

QVariantList PdfDocument::pageLabelRanges() const {
  QMutexLocker lock(&m_engineMutex);
  QVariantList list;
  KxPageLabelRange* ranges = nullptr;
  int count = 0;
  if (!m_handle || !m_isPdf || kx_doc_page_label_ranges(m_handle.get(), &ranges, &count) != KX_OK)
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

bool PdfDocument::setPageLabelRanges(const QVariantList& ranges) {
  bool ok = false;
  {
    // Not keepsPages: the page lists show labels and read them again when
    // the revision moves.
    EditScope scope(this, QT_TRANSLATE_NOOP("Undo", "쪽 번호 체계"));
    if (!scope.active) {
      m_lastError = scope.whyNotBegun();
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
    ok = kx_doc_set_page_labels(m_handle.get(), records.data(), int(records.size())) == KX_OK;
    if (!ok) {
      m_lastError = engineErrorText();
      scope.failed = true;
    }
  }
  emit pageLabelsChanged();
  return ok;
}

QString PdfDocument::formatPageLabel(const QString& style, const QString& prefix, qint64 number) const {
  return prefix + labelNumber(labelStyleLetter(style), number);
}
