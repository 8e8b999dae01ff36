// The whole document turned gray as one undo step: page content and
// annotation colours through the engine, CMYK annotation colours kept.

#include <array>
#include <vector>

#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document_stamps.h"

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

bool DocumentStamps::convertToGrayscale(const KeepGoing& keepGoing) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "흑백으로 바꾸기"));
  if (!scope.active) {
    // The scope holds the lock even when no step began.
    m_document->setLastError(m_document->handle() ? engineErrorText() : tr("열린 문서가 없습니다."));
    return false;
  }
  m_document->setLastError({});
  m_document->textPages().discard();
  KxDocument* const doc = m_document->handle();
  const auto fail = [&] {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return false;
  };
  const int count = m_document->pageCount();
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
