// Scan enhancement: the pages chosen, each drawn, straightened, cleaned and
// encoded without the engine lock, then all of them put in place as one
// step. Preparing takes most of the time and may run on a worker while the
// document is being edited; storing refuses pages that moved on meanwhile.
#include "document/edit_scope.h"
#include "document_recognition.h"

#include "scan_cleaning.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <atomic>
#include <memory>

namespace {

// A page with less text than this is taken for a scan.
constexpr int kScanTextLimit = 25;
// Annotations and form widgets stay on the page: drawn into its image too,
// they would show twice, and a comment deleted later would stay burnt in.
constexpr unsigned kPageOnlyFlags = 0x02 | 0x20;

bool cancelled(int* cancel) { return cancel && std::atomic_ref<int>(cancel[0]).load() != 0; }

struct DisplayListDrop {
  void operator()(KxDisplayList* list) const { kx_display_list_drop(list); }
};

bool hasPixels(const KxPixmap& pixmap) { return pixmap.data && pixmap.width > 0 && pixmap.height > 0; }

// The pixmap as 8-bit RGB, sharing its memory when it already is; null for
// a channel count the engine should not give.
QImage rgbView(const KxPixmap& pixmap) {
  QImage::Format format = QImage::Format_Invalid;
  switch (pixmap.channels) {
    case 1:
      format = QImage::Format_Grayscale8;
      break;
    case 3:
      format = QImage::Format_RGB888;
      break;
    case 4:
      format = QImage::Format_RGBA8888_Premultiplied;
      break;
    default:
      return {};
  }
  const QImage view(pixmap.data, pixmap.width, pixmap.height, qsizetype(pixmap.stride), format);
  return format == QImage::Format_RGB888 ? view : view.convertToFormat(QImage::Format_RGB888);
}

qsizetype codePoints(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++count)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
  return count;
}

}  // namespace

bool DocumentRecognition::looksScanned(int page) const {
  return codePoints(m_document->pageText(page).simplified()) < kScanTextLimit;
}

QList<int> DocumentRecognition::scanPages(const QList<int>& pages, bool onlyScans) {
  QList<int> chosen;
  const int count = m_document->pageCount();
  if (pages.isEmpty()) {
    for (int page = 0; page < count; ++page)
      chosen.append(page);
  } else {
    for (int page : pages)
      if (page >= 0 && page < count && !chosen.contains(page))
        chosen.append(page);
  }
  if (onlyScans)
    chosen.removeIf([this](int page) { return !looksScanned(page); });
  m_document->setLastError(chosen.isEmpty() ? tr("보정할 스캔 페이지가 없습니다.") : QString());
  return chosen;
}

bool DocumentRecognition::prepareScan(int page, bool deskew, bool clean, int* cancel, PreparedScan* out) {
  const auto fail = [this](const QString& reason) {
    m_document->setLastError(reason);
    return false;
  };
  const auto engineFailure = [&] {
    if (cancelled(cancel))
      return fail(tr("취소했습니다."));
    const QString reason = engineErrorText();
    return fail(reason.isEmpty() ? tr("페이지를 읽을 수 없습니다.") : reason);
  };
  if (cancelled(cancel))
    return fail(tr("취소했습니다."));

  PreparedScan scan;
  scan.page = page;
  std::unique_ptr<KxDisplayList, DisplayListDrop> list;
  {
    QMutexLocker engine(&m_document->engineMutex());
    KxDocument* const handle = m_document->handle();
    if (!handle || page < 0 || page >= m_document->pageCount())
      return fail(tr("페이지를 읽을 수 없습니다."));
    scan.revision = m_document->pageRevision(page);
    scan.box = m_document->readPageBox(page);
    // Closing takes this for writing: the document stays while the page is
    // recorded, and edits go on meanwhile.
    QReadLocker building(&m_document->displayListLock());
    engine.unlock();
    list.reset(kx_doc_display_list(handle, page, kPageOnlyFlags));
  }
  if (!list)
    return engineFailure();

  const double scale = scanRenderScale(scan.box);
  const KxMatrix shift = kx_matrix_translate(float(-scan.box.x()), float(-scan.box.y()));
  const KxMatrix zoom = kx_matrix_scale(float(scale), float(scale));
  const KxMatrix transform = kx_matrix_concat(&shift, &zoom);
  KxPixmapGuard drawn;
  if (kx_display_list_render(list.get(), &transform, nullptr, kPageOnlyFlags, cancel, &drawn.pixmap) != KX_OK ||
      cancelled(cancel) || !hasPixels(drawn.pixmap))
    return engineFailure();
  list.reset();

  if (deskew) {
    const float skew = kx_pixmap_detect_skew(&drawn.pixmap);
    KxPixmapGuard turned;
    if (scanSkewCorrected(skew) && kx_pixmap_deskew(&drawn.pixmap, skew, &turned.pixmap) == KX_OK &&
        hasPixels(turned.pixmap))
      std::swap(drawn.pixmap, turned.pixmap);
  }
  if (cancelled(cancel))
    return fail(tr("취소했습니다."));

  const QImage rgb = rgbView(drawn.pixmap);
  if (rgb.isNull())
    return fail(tr("스캔 이미지를 만들지 못했습니다."));
  scan.jpeg = scanJpeg(clean ? cleanScan(rgb) : rgb);
  if (scan.jpeg.isEmpty())
    return fail(tr("스캔 이미지를 만들지 못했습니다."));
  *out = std::move(scan);
  return true;
}

int DocumentRecognition::storeScans(const QList<PreparedScan>& scans) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "스캔 보정"));
  if (!scope.active) {
    m_document->setLastError(scope.whyNotBegun());
    return 0;
  }
  m_document->setLastError({});
  const auto fail = [&](const QString& reason) {
    m_document->setLastError(reason);
    scope.failed = true;
    return 0;
  };
  if (scans.isEmpty())
    return fail(tr("보정할 스캔 페이지가 없습니다."));
  // Every page is checked before any is changed: a page drawn before an
  // edit would put the edit out of sight.
  for (const PreparedScan& scan : scans)
    if (scan.page < 0 || scan.page >= m_document->pageCount() || m_document->pageRevision(scan.page) != scan.revision)
      return fail(
          tr("보정하는 동안 %1쪽이 바뀌어 아무 쪽도 바꾸지 않았습니다. 다시 시도하세요.").arg(scan.page + 1));

  KxDocument* const doc = m_document->handle();
  const auto engineFailure = [&] {
    const QString reason = engineErrorText();
    return fail(reason.isEmpty() ? tr("스캔 이미지를 만들지 못했습니다.") : reason);
  };
  int stored = 0;
  for (const PreparedScan& scan : scans) {
    // The JPEG is kept as it is (DCT data), gray or RGB as it was written.
    const KxObjPtr image(kx_doc_add_image_file(doc, scan.jpeg.constData(), size_t(scan.jpeg.size())));
    if (!image)
      return engineFailure();
    const KxObjPtr pageDict(kx_doc_page_obj(doc, scan.page));
    const KxObjPtr resources(pageDict ? kx_dict_put_dict(pageDict.get(), "Resources") : nullptr);
    const KxObjPtr xobjects(resources ? kx_dict_put_dict(resources.get(), "XObject") : nullptr);
    const KxObjPtr ref(xobjects ? kx_obj_new_ref(doc, kx_obj_num(image.get()), kx_obj_gen(image.get())) : nullptr);
    if (!ref || kx_dict_put(xobjects.get(), "KestrelScan", ref.get()) != KX_OK)
      return engineFailure();
    const QByteArray content = scanPageContent(scanImageMatrix(scan.box, m_document->pageTransform(scan.page)));
    if (kx_doc_page_set_contents(doc, scan.page, reinterpret_cast<const uint8_t*>(content.constData()),
                                 size_t(content.size())) != KX_OK)
      return engineFailure();
    scope.touch(scan.page);
    m_document->textPages().drop(scan.page);
    ++stored;
  }
  // No page box changed: the touched pages get new stamps and the others
  // keep their tiles.
  m_document->textPages().discard();
  return stored;
}

int DocumentRecognition::enhanceScans(const QList<int>& pages, bool deskew, bool clean, bool onlyScans) {
  const QList<int> chosen = scanPages(pages, onlyScans);
  if (chosen.isEmpty())
    return 0;
  QList<PreparedScan> scans;
  for (int page : chosen) {
    PreparedScan scan;
    if (!prepareScan(page, deskew, clean, nullptr, &scan))
      return 0;
    scans.append(std::move(scan));
  }
  return storeScans(scans);
}
