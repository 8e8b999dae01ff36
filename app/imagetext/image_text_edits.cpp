// Image-text edits as lasting objects of their page: the records read and
// written, the edit under a point, an edit taken off its page, and the
// rebuilt background the dialog previews.
#include "document/edit_scope.h"
#include "document_image_text.h"

#include <QBuffer>
#include <QMutexLocker>

#include "document/page_fills.h"
#include "image_edit_records.h"

// An edit lives in two places tied by one id: a marked section in the page's content, and a JSON
// string in the array under kImageEditsKey in the page's dictionary. Reads go through imageEdits,
// which caches the parsed list with the page's revision; storeImageEdits drops that entry and
// writes the whole list. removeEditMarkup cuts the section first and the record second, inside an
// EditScope its caller has begun. Where both locks are held, the engine mutex is taken before the
// cache mutex, and it must be recursive, since removeEditMarkup calls the other two while holding
// it.
QList<QVariantMap> DocumentImageText::imageEdits(int page) {
  const qint64 stamp = m_document->pageRevision(page);
  if (stamp == 0)
    return {};
  {
    QMutexLocker cache(&m_imageEditsMutex);
    const auto cached = m_imageEdits.constFind(page);
    if (cached != m_imageEdits.cend() && cached->first == stamp)
      return cached->second;
  }
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* const engine = m_document->handle();
  QList<QVariantMap> records;
  const KxObjPtr pageDict(engine ? kx_doc_page_obj(engine, page) : nullptr);
  const KxObjPtr stored(pageDict ? kx_dict_get(pageDict.get(), kImageEditsKey) : nullptr);
  if (stored && kx_obj_is_array(stored.get())) {
    const int count = kx_array_len(stored.get());
    for (int i = 0; i < count; ++i) {
      const KxObjPtr item(kx_array_get(stored.get(), i));
      KxBufferGuard bytes;
      // An item that is missing, is no string or cannot be read is passed over, as is one whose
      // JSON gives no record, so the page keeps its other edits.
      if (!item || !kx_obj_is_string(item.get()) || kx_obj_string_bytes(item.get(), &bytes.buffer) != KX_OK)
        continue;
      if (std::optional<ImageEditRecord> record = imageEditFromJson(bytes.bytes()))
        records.append(*record);
    }
  }
  // Kept only for the stamp the page still has.
  if (!m_document->insideOpenStep() && m_document->pageRevision(page) == stamp) {
    QMutexLocker cache(&m_imageEditsMutex);
    m_imageEdits.insert(page, {stamp, records});
  }
  return records;
}

QVariantMap DocumentImageText::imageEditAt(int page, QRectF rect) {
  // imageEdits does not check the page number itself, so the range is checked before it.
  if (!m_document->isPdf() || page < 0 || page >= m_document->pageCount())
    return {};
  const QList<QVariantMap> records = imageEdits(page);
  const qsizetype hit = imageEditHit(records, rect);
  return hit < 0 ? QVariantMap() : imageEditAnswer(records[hit]);
}

bool DocumentImageText::storeImageEdits(int page, const QList<QVariantMap>& records) {
  // Held from dropping the cached list to the last push: imageEdits fills the cache under this
  // same lock, so it cannot put the old list back in between.
  QMutexLocker lock(&m_document->engineMutex());
  {
    QMutexLocker cache(&m_imageEditsMutex);
    m_imageEdits.remove(page);
  }
  KxDocument* const engine = m_document->handle();
  const KxObjPtr pageDict(engine ? kx_doc_page_obj(engine, page) : nullptr);
  if (!pageDict)
    return false;
  if (records.isEmpty())
    return kx_dict_del(pageDict.get(), kImageEditsKey) == KX_OK;
  const KxObjPtr array(kx_dict_put_array(pageDict.get(), kImageEditsKey));
  if (!array)
    return false;
  bool stored = true;
  for (const QVariantMap& record : records) {
    const QByteArray json = imageEditJson(record);
    const KxObjPtr text(kx_obj_new_string(json.constData(), size_t(json.size())));
    // The earlier result comes last so that a failure does not skip later pushes: if the second of
    // three fails, the first and third are still tried and the result is false.
    stored = text && kx_array_push(array.get(), text.get()) == KX_OK && stored;
  }
  return stored;
}

bool DocumentImageText::removeEditMarkup(int page, const QString& id) {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* const engine = m_document->handle();
  if (!engine || page < 0 || page >= m_document->pageCount())
    return false;
  KxBufferGuard read;
  if (kx_doc_page_contents(engine, page, &read.buffer) != KX_OK) {
    m_document->setLastError(engineErrorText());
    return false;
  }
  QByteArray content = read.bytes();
  // The cut is made in the copy, so a section that is not found leaves the page as it was.
  if (!cutEditSection(content, id)) {
    m_document->setLastError(tr("고친 글자를 찾지 못했습니다."));
    return false;
  }
  // The pictures the section drew stay in the resources: a duplicated page
  // shares them, and a full save drops what nothing draws any more.
  if (kx_doc_page_set_contents(engine, page, reinterpret_cast<const uint8_t*>(content.constData()),
                               size_t(content.size())) != KX_OK) {
    m_document->setLastError(engineErrorText());
    return false;
  }
  QList<QVariantMap> records = imageEdits(page);
  records.removeIf([&id](const QVariantMap& record) { return record.value(QStringLiteral("id")).toString() == id; });
  m_document->textPages().drop(page);
  if (!storeImageEdits(page, records)) {
    m_document->setLastError(engineErrorText());
    return false;
  }
  return true;
}

bool DocumentImageText::removeImageEdit(int page, const QString& id) {
  if (page < 0 || page >= m_document->pageCount())
    return false;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "이미지 글자 다시 고치기"));
  if (!scope.active) {
    m_document->setLastError(scope.whyNotBegun());
    return false;
  }
  const bool removed = removeEditMarkup(page, id);
  scope.failed = !removed;
  // Touched on failure too, since removeEditMarkup can fail after the new content is already set.
  scope.touch(page);
  return removed;
}

QString DocumentImageText::blendPreview(int page, QRectF rect) {
  // Rendered at 2 pixels a point and handed back as a data URL; nothing is placed on the page.
  const QImage background = blendFill(*m_document, page, rect, 2.0);
  if (background.isNull())
    return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!background.save(&buffer, "PNG"))
    return {};
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
