// A loaded font as the rest of the engine and the C interface see it: a
// shared font program with a display name, style flags and em-relative
// metrics decided once when the font is made, plus the face's bytes as a
// standalone font file and a digest of them, each built once on first use.
// Fonts are immutable apart from those two values and are shared by
// reference count; every query may run on any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/shared_bytes.h"
#include "kx/font/font_program.h"
#include "kx/geometry.h"
#include "kx/path.h"
#include "kx/result.h"

namespace kx {

class Font;
using FontPtr = std::shared_ptr<const Font>;

// Style flag bits of a font.
inline constexpr uint8_t kFontBold = 1 << 0;
inline constexpr uint8_t kFontItalic = 1 << 1;
inline constexpr uint8_t kFontSerif = 1 << 2;
inline constexpr uint8_t kFontFixedPitch = 1 << 3;

// PDF font descriptor /Flags bits that a font takes over.
inline constexpr uint32_t kPdfFlagFixedPitch = 1u << 0;
inline constexpr uint32_t kPdfFlagSerif = 1u << 1;
inline constexpr uint32_t kPdfFlagItalic = 1u << 6;
inline constexpr uint32_t kPdfFlagForceBold = 1u << 18;

using FontDigest = std::array<uint8_t, 16>;

class Font {
 public:
  // Decides name, style and metrics from the program, the name (else the
  // program's, else "Unnamed") and the PDF flags. Never fails.
  static FontPtr make(FontProgramPtr program, std::optional<std::string> name = std::nullopt,
                      bool substitute = false, std::optional<uint32_t> pdf_flags = std::nullopt);
  // Font errors "unrecognized font program format" and "font has no face N";
  // program loading errors pass through.
  static Result<FontPtr> load_memory(SharedBytes bytes, uint32_t face_index);
  static Result<FontPtr> load_file(const std::string& path, uint32_t face_index);

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  const FontProgramPtr& program() const { return program_; }
  uint8_t flags() const { return flags_; }
  bool bold() const { return flags_ & kFontBold; }
  bool italic() const { return flags_ & kFontItalic; }
  bool serif() const { return flags_ & kFontSerif; }
  bool fixed_pitch() const { return flags_ & kFontFixedPitch; }
  // Em units; descent is negative.
  const Rect& bbox() const { return bbox_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float cap_height() const { return cap_height_; }
  float x_height() const { return x_height_; }
  // Degrees (the sfnt post value, else 0).
  float italic_angle() const { return italic_angle_; }
  // Stands in for a font a document names but does not embed.
  bool substitute() const { return substitute_; }

  // The glyph of a character, 0 when none (TrueType fonts without a Unicode
  // cmap are asked through Mac Roman codes).
  uint16_t glyph_for_char(uint32_t c) const;
  bool has_glyph(uint32_t c) const { return glyph_for_char(c) != 0; }
  // Advance in em units; 0 for a glyph outside the font.
  float advance(uint32_t glyph_id) const;
  // Sum of the characters' advances in em units, without kerning.
  float text_width(std::string_view utf8) const;
  // The outline in thousandths of an em, or none.
  std::optional<Path> glyph_path(uint32_t glyph_id) const;
  // The face as a standalone font file (a collection's face extracted).
  SharedBytes face_data() const;
  // The first 16 bytes of the SHA-256 of face_data().
  FontDigest digest() const;

  // The text with line breaks inserted so that each line set at `size`
  // fits its width: `first_width` for the first line of each paragraph,
  // `other_width` for the rest. Breaks after spaces and hyphens and, when
  // `cjk_breaks`, around CJK characters. A width that is not a positive
  // finite number sets no limit.
  std::string wrap_text(std::string_view utf8, float size, float first_width, float other_width,
                        bool cjk_breaks) const;

 private:
  Font() = default;

  std::string name_;
  FontProgramPtr program_;
  uint8_t flags_ = 0;
  Rect bbox_;
  float ascent_ = 0;
  float descent_ = 0;
  float cap_height_ = 0;
  float x_height_ = 0;
  float italic_angle_ = 0;
  bool substitute_ = false;
  mutable std::once_flag face_once_;
  mutable SharedBytes face_data_;
  mutable std::once_flag digest_once_;
  mutable FontDigest digest_{};
};

// The comparison key of a font name for style keywords: spaces, commas,
// hyphens and underscores removed, the rest lower-cased.
std::string font_style_key(std::string_view name);
// The style flags of a font: keywords of its name, what an sfnt program's
// OS/2, head and post tables say, and the PDF /Flags when given.
uint8_t font_style_flags(const FontProgram& program, std::string_view name, std::optional<uint32_t> pdf_flags);

// The width of one character set in `font` at `size` (0 when the font has
// no glyph for it); the measure text wrapping uses.
float font_char_width(const Font& font, char32_t c, float size);

}  // namespace kx
