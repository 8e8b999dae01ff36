// The document information shown and edited by the interface.

#include <QDir>
#include <QMutexLocker>
#include <cmath>

#include "base/engine_handles.h"
#include "edit_scope.h"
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
