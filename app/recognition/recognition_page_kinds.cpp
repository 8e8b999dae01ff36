// What kind of page a page is: with text, blank, or a picture (a scan or a
// photo). The blank and picture answers are kept per page revision, so the
// banner asking again about an unchanged page costs a lookup.
#include "document_recognition.h"

#include "document/document_leases.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>
#include <algorithm>

namespace {

// About 11 dpi: an A4 page is 89 x 126 pixels.
constexpr double kBlankScale = 0.15;
// A pixel is dark when a channel is at or below this.
constexpr int kDarkChannel = 224;
constexpr int kBlankDarkPixels = 3;
// A picture page has one image over at least this share of its box.
constexpr double kPictureShare = 0.5;

constexpr int kImageBlock = 1;

int darkPixels(const QImage& image) {
  int dark = 0;
  // A whole row is counted before the count is looked at.
  for (int y = 0; y < image.height() && dark <= kBlankDarkPixels; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = row[x];
      if (std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) <= kDarkChannel)
        ++dark;
    }
  }
  return dark;
}

}  // namespace

bool DocumentRecognition::pageHasText(int page) const { return !m_document->pageText(page).trimmed().isEmpty(); }

bool DocumentRecognition::pageIsBlank(int page) {
  const qint64 revision = m_document->pageRevision(page);
  {
    QMutexLocker lock(&m_document->engineMutex());
    const auto known = m_blankPages.constFind(page);
    if (known != m_blankPages.constEnd() && known->first == revision)
      return known->second;
  }
  const QImage image = m_document->renderPage(page, kBlankScale, false).convertToFormat(QImage::Format_RGB32);
  const bool blank = !image.isNull() && darkPixels(image) <= kBlankDarkPixels;
  // Stamp 0 is a page outside the document: indexes a script makes up keep
  // no entry.
  if (revision == 0)
    return blank;
  QMutexLocker lock(&m_document->engineMutex());
  m_blankPages.insert(page, {revision, blank});
  return blank;
}

bool DocumentRecognition::pageIsPicture(int page) {
  const qint64 revision = m_document->pageRevision(page);
  {
    QMutexLocker lock(&m_document->engineMutex());
    const auto known = m_picturePages.constFind(page);
    if (known != m_picturePages.constEnd() && known->first == revision)
      return known->second;
  }
  const TextPageRef text = m_document->textPages().textPage(page);
  // Not kept: the text page may be readable at the next question.
  if (!text)
    return false;
  const QRectF box = m_document->pageBox(page);
  const double pageArea = box.width() * box.height();
  bool picture = false;
  const int blocks = kx_textpage_block_count(text.get());
  for (int block = 0; block < blocks && !picture; ++block) {
    KxRect bounds{};
    if (kx_textpage_block_type(text.get(), block) != kImageBlock ||
        kx_textpage_block_bbox(text.get(), block, &bounds) != KX_OK)
      continue;
    const QRectF shown = QRectF(bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0).intersected(box);
    picture = shown.width() * shown.height() >= kPictureShare * pageArea;
  }
  if (revision == 0)
    return picture;
  QMutexLocker lock(&m_document->engineMutex());
  m_picturePages.insert(page, {revision, picture});
  return picture;
}

void DocumentRecognition::checkImagePage(int page) {
  PdfDocument* const document = m_document;
  const int docId = document->docId();
  QThreadPool::globalInstance()->start([document, family = this, docId, page] {
    const DocumentLease lease(document, docId);
    PdfDocument* const doc = lease.document();
    if (!doc)
      return;
    const bool hasText = family->pageHasText(page);
    // A page outside the document draws nothing, which is not a picture.
    const bool inside = page >= 0 && page < doc->pageCount();
    const bool imagePage = inside && (family->pageIsPicture(page) || (!hasText && !family->pageIsBlank(page)));
    QMetaObject::invokeMethod(
        family,
        [doc, family, docId, page, hasText, imagePage] {
          // A document closed since is told nothing more.
          const DocumentLease stillOpen(doc, docId);
          if (stillOpen.document())
            emit family->imagePageChecked(page, hasText, imagePage);
        },
        Qt::QueuedConnection);
  });
}
