// Saving's clean-up of the fonts text writing embedded: each large TrueType
// program cut down to the glyphs drawn with it.

#include "document_fonts.h"
#include "pdf_document.h"

#include "fonts/font_embedding.h"

#include <algorithm>

namespace {

// Font programs below this stay whole: cutting them saves little.
constexpr size_t kSubsetFontMinBytes = 120 * 1024;

}  // namespace

void DocumentFonts::optimizeInStep() {
  // A rewrite after a failed update finds its fonts done already.
  const QHash<int, EmbeddedFontRecord>& embedded = m_embeddedFonts;
  const bool pending = std::any_of(embedded.cbegin(), embedded.cend(),
                                   [](const EmbeddedFontRecord& record) { return record.font && !record.subsetApplied; });
  if (!pending || kx_doc_begin_op(m_document.handle(), QT_TRANSLATE_NOOP("Undo", "글꼴 최적화")) != KX_OK)
    return;
  const int before = kx_doc_history_position(m_document.handle());
  optimize();
  kx_doc_end_op(m_document.handle());
  // The subsets land as a step of their own, so the history has moved.
  if (kx_doc_history_position(m_document.handle()) != before)
    m_document.noteStepLanded(before);
}

void DocumentFonts::optimize() {
  QHash<int, EmbeddedFontRecord>& embedded = m_embeddedFonts;
  for (auto it = embedded.begin(); it != embedded.end(); ++it) {
    EmbeddedFontRecord& record = it.value();
    if (record.subsetApplied || !record.font)
      continue;
    const KxObjPtr font(kx_doc_object(m_document.handle(), it.key(), 0));
    if (!font || kx_obj_is_null(font.get()) > 0 || kx_obj_is_dict(font.get()) <= 0)
      continue;
    // Text writes embed only the glyphs they draw: the TrueType program in
    // the file (a CFF one is no FontFile2), not the font's, says whether
    // cutting pays.
    const KxObjPtr stream(embeddedTrueTypeProgram(font.get()));
    if (!stream || kx_dict_get_int(stream.get(), "Length1", 0) < int64_t(kSubsetFontMinBytes))
      continue;
    QList<int> glyphs(record.usedGlyphs.cbegin(), record.usedGlyphs.cend());
    glyphs.append(0);
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    if (kx_doc_subset_font(m_document.handle(), font.get(), glyphs.constData(), int(glyphs.size()), 0) == KX_OK)
      record.subsetApplied = true;
  }
}
