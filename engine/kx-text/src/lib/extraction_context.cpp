/*
 * Wraps page text extraction for callers: exceptions become error results, and the set of hidden
 * optional-content groups is computed once and handed to each build. extract_text_layout takes
 * that set from a DocTextContext, which recomputes it when the document revision changes, while
 * TextExtractor keeps one set for its whole life. The font functions turn a layout's font entry
 * into a usable handle, going from the embedded program to a substitute and then to a system font.
 */
#include "kx/text/extraction_context.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/text_string.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/substitute_fonts.h"
#include "kx/text/loaded_font.h"
#include "kx/text/assemble_layout.h"

namespace kx::text {

namespace {

// Runs `work`, turning an escaped exception into an Internal error.
template <class T, class Work>
Result<T> contained(Work&& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return Error::internal(e.what());
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

}  // namespace

// An FNV-1a hash over the group references. They are sorted first because equal sets may list
// their groups in different orders, and the key must not depend on that.
uint64_t visibility_key_of(const HiddenOcgSet& hidden) {
  std::vector<ObjRef> refs(hidden.groups().begin(), hidden.groups().end());
  std::sort(refs.begin(), refs.end(), [](const ObjRef& a, const ObjRef& b) {
    return a.num != b.num ? a.num < b.num : a.gen < b.gen;
  });
  uint64_t h = 0xcbf29ce484222325ULL;
  const auto feed = [&h](uint8_t byte) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  };
  for (const ObjRef& r : refs) {
    // Bytes go in lowest first by shifting, so the key is the same on any byte order. An empty set
    // returns the starting value.
    for (int i = 0; i < 4; ++i) feed(static_cast<uint8_t>(r.num >> (8 * i)));
    for (int i = 0; i < 2; ++i) feed(static_cast<uint8_t>(r.gen >> (8 * i)));
  }
  return h;
}

// The lock is held through the computation, so concurrent callers wait for one result instead of
// each building their own. Callers share ownership, which keeps an older set alive for a build
// still using it after a new revision replaces it here.
HiddenOcgSetPtr DocTextContext::hidden_ocgs(const Document& doc) {
  const uint64_t revision = doc.revision();
  std::lock_guard lock(hidden_lock_);
  if (!hidden_ || hidden_revision_ != revision) {
    hidden_ = std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(doc));
    // Stored only after the set is built: if the computation throws, the old set and its revision
    // still belong together.
    hidden_revision_ = revision;
  }
  return hidden_;
}

uint64_t DocTextContext::visibility_key(const Document& doc) { return visibility_key_of(*hidden_ocgs(doc)); }

Result<KeyedTextLayout> extract_text_layout(DocTextContext& context, const std::shared_ptr<const Document>& doc,
                                            uint64_t page_index, const TextOptions& options) {
  return contained<KeyedTextLayout>([&]() -> Result<KeyedTextLayout> {
    // The key comes from the very set the build uses.
    const HiddenOcgSetPtr hidden = context.hidden_ocgs(*doc);
    Result<TextLayout> layout = build_text_layout(doc, context.fonts(), hidden, page_index, options);
    if (!layout) return std::move(layout).error();
    return KeyedTextLayout{std::move(layout).value(), visibility_key_of(*hidden)};
  });
}

bool layout_fonts_unchanged(const TextLayout& layout, const Document& doc) {
  // Entries without a loaded font have no reads to compare and count as unchanged, as does a
  // layout with no fonts.
  for (const TextFont& font : layout.fonts) {
    if (font.font && !reads_unchanged(doc, font.font->source_reads)) return false;
  }
  return true;
}

// "Arial,Bold" and "Arial-BoldMT" both give "Arial"; a name with neither mark comes back whole.
// The result views the caller's string, which must outlive it.
std::string_view system_family_of(std::string_view name) { return name.substr(0, name.find_first_of(",-")); }

// Tries the given program, then a base-14 substitute for the full name, then a system font by
// family and the two lowest style bits. Exceptions end as null.
FontPtr make_font_handle(const TextFont& font, FontProgramPtr program) {
  try {
    const std::string name = font.name ? *font.name : std::string();
    if (program) return Font::make(std::move(program), name);
    if (FontPtr substitute = base14_substitute_font(name)) return substitute;
    return find_system_font(system_family_of(name), (font.style & 1) != 0, (font.style & 2) != 0);
  } catch (...) {
    return nullptr;
  }
}

// Uses the embedded program only if it is already in memory, so the handle may be a substitute
// until load_text_font_handle or preload_font_program has run. Type 3 fonts get no handle.
FontPtr text_font_handle(const TextFont& font) {
  if (font.type3) return nullptr;
  try {
    return make_font_handle(font, font.font ? font.font->program_if_loaded() : nullptr);
  } catch (...) {
    return nullptr;
  }
}

FontPtr load_text_font_handle(const TextFont& font, const Document& doc) {
  if (font.type3) return nullptr;
  try {
    // A null program moves on to substitution, whereas an exception from loading ends in a null
    // handle.
    FontProgramPtr program = font.embedded && font.font ? font.font->program(doc) : nullptr;
    return make_font_handle(font, std::move(program));
  } catch (...) {
    return nullptr;
  }
}

void preload_font_program(const TextFont& font, const Document& doc) {
  if (!font.embedded || font.type3 || !font.font) return;
  try {
    (void)font.font->program(doc);
  } catch (...) {
    // A program that cannot be loaded leaves the font to substitution.
  }
}

TextExtractor::TextExtractor(std::shared_ptr<const Document> doc, TextOptions options)
    : doc_(std::move(doc)), options_(options) {}

const HiddenOcgSetPtr& TextExtractor::hidden() {
  // If the computation throws, call_once stays unfinished and the next call tries again. Once set,
  // hidden_ is not replaced, so the returned reference can be read without a lock.
  std::call_once(hidden_once_, [&] { hidden_ = std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*doc_)); });
  return hidden_;
}

Result<TextLayout> TextExtractor::text_layout(uint64_t page_index) {
  return contained<TextLayout>([&]() -> Result<TextLayout> {
    return build_text_layout(doc_, fonts_, hidden(), page_index, options_);
  });
}

// Runs the same pass and assembly as build_text_layout, but records no details, passes no images
// on and writes the lines straight to UTF-8.
Result<std::string> TextExtractor::page_text(uint64_t page_index) {
  return contained<std::string>([&]() -> Result<std::string> {
    Result<Page> page = doc_->page(page_index);
    if (!page) return std::move(page).error();
    TextInterpreter interp(doc_, fonts_, hidden());
    Result<PagePassOutput> pass = run_page_pass(interp, *page, options_, false);
    if (!pass) return std::move(pass).error();
    float w = std::max(page->crop_box.x1 - page->crop_box.x0, 0.0f) * page->user_unit;
    float h = std::max(page->crop_box.y1 - page->crop_box.y0, 0.0f) * page->user_unit;
    // At 90 or 270 degrees the displayed page has its sides exchanged.
    if (page->rotation % 180 != 0) std::swap(w, h);
    const AssembledLayout assembled = assemble_layout(pass->glyphs, pass->text, {}, Rect{0, 0, w, h},
                                                      options_.column_order != 0, options_.keep_ligatures != 0);
    std::string out;
    std::vector<uint32_t> codes;
    for (const LayoutBlock& block : assembled.blocks) {
      for (const LayoutLine& line : block.lines) {
        codes.clear();
        for (const LayoutChar& c : line.chars) codes.push_back(c.c);
        // Right-to-left repair applies only to lines heading rightwards within 45 degrees of
        // horizontal, the same condition build_text_layout uses, so both give the same character
        // order.
        if (!codes.empty() && line.direction.x > 0 && line.direction.x >= std::fabs(line.direction.y)) {
          fix_rtl_order(std::span<uint32_t>(codes), [](uint32_t& c) -> uint32_t& { return c; });
        }
        for (uint32_t c : codes) append_utf8(out, static_cast<char32_t>(c));
        out += '\n';
      }
      // Each line already ends in a newline, so this leaves an empty line after every block.
      out += '\n';
    }
    return out;
  });
}

}  // namespace kx::text
