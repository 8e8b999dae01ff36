/*
 * Registers a save hook that subsets the document's fonts; its result is dropped, so it cannot
 * fail the save.
 */
#include "kx/writer/font_subset_hook.h"

#include "kx/font/document_subset.h"

namespace kx {

namespace {
inline constexpr size_t kSubsetFontsSlot = 1;
}  // namespace

Status subset_fonts_save_pass(Document& doc, const SaveOptions&) {
  (void)subset_document_fonts(doc);
  return {};
}

void install_font_subset_save_hook() { set_save_hook(kSubsetFontsSlot, subset_fonts_save_pass); }

}  // namespace kx
