// One page of a document into its `TextLayout`: the page pass over the
// page content (and, on request, the annotation appearances), the layout
// phase, and the conversion into the model's records with quads, glyph
// details, shared font names and right-to-left lines in logical order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "kx/core/object.h"
#include "kx/result.h"
#include "kx/text/font_cache.h"
#include "kx/text/optional_content.h"
#include "kx/text/text_interpreter.h"
#include "kx/text/text_layout.h"

namespace kx {
class Document;
struct Page;
}  // namespace kx

namespace kx::text {

struct TextOptions {
  uint8_t column_order = 0;
  uint8_t annotations = 0;
  uint8_t keep_ligatures = 0;
  uint8_t collect_images = 1;
  uint8_t keep_invisible_text = 1;
  uint8_t record_details = 1;
  // Annotation appearances that draw nothing but paths run when their
  // ruling lines are first asked for, not during the build (0: during it).
  uint8_t defer_path_appearances = 1;
};

Result<TextLayout> build_text_layout(const std::shared_ptr<const Document>& doc, const std::shared_ptr<FontCache>& fonts,
                                     const std::shared_ptr<const HiddenOcgSet>& hidden, uint64_t page_index,
                                     const TextOptions& options);

// The page content and, when asked, the annotation appearances, run by
// `interp`; fails only when the content cannot be opened.
Result<PagePassOutput> run_page_pass(TextInterpreter& interp, const Page& page, const TextOptions& options,
                                     bool record_details);

// A function called inside every page pass once the content has run (fonts
// loaded, glyphs collected), before the output is taken. Only tests set one:
// a probe that throws stands for an internal failure halfway through a
// build, which the entry points must contain. Null (the default) calls
// nothing.
using PagePassProbe = void (*)(const Page& page);
void set_page_pass_probe(PagePassProbe probe);

std::optional<Rect> resolved_rect(const Document& doc, const Object& obj);
std::optional<Matrix> resolved_matrix(const Document& doc, const Object& obj);

// The character classes of right-to-left reordering.
enum class BidiClass : uint8_t { Rtl, LtrLike, Neutral };
BidiClass bidi_class(uint32_t c);
// bidi_class(c) == Rtl, by the ranges alone.
bool is_rtl_code_point(uint32_t c);
// The mirror of a paired bracket, or `c` itself.
uint32_t mirrored_bracket(uint32_t c);

// Puts the items of one horizontal line whose right-to-left letters
// outnumber its left-to-right letters and digits into logical order: the
// whole line reversed, runs of left-to-right letters and digits turned
// back, brackets outside those runs mirrored. `code(item)` gives an item's
// code point by reference.
template <class Item, class CodeOf>
void fix_rtl_order(std::span<Item> items, CodeOf code) {
  // Most lines hold no right-to-left letter: those need no look at the
  // letter and digit tables.
  if (std::none_of(items.begin(), items.end(), [&](Item& item) { return is_rtl_code_point(code(item)); })) return;
  size_t rtl = 0, ltr = 0;
  for (Item& item : items) {
    const BidiClass k = bidi_class(code(item));
    rtl += k == BidiClass::Rtl;
    ltr += k == BidiClass::LtrLike;
  }
  if (rtl <= ltr) return;
  std::reverse(items.begin(), items.end());
  std::vector<bool> marked(items.size(), false);
  for (size_t k = 0; k < items.size();) {
    if (bidi_class(code(items[k])) != BidiClass::LtrLike) {
      ++k;
      continue;
    }
    size_t e = k;
    for (size_t l = k; l < items.size(); ++l) {
      const BidiClass c = bidi_class(code(items[l]));
      if (c == BidiClass::Rtl) break;
      if (c == BidiClass::LtrLike) e = l;
    }
    std::reverse(items.begin() + static_cast<std::ptrdiff_t>(k), items.begin() + static_cast<std::ptrdiff_t>(e) + 1);
    for (size_t m = k; m <= e; ++m) marked[m] = true;
    k = e + 1;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (!marked[i]) code(items[i]) = mirrored_bracket(code(items[i]));
  }
}

}  // namespace kx::text
