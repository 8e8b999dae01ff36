// The font of one piece of appearance text, here a standard-14 font written
// as a plain Type1 font with WinAnsiEncoding: measuring characters, writing
// the text operand and the font resource, and placing words into wrapped lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/content_writer.h"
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

  // The standard font's own name, e.g. "Helvetica-Bold".
  std::string_view base_font() const { return metrics_->name; }
  const Std14Font& metrics() const { return *metrics_; }

  // WinAnsi has a code for it and the metrics a width.
  bool can_draw(char32_t c) const;
  // The advance in em units: the metrics', else the installed stand-in's, else 0.5.
  float char_width(char32_t c) const;
  // The width of UTF-8 text at `size`.
  float text_width(std::string_view utf8, float size) const;
  // Ascent and descent as fractions of the size.
  float ascent() const { return metrics_->ascender / 1000.0f; }
  float descent() const { return metrics_->descender / 1000.0f; }
  // The string operand of the text and a space (the caller writes Tj).
  void write_text(ContentWriter& w, std::string_view utf8) const;
  // << /Type /Font /Subtype /Type1 /BaseFont name /Encoding /WinAnsiEncoding >>.
  Object resource() const;

 private:
  AppearanceFont(const Std14Font* metrics, FontProgramPtr substitute)
      : metrics_(metrics), substitute_(std::move(substitute)) {}

  const Std14Font* metrics_;
  FontProgramPtr substitute_;  // widths for characters the metrics lack
};

// The standard font a name denotes (subset tag, case and separators
// ignored), or none.
std::optional<AppearanceFont> resolve_standard_font(std::string_view font_name);
// The font one piece of appearance text is drawn in: the standard font the
// name denotes (else Helvetica) while it can draw every character of the text.
AppearanceFont select_appearance_font(std::string_view font_name, std::string_view utf8);
// The font resource for `font` showing `utf8`, which must be all the text the
// appearance shows in it.
Result<Object> embed_appearance_font(const AppearanceFont& font, std::string_view utf8);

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
