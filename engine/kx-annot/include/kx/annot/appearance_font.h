// The font of one piece of appearance text: a standard-14 font written as a
// plain Type1 font with WinAnsiEncoding while it can draw the text, else the
// installed CJK fallback embedded as a Type0 font over a subset of its glyphs.
// Measuring characters, writing the text operand and the font resource, and
// placing words into wrapped lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/content_writer.h"
#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/font/font_program.h"
#include "kx/font/standard14.h"
#include "kx/result.h"

namespace kx {

class AppearanceFont {
 public:
  // The standard font a name denotes (Arial as Helvetica and so on), or none.
  static std::optional<AppearanceFont> standard(std::string_view font_name);
  // The standard font a name denotes, else Helvetica.
  static AppearanceFont standard_or_helvetica(std::string_view font_name);
  // An installed program embedded under its own name without spaces ("CJK"
  // when it has none). The program must not be null.
  static AppearanceFont embedded(FontProgramPtr program);

  bool is_embedded() const { return metrics_ == nullptr; }
  // The standard font's own name, e.g. "Helvetica-Bold"; the embedded
  // font's name.
  std::string_view base_font() const { return is_embedded() ? std::string_view(name_) : metrics_->name; }
  // Standard fonts only.
  const Std14Font& metrics() const { return *metrics_; }
  // The embedded program; the standard font's substitute, or null.
  const FontProgramPtr& program() const { return program_; }

  // Standard: WinAnsi has a code for it and the metrics a width. Embedded:
  // the program maps it to a glyph other than 0.
  bool can_draw(char32_t c) const;
  // The advance in em units. Standard: the metrics', else the installed
  // stand-in's, else 0.5. Embedded: the glyph's, 0 without a glyph.
  float char_width(char32_t c) const;
  // The width of UTF-8 text at `size`.
  float text_width(std::string_view utf8, float size) const;
  // Ascent and descent as fractions of the size.
  float ascent() const;
  float descent() const;
  // The string operand of the text and a space (the caller writes Tj):
  // WinAnsi bytes, or the embedded font's 2-byte glyph ids in hexadecimal.
  void write_text(ContentWriter& w, std::string_view utf8) const;
  // Standard fonts only:
  // << /Type /Font /Subtype /Type1 /BaseFont name /Encoding /WinAnsiEncoding >>.
  Object resource() const;

 private:
  AppearanceFont(const Std14Font* metrics, FontProgramPtr program, std::string name)
      : metrics_(metrics), program_(std::move(program)), name_(std::move(name)) {}

  const Std14Font* metrics_;  // null for the embedded variant
  // Embedded: the font. Standard: widths for characters the metrics lack.
  FontProgramPtr program_;
  std::string name_;  // embedded only
};

// The standard font a name denotes (subset tag, case and separators
// ignored), or none.
std::optional<AppearanceFont> resolve_standard_font(std::string_view font_name);
// The font one piece of appearance text is drawn in: the standard font the
// name denotes (else Helvetica) while it can draw every character of the
// text (line breaks aside), else the Korean fallback font when one is
// installed, else the standard font after all.
AppearanceFont select_appearance_font(std::string_view font_name, std::string_view utf8);
// The font resource for `font` showing `utf8`, which must be all the text the
// appearance shows in it (it decides the glyphs, widths and ToUnicode map).
// An embedded font comes back as one dictionary holding its two streams;
// font errors of the subsetters leave nothing behind.
Result<Object> embed_appearance_font(const AppearanceFont& font, std::string_view utf8);
// The same stored in the document (`store_appearance_font`).
Result<Object> embed_appearance_font(const DocProvider& provider, const AppearanceFont& font, std::string_view utf8);
// An embedded font resource made by `embed_appearance_font` stored in the
// document: the same document, font and glyphs give a reference to the font
// stored before while it is still there, else the font becomes objects of
// its own, so that refreshing an appearance does not pile up copies of its
// font. Any other value comes back unchanged. Generators never store (the
// renderer draws what they make without touching the document); the code
// that stores their appearance does, through `store_appearance_fonts`.
Result<Object> store_appearance_font(const DocProvider& provider, const Object& resource);
// Appearance resources with each font of their /Font dictionary stored so.
Result<Dict> store_appearance_fonts(const DocProvider& provider, const Dict& resources);
// Forgets the fonts embedded in a closing document.
void evict_appearance_fonts(uint64_t identity);

// The process's fallback for text the standard fonts cannot draw: the
// installed Korean font when it is TrueType or OpenType, looked up once.
FontProgramPtr appearance_fallback_program();

// One byte per character: its WinAnsi code, or '?' when it has none.
std::string win_ansi_bytes(std::string_view utf8);

// Text being wrapped into lines of at most `max_width`.
struct WrapState {
  const AppearanceFont* font = nullptr;
  float size = 0;
  float max_width = 0;
  std::vector<std::string> lines;  // finished lines
  std::string line;
  float line_width = 0;
  std::string word;  // the pending word
  float word_width = 0;
};

// Moves the pending word into the lines: onto the current line when it
// fits, else onto a new line, broken between characters when it is wider
// than a whole line.
void flush_word(WrapState& state);

}  // namespace kx
