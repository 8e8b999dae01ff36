// A seal stamped on every page in one step: the same seal at one place on
// each page, or a tally seal cut into one vertical strip a page along the
// right edges, so that the stacked pages show it whole.

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document/image_source.h"
#include "document/text_page.h"
#include "document_stamps.h"

namespace {

constexpr int kTallyMode = 1;
// A rectangle this wide or high, or less, asks for automatic placement.
constexpr double kAutomaticSide = 4;
constexpr double kSealWidth = 62;
constexpr double kTallyPointsPerPage = 5;
constexpr double kTallyMaxWidth = 130;
constexpr double kSealMargin = 40;
constexpr double kEdgeInset = 4;

// The RGBA pixels of part of the seal stored once as an image object.
KxObjPtr addSealImage(KxDocument* document, const QImage& rgba, int x0, int x1) {
  const uchar* first = rgba.constBits() + qsizetype(x0) * 4;
  return KxObjPtr(kx_doc_add_image_pixels(document, x1 - x0, rgba.height(), 4, first, size_t(rgba.bytesPerLine()),
                                          0, 0));
}

// The same seal's place on a page box: the rectangle given or the bottom
// right corner, kept kEdgeInset inside the right and bottom edges.
QRectF sealRect(const QRectF& page, const QRectF& given, double width, double height) {
  QRectF r = given.width() > kAutomaticSide
                 ? given
                 : QRectF(page.right() - width - kSealMargin, page.bottom() - height - kSealMargin, width, height);
  if (r.right() > page.right() - kEdgeInset)
    r.moveRight(page.right() - kEdgeInset);
  if (r.bottom() > page.bottom() - kEdgeInset)
    r.moveBottom(page.bottom() - kEdgeInset);
  return r;
}

// The stamp's box, in the file's coordinates, written into its dictionary.
// Set through the annotation calls it would first get the engine's own
// stamp drawing, which the picture replaces at once but every save still
// writes: some 200 bytes a page for nothing.
bool putRect(KxDocument* document, int page, int id, const QRectF& place, const KxMatrix& toPdf) {
  const KxRect shown = toKxRect(place);
  KxRect r = kx_transform_rect(&toPdf, &shown);
  if (r.x0 > r.x1)
    std::swap(r.x0, r.x1);
  if (r.y0 > r.y1)
    std::swap(r.y0, r.y1);
  // Hundredths of a point, so that the file does not spell out the float
  // noise of the conversion.
  const KxObjPtr corners(kx_obj_new_array());
  for (const float v : {r.x0, r.y0, r.x1, r.y1})
    if (kx_array_push_real(corners.get(), std::round(double(v) * 100) / 100) != KX_OK)
      return false;
  const KxObjPtr annot(kx_annot_obj(document, page, id));
  return annot && kx_dict_put(annot.get(), "Rect", corners.get()) == KX_OK;
}

// The picture as the stamp's appearance: drawn anew, or the appearance of
// the first stamp of the same seal, which every further one shows at its
// own place (the appearance box is mapped onto each stamp's rectangle).
bool putPicture(KxDocument* document, int page, int id, KxObj* image, KxObj* sharedForm) {
  if (!sharedForm)
    return kx_annot_set_stamp_image(document, page, id, image) == KX_OK;
  const KxObjPtr annot(kx_annot_obj(document, page, id));
  const KxObjPtr appearances(kx_obj_new_dict());
  return annot && kx_dict_put(appearances.get(), "N", sharedForm) == KX_OK &&
         kx_dict_put(annot.get(), "AP", appearances.get()) == KX_OK &&
         kx_dict_put_name(annot.get(), "Name", "Image") == KX_OK;
}

}  // namespace

int DocumentStamps::stampAllPages(const QString& source, int mode, QRectF rect) {
  QImage image = loadImageSource(source);
  const int count = m_document->pageCount();
  if (image.isNull() || count <= 0) {
    m_document->setLastError(tr("도장 이미지를 읽을 수 없습니다."));
    return 0;
  }
  // Straight alpha, as the engine's pixels take it.
  image.convertTo(QImage::Format_RGBA8888);
  const bool tally = mode == kTallyMode;
  EditScope scope(m_document,
                               tally ? QT_TRANSLATE_NOOP("Undo", "간인") : QT_TRANSLATE_NOOP("Undo", "모든 쪽에 도장"));
  if (!scope.active)
    return 0;
  KxDocument* document = m_document->handle();
  const QByteArray author = authorName().toUtf8();
  const char* contents = tally ? "간인" : "도장";
  const int columns = image.width();
  const double width = rect.width() > kAutomaticSide ? rect.width()
                       : tally ? std::max(std::min(count * kTallyPointsPerPage, kTallyMaxWidth), kSealWidth)
                               : kSealWidth;
  const double height = rect.width() > kAutomaticSide ? rect.height() : width * image.height() / std::max(columns, 1);

  const auto fail = [&] {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return 0;
  };
  // Every stamp of the same seal shows one image object.
  KxObjPtr shared;
  if (!tally && !(shared = addSealImage(document, image, 0, columns)))
    return fail();
  KxObjPtr sharedForm;

  int stamped = 0;
  for (int page = 0; page < count; ++page) {
    const QRectF box = m_document->readPageBox(page);
    QRectF place;
    KxObjPtr strip;
    if (tally) {
      const int x0 = int(qint64(page) * columns / count);
      const int x1 = int(qint64(page + 1) * columns / count);
      // More pages than image columns: this page's strip is empty.
      if (x1 <= x0)
        continue;
      const double w = (x1 - x0) * width / columns;
      const double centre = rect.height() > kAutomaticSide ? rect.center().y() : box.center().y();
      place = QRectF(box.right() - w, centre - height / 2, w, height);
      if (!(strip = addSealImage(document, image, x0, x1)))
        return fail();
    } else {
      place = sealRect(box, rect, width, height);
    }
    const int id = kx_annot_create(document, page, KX_ANNOT_STAMP);
    if (id < 1 || !putRect(document, page, id, place, m_document->pageTransform(page)) ||
        !putPicture(document, page, id, tally ? strip.get() : shared.get(), sharedForm.get()) ||
        kx_annot_set_contents(document, page, id, contents) != KX_OK ||
        kx_annot_set_author(document, page, id, author.constData()) != KX_OK ||
        kx_annot_update(document, page, id, 0) != KX_OK)
      return fail();
    if (!tally && !sharedForm && !(sharedForm = KxObjPtr(kx_annot_appearance(document, page, id))))
      return fail();
    scope.touch(page);
    ++stamped;
  }
  return stamped;
}
