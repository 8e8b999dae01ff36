#include "kx/annot/appearance_font.h"

#include <mutex>
#include <unordered_map>

#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"
#include "kx/font/encoding.h"
#include "kx/font/glyph_names.h"
#include "kx/font/substitute_fonts.h"

namespace kx {
namespace {

using WinAnsiMap = std::unordered_map<char32_t, uint8_t>;

// Unicode -> WinAnsi code, the lower code kept for a character named twice;
// the space is 32, not the no-break space's 160.
const WinAnsiMap& win_ansi_map() {
  static const WinAnsiMap map = [] {
    WinAnsiMap m;
    for (int code = 32; code <= 255; ++code) {
      const auto name = builtin_glyph_name(BaseEncoding::WinAnsi, static_cast<uint8_t>(code));
      if (!name) continue;
      if (const auto c = char_for_glyph_name(*name)) m.emplace(*c, static_cast<uint8_t>(code));
    }
    m[U' '] = 32;
    return m;
  }();
  return map;
}


// Places a word wider than the line's room character by character.
void place_by_character(WrapState& s) {
  for (size_t i = 0; i < s.word.size();) {
    const size_t start = i;
    const char32_t c = next_utf8_scalar(s.word, i);
    const float w = s.font->char_width(c) * s.size;
    if (s.line_width + w > s.max_width && !s.line.empty()) {
      s.lines.push_back(std::move(s.line));
      s.line.clear();
      s.line_width = 0;
    }
    s.line.append(s.word, start, i - start);
    s.line_width += w;
  }
}

}  // namespace

std::optional<AppearanceFont> AppearanceFont::standard(std::string_view font_name) {
  const Std14Font* metrics = std14_font_for_name(font_name);
  if (metrics == nullptr) return std::nullopt;
  FontStyle style;
  style.bold = metrics->name.find("Bold") != std::string_view::npos;
  style.italic = metrics->name.find("Oblique") != std::string_view::npos ||
                 metrics->name.find("Italic") != std::string_view::npos;
  Result<FontProgramPtr> substitute = system_font_for_name(metrics->name, style);
  return AppearanceFont(metrics, substitute.ok() ? std::move(substitute).value() : nullptr);
}

AppearanceFont AppearanceFont::standard_or_helvetica(std::string_view font_name) {
  if (std::optional<AppearanceFont> f = standard(font_name)) return std::move(*f);
  return *standard("Helvetica");
}

bool AppearanceFont::can_draw(char32_t c) const {
  if (!win_ansi_map().contains(c)) return false;
  const auto name = glyph_name_for_unicode(c);
  return name && metrics_->glyph_width(*name).has_value();
}

float AppearanceFont::char_width(char32_t c) const {
  if (const auto name = glyph_name_for_unicode(c)) {
    if (const auto w = metrics_->glyph_width(*name)) return *w / 1000.0f;
  }
  if (substitute_) {
    if (const auto gid = substitute_->glyph_for_char(c)) {
      const float em = substitute_->units_per_em() > 0 ? substitute_->units_per_em() : 1;
      return substitute_->glyph_advance(*gid) / em;
    }
  }
  return 0.5f;
}

float AppearanceFont::text_width(std::string_view utf8, float size) const {
  float width = 0;
  for (size_t i = 0; i < utf8.size();) width += char_width(next_utf8_scalar(utf8, i));
  return width * size;
}

void AppearanceFont::write_text(ContentWriter& w, std::string_view utf8) const {
  w.literal_string(win_ansi_bytes(utf8));
}

Object AppearanceFont::resource() const {
  return dict_object_from_entries({
      {"Type", Object::new_name("Font")},
      {"Subtype", Object::new_name("Type1")},
      {"BaseFont", Object::new_name(metrics_->name)},
      {"Encoding", Object::new_name("WinAnsiEncoding")},
  });
}

std::optional<AppearanceFont> resolve_standard_font(std::string_view font_name) {
  return AppearanceFont::standard(font_name);
}

AppearanceFont select_appearance_font(std::string_view font_name, std::string_view /*utf8*/) {
  return AppearanceFont::standard_or_helvetica(font_name);
}

Result<Object> embed_appearance_font(const AppearanceFont& font, std::string_view /*utf8*/) {
  return font.resource();
}

std::string win_ansi_bytes(std::string_view utf8) {
  const WinAnsiMap& map = win_ansi_map();
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto it = map.find(next_utf8_scalar(utf8, i));
    out += it != map.end() ? static_cast<char>(it->second) : '?';
  }
  return out;
}

void flush_word(WrapState& s) {
  if (s.word.empty()) return;
  const bool fits = s.line_width + s.word_width <= s.max_width;
  if (fits) {
    s.line += s.word;
    s.line_width += s.word_width;
  } else if (s.line.empty()) {
    place_by_character(s);
  } else {
    s.lines.push_back(std::move(s.line));
    s.line.clear();
    s.line_width = 0;
    if (s.word_width > s.max_width) {
      place_by_character(s);
    } else {
      s.line = s.word;
      s.line_width = s.word_width;
    }
  }
  s.word.clear();
  s.word_width = 0;
}

}  // namespace kx
