// Page areas taken out for good: Redact marks burnt into the content, an
// area erased to look like blank paper (with the style of the text that
// stood there, for typing a replacement), and an area copied to the
// clipboard as a picture whose scale is remembered so that a paste puts it
// back at its size on the page.

#include <QClipboard>
#include <QGuiApplication>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document/page_fills.h"
#include "base/engine_handles.h"
#include "document_redaction.h"
#include "document/redaction_flags.h"
#include "document/text_page.h"

namespace {

// An erase also takes comments sticking out of the area by this much.
constexpr double kEraseSlack = 2;
// Below this after clipping there is nothing to erase.
constexpr double kMinEraseSide = 1;
// A smaller copy area means "the whole page".
constexpr double kMinCopySide = 4;
constexpr double kMaxCopyPixels = 40'000'000;
// An image this many times the erased area is a scan under it.
constexpr double kLargeImageFactor = 2.5;

// The last region put on the clipboard (GUI thread only): no image matches
// before the first copy.
struct CopiedRegion {
  QSize pixels{-1, -1};
  double scale = 0;
};
CopiedRegion& copiedRegion() {
  static CopiedRegion region;
  return region;
}

bool ok(int status) { return status == KX_OK; }

// Redact annotations on one page (engineMutex held).
int countRedactMarks(KxDocument* document, int page) {
  int marks = 0;
  for (unsigned id : pageAnnotIds(document, page))
    if (kx_annot_type(document, page, int(id)) == KX_ANNOT_REDACT)
      ++marks;
  return marks;
}

bool keptByErase(int type) {
  return type == KX_ANNOT_LINK || type == KX_ANNOT_REDACT || type == KX_ANNOT_POPUP || type == KX_ANNOT_WIDGET;
}

// Whether any picture of the text page meets the rectangle.
bool imageMeets(KxTextPage* tp, const QRectF& r) {
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    KxRect b{};
    if (kx_textpage_block_type(tp, block) == 1 && ok(kx_textpage_block_bbox(tp, block, &b)) &&
        fromKxRect(b).normalized().intersects(r))
      return true;
  }
  return false;
}

}  // namespace

int DocumentRedaction::redactionCount() const {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* const document = m_document->handle();
  if (!document)
    return 0;
  int marks = 0;
  for (int page = 0; page < m_document->pageCount(); ++page)
    marks += countRedactMarks(document, page);
  return marks;
}

int DocumentRedaction::applyRedactions() {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "가리기 적용"));
  if (!scope.active)
    return 0;
  KxDocument* const document = m_document->handle();
  int pages = 0;
  for (int page = 0; page < m_document->pageCount(); ++page) {
    if (countRedactMarks(document, page) <= 0)
      continue;
    if (kx_page_apply_redactions(document, page, kApplyRedactionFlags) < 0) {
      m_document->setLastError(engineErrorText());
      scope.failed = true;
      return -1;
    }
    scope.touch(page);
    ++pages;
  }
  // Nothing applied: the empty step is dropped rather than marking the
  // document modified.
  if (pages == 0)
    scope.failed = true;
  return pages;
}

bool DocumentRedaction::hasLargeImageUnder(int page, const QRectF& rect) const {
  const TextPageRef textPage = m_document->textPages().textPage(page);
  if (!textPage)
    return false;
  KxTextPage* const tp = textPage.get();
  const QRectF r = rect.normalized();
  const QRectF grown = r.adjusted(-1, -1, 1, 1);
  const double area = r.width() * r.height();
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    KxRect b{};
    if (kx_textpage_block_type(tp, block) != 1 || !ok(kx_textpage_block_bbox(tp, block, &b)))
      continue;
    const QRectF box = fromKxRect(b).normalized();
    // An image inside the area is what is erased, not the paper under it.
    if (box.intersects(r) && !grown.contains(box) && box.width() * box.height() > kLargeImageFactor * area)
      return true;
  }
  return false;
}

QVariantMap DocumentRedaction::eraseArea(int page, const QRectF& rect, const QString& fill) {
  QVariantMap result{{QStringLiteral("ok"), false}};
  if (!m_document->handle() || !m_document->isPdf()) {
    m_document->setLastError(tr("PDF로 바꾼 뒤에 지울 수 있습니다."));
    return result;
  }
  if (page < 0 || page >= m_document->pageCount())
    return result;
  const QRectF r = rect.normalized().intersected(m_document->pageBox(page));
  if (r.width() < kMinEraseSide || r.height() < kMinEraseSide) {
    m_document->setLastError(tr("지울 곳을 드래그해서 감싸 주세요."));
    return result;
  }

  // The text that stood there: the line at the centre, else one starting
  // near the left edge (a wide drag over a short line).
  PageTextLine line = m_document->textPages().lineAt(page, r.center());
  if (!line.found || !line.box.intersects(r))
    line = m_document->textPages().lineAt(page, QPointF(r.left() + std::min(r.width() / 4, 12.0), r.center().y()));
  const bool styled = line.found && line.box.intersects(r);
  result.insert(QStringLiteral("fontSize"), styled ? double(line.fontSize) : 0.0);
  result.insert(QStringLiteral("color"), styled ? line.color : QColor(Qt::black));

  const bool paper = fill == QLatin1String("paper");
  const bool blend = fill == QLatin1String("blend");
  const bool background = paper || blend || hasLargeImageUnder(page, r);
  // Without a background the engine paints nothing over the spot: the
  // paper colour only fills the blanked pixels of a picture partly under
  // it, so the surroundings are sampled only when there is one.
  const TextPageRef textPage = background ? TextPageRef() : m_document->textPages().textPage(page);
  const bool sample = background || (textPage && imageMeets(textPage.get(), r));
  const EraseFill sampled = sample ? eraseFill(page, r, blend) : EraseFill();
  QImage patch;
  if (background && !paper && (!sampled.uniform || blend))
    patch = sampled.image;
  result.insert(QStringLiteral("fill"), !background     ? QStringLiteral("none")
                                        : patch.isNull() ? QStringLiteral("paper")
                                        : sampled.copied ? QStringLiteral("copy")
                                                         : QStringLiteral("blend"));

  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "영역 지우기"));
  if (!scope.active)
    return result;
  KxDocument* const document = m_document->handle();
  const auto fail = [&] {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return result;
  };

  // Comments wholly inside go with what they annotate; links, fields and
  // marks are not the page's content.
  const QList<unsigned> ids = pageAnnotIds(document, page);
  const QRectF inside = r.adjusted(-kEraseSlack, -kEraseSlack, kEraseSlack, kEraseSlack);
  for (unsigned id : ids) {
    const int type = kx_annot_type(document, page, int(id));
    KxRect bounds{};
    // A reply deleted with its comment has no bounds any more.
    if (!keptByErase(type) && ok(kx_annot_bounds(document, page, int(id), &bounds)) &&
        inside.contains(fromKxRect(bounds).normalized()) && !ok(kx_annot_delete(document, page, int(id))))
      return fail();
  }

  // The engine keeps every annotation over the area (the flags), so those
  // left are kept whether written as objects or directly into /Annots.
  const KxRect markRect = toKxRect(r);
  const int mark = kx_annot_create(document, page, KX_ANNOT_REDACT);
  const float colour[] = {float(sampled.colour.redF()), float(sampled.colour.greenF()),
                          float(sampled.colour.blueF())};
  if (mark <= 0 || !ok(kx_annot_set_rect(document, page, mark, &markRect)) ||
      !ok(kx_annot_set_interior_color(document, page, mark, 3, colour)) ||
      !ok(kx_annot_apply_redaction(document, page, mark, background ? kEraseOnBackgroundFlags : kEraseFlags)))
    return fail();
  if (!patch.isNull() && !placeImage(*m_document, page, r, patch)) {
    scope.failed = true;
    return result;
  }
  scope.touch(page);
  result.insert(QStringLiteral("ok"), true);
  result.insert(QStringLiteral("rect"), r);
  return result;
}

bool DocumentRedaction::copyRegion(int page, const QRectF& rect, double scale) {
  if (page < 0 || page >= m_document->pageCount())
    return false;
  const QRectF box = m_document->pageBox(page);
  QRectF r = rect.normalized().intersected(box);
  if (r.width() < kMinCopySide || r.height() < kMinCopySide)
    r = box;
  const double used = std::min(scale, std::sqrt(kMaxCopyPixels / std::max(r.width() * r.height(), 1.0)));
  const int width = std::max(int(r.width() * used + 0.5), 1);
  const int height = std::max(int(r.height() * used + 0.5), 1);
  const QRect pixels(int((r.left() - box.left()) * used), int((r.top() - box.top()) * used), width, height);
  const QImage image = m_document->render(page, used, pixels, false);
  if (image.isNull())
    return false;
  const QImage copied = image.convertToFormat(QImage::Format_RGB32);
  QGuiApplication::clipboard()->setImage(copied);
  copiedRegion() = {copied.size(), used};
  return true;
}

double DocumentRedaction::copiedRegionScale(const QSize& pixels) {
  const CopiedRegion& region = copiedRegion();
  return pixels == region.pixels ? region.scale : 0;
}
