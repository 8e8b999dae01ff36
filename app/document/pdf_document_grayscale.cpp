// Colour questions and small page tools: the whole document turned gray as
// one undo step, the colour under a point for the eyedropper, a note pinned
// near a page's top right corner, and the line list of recognised text.

#include <QMutexLocker>
#include <QThreadPool>

#include <array>
#include <cmath>
#include <vector>

#include "annotations.h"
#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "pdf_document.h"
#include "pixel_medians.h"

namespace {

// An annotation whose colour is CMYK, as it was before its page turned
// gray: its colour, and copies of the other keys the conversion changes
// (null for one it lacked), put back after it. CMYK colours are meant for
// print and stay as they are, with the appearance drawn from them.
struct KeptAnnot {
  int id = 0;
  std::array<float, 4> cmyk{};
  std::vector<std::pair<const char*, KxObjPtr>> values;
};

constexpr std::array<const char*, 4> kKeptKeys{"IC", "DA", "MK", "AP"};

// The pixels a point of the page a colour is taken from is drawn at.
constexpr double kColorScale = 3;

std::vector<KeptAnnot> cmykAnnots(KxDocument* doc, int page) {
  std::vector<KeptAnnot> kept;
  for (const unsigned id : pageAnnotIds(doc, page)) {
    KeptAnnot annot;
    annot.id = int(id);
    int n = 0;
    if (kx_annot_color(doc, page, annot.id, &n, annot.cmyk.data()) != KX_OK || n != 4)
      continue;
    const KxObjPtr dict(kx_annot_obj(doc, page, annot.id));
    for (const char* key : kKeptKeys) {
      const KxObjPtr value(dict ? kx_dict_get(dict.get(), key) : nullptr);
      annot.values.emplace_back(key, KxObjPtr(value ? kx_obj_copy(value.get()) : nullptr));
    }
    kept.push_back(std::move(annot));
  }
  return kept;
}

bool restoreAnnots(KxDocument* doc, int page, const std::vector<KeptAnnot>& kept) {
  for (const KeptAnnot& annot : kept) {
    if (kx_annot_set_color(doc, page, annot.id, 4, annot.cmyk.data()) != KX_OK)
      return false;
    const KxObjPtr dict(kx_annot_obj(doc, page, annot.id));
    if (!dict)
      return false;
    for (const auto& [key, value] : annot.values) {
      const int status = value ? kx_dict_put(dict.get(), key, value.get()) : kx_dict_del(dict.get(), key);
      if (status != KX_OK)
        return false;
    }
  }
  return true;
}

}  // namespace

bool PdfDocument::convertToGrayscale(const KeepGoing& keepGoing) {
  EditScope scope(this, QT_TRANSLATE_NOOP("Undo", "흑백으로 바꾸기"));
  if (!scope.active) {
    // The scope holds the lock even when no step began.
    m_lastError = m_handle ? engineErrorText() : tr("열린 문서가 없습니다.");
    return false;
  }
  m_lastError.clear();
  discardTextPages();
  KxDocument* const doc = m_handle.get();
  const auto fail = [&] {
    m_lastError = engineErrorText();
    scope.failed = true;
    return false;
  };
  const int count = pageCount();
  if (count == 0) {
    // Nothing to turn gray: done, without an empty step in the history.
    scope.failed = true;
    return true;
  }
  for (int page = 0; page < count; ++page) {
    if (keepGoing && !keepGoing(page, count)) {
      // A stop takes every page back with the step and leaves no message.
      scope.failed = true;
      return false;
    }
    // The engine turns the page's content, resources and annotation colours
    // (/C, /IC, a widget's /MK, /DA) and appearances gray, so an appearance
    // drawn anew later from those keys stays gray.
    const std::vector<KeptAnnot> kept = cmykAnnots(doc, page);
    if (kx_doc_page_recolor_gray(doc, page) != KX_OK || !restoreAnnots(doc, page, kept))
      return fail();
    // Any colour of three components left is made one gray component and
    // drawn again.
    for (const unsigned id : pageAnnotIds(doc, page)) {
      int n = 0;
      float rgb[4] = {};
      if (kx_annot_color(doc, page, int(id), &n, rgb) != KX_OK || n != 3)
        continue;
      const float gray = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
      if (kx_annot_set_color(doc, page, int(id), 1, &gray) != KX_OK || kx_annot_update(doc, page, int(id), 0) != KX_OK)
        return fail();
    }
    scope.touch(page);
  }
  return true;
}

QColor PdfDocument::colorAt(int page, QPointF point) {
  if (page < 0 || page >= pageCount())
    return {};
  // The 3 x 3 pixels at scale 3 around the point: their median keeps a
  // thin line's colour and passes over a lone speck.
  const QRectF box = pageBox(page);
  const int left = int(std::floor((point.x() - box.left()) * kColorScale)) - 1;
  const int top = int(std::floor((point.y() - box.top()) * kColorScale)) - 1;
  const QImage pixels = render(page, kColorScale, QRect(left, top, 3, 3), false);
  if (pixels.isNull())
    return {};
  const QImage rgb = pixels.convertToFormat(QImage::Format_RGB32);
  const std::optional<QRgb> median = regionMedian(rgb, 0, 0, rgb.width(), rgb.height());
  return median ? QColor::fromRgb(qRed(*median), qGreen(*median), qBlue(*median)) : QColor();
}

void PdfDocument::prepareColorAt(int page) {
  if (page < 0 || page >= pageCount())
    return;
  const int docId = m_docId;
  QThreadPool::globalInstance()->start([this, docId, page] {
    const DocumentLease lease(this, docId);
    if (PdfDocument* const doc = lease.document())
      doc->render(page, kColorScale, QRect(0, 0, 1, 1), false);
  });
}

bool PdfDocument::createNoteAt(int page, const QString& text) {
  QRectF box;
  {
    // A long document's page box may still have to come from the engine.
    QMutexLocker lock(&m_engineMutex);
    box = readPageBox(page);
  }
  return createNote(page, QPointF(box.right() - 44, box.top() + 30), text, QColor(255, 196, 0)) >= 0;
}

void PdfDocument::appendTextBox(QList<TextBox>& boxes, const QString& text, const QRectF& box) {
  QString cleaned = text;
  for (QChar& c : cleaned)
    if (c.unicode() <= 32)
      c = QLatin1Char(' ');
  cleaned = cleaned.simplified();
  if (!cleaned.isEmpty())
    boxes.append({cleaned, box});
}
