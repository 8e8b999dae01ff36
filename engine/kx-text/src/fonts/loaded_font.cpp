/*
 * Answers width, text and program queries for a font after loading. fill_shown() flattens the
 * texts of the 256 simple codes into one scalar array with a start and count per code, and must
 * run after code_texts is final. The font program is parsed on first demand or handed over by the
 * loader; both paths share one once-flag, so a single result is kept for the font's life.
 */
#include "kx/text/loaded_font.h"

#include <algorithm>

#include "kx/text/font_descriptor.h"

namespace kx::text {

float CompositeFontData::width_for(uint32_t cid) const {
  if (widths) {
    const auto it = std::upper_bound(widths->begin(), widths->end(), cid,
                                     [](uint32_t c, const WidthRange& r) { return c < r.first; });
    // The ranges must be sorted by first CID. With ranges 10-20 and 30-40, CID 25 finds 30-40 as
    // the next range and steps back to 10-20, whose end it passes, so it gets the default width.
    if (it != widths->begin() && cid <= std::prev(it)->last) return std::prev(it)->width;
  }
  return default_width;
}

void SimpleFontData::fill_shown(const std::optional<ToUnicodeMap>& to_unicode) {
  // The most scalars one glyph records.
  constexpr size_t kMaxGlyphChars = 65535;
  shown_scalars.clear();
  shown_scalars.reserve(256);
  const auto push_text = [&](std::string_view utf8) {
    const std::u32string scalars = utf8_to_scalars(utf8);
    shown_scalars.insert(shown_scalars.end(), scalars.begin(),
                         scalars.begin() + static_cast<std::ptrdiff_t>(std::min(scalars.size(), kMaxGlyphChars)));
  };
  for (uint32_t code = 0; code < 256; ++code) {
    shown_start[code] = static_cast<uint32_t>(shown_scalars.size());
    bool skip_identity = false;
    bool done = false;
    if (to_unicode) {
      if (const std::optional<std::string_view> entry = tounicode_entry(*to_unicode, code)) {
        if (has_real_text(*entry)) {
          // As CodeText::from_text reads it: one sequence is its character.
          if (const std::optional<uint32_t> c = CodeText::single_char(*entry)) {
            shown_scalars.push_back(*c);
          } else {
            push_text(*entry);
          }
          done = true;
        }
        // A map entry without real text still rules out the identity reading below; the code then
        // falls back to its own text, or to U+FFFD.
        skip_identity = true;
      }
    }
    if (!done) {
      const CodeText& own = code_texts[code];
      if (!skip_identity && to_unicode && to_unicode->identity() && code != 0) {
        shown_scalars.push_back(code);
      } else if (own.kind == CodeText::Kind::Char) {
        shown_scalars.push_back(own.ch);
      } else if (own.kind == CodeText::Kind::Text) {
        push_text(*own.text);
      } else {
        shown_scalars.push_back(0xFFFD);
      }
    }
    // The cap in push_text() is the largest uint16_t, so this cast loses nothing.
    shown_count[code] = static_cast<uint16_t>(shown_scalars.size() - shown_start[code]);
  }
}

FontProgramPtr LoadedFont::program(const Document& doc) const {
  // Pairs with the release stores below: a thread that sees true also sees the finished program_,
  // without entering call_once.
  if (program_loaded_.load(std::memory_order_acquire)) return program_;
  std::call_once(program_once_, [&] {
    if (font_file) program_ = load_font_program(doc, *font_file);
    program_loaded_.store(true, std::memory_order_release);
  });
  return program_;
}

void LoadedFont::adopt_program(FontProgramPtr program) {
  // Does nothing if a program was already loaded or adopted. Adopting null also counts as loaded,
  // so a failed parse is not repeated by program().
  std::call_once(program_once_, [&] {
    program_ = std::move(program);
    program_loaded_.store(true, std::memory_order_release);
  });
}

FontProgramPtr LoadedFont::program_if_loaded() const {
  return program_loaded_.load(std::memory_order_acquire) ? program_ : nullptr;
}

uint64_t LoadedFont::memory_estimate() const {
  uint64_t bytes = sizeof(LoadedFont);
  if (const SimpleFontData* s = simple()) {
    for (const CodeText& t : s->code_texts) bytes += t.text ? t.text->size() + 32 : 0;
    bytes += s->shown_scalars.capacity() * sizeof(uint32_t);
  } else if (const CompositeFontData* c = composite()) {
    // A shared width table is charged to every font that holds it: the
    // bound errs on the safe side.
    bytes += c->widths ? c->widths->size() * sizeof(WidthRange) : 0;
    bytes += c->vertical_widths.size() * sizeof(VerticalWidthRange);
    bytes += c->cid_to_gid ? c->cid_to_gid->size() : 0;
  }
  if (to_unicode) bytes += to_unicode->text().size() + to_unicode->entry_count() * sizeof(ToUnicodeEntry);
  return bytes;
}

}  // namespace kx::text
