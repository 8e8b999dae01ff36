// The renderer's view of a PDF font dictionary: for every character code,
// which glyph of which program to draw and how far to advance. Building it
// settles the renderer's font fallbacks once: the embedded program, else an
// installed font by name (CJK collections by language), a Helvetica
// substitute for single glyph names, and standard-14 widths. Immutable once
// built; shared between threads by reference count.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/font/cmap.h"
#include "kx/font/doc_font.h"
#include "kx/font/encoding.h"
#include "kx/font/font_program.h"
#include "kx/font/to_unicode.h"
#include "kx/geometry.h"
#include "kx/render/font_readers.h"
#include "kx/render/text_placement.h"
#include "kx/result.h"

namespace kx {

class Document;

// Bit 31 of a simple font's glyph word: the glyph is in the Helvetica
// substitute program; the low 31 bits are its id.
inline constexpr uint32_t kSubstituteGlyphBit = 0x8000'0000u;

struct RenderFontSimple {
  std::array<uint32_t, 256> glyphs{};  // 0 = none
  std::array<float, 256> widths{};     // text-space units at size 1
  std::array<float, 256> scales{};     // horizontal glyph scale, 1 when none
  Encoding encoding = Encoding::empty();
};

struct RenderFontType3 {
  std::array<float, 256> widths{};  // text-space units at size 1
  Encoding glyph_names = Encoding::empty();
  Dict char_procs;
  std::optional<Dict> resources;
  std::optional<Rect> bbox;  // /FontBBox in glyph space
};

struct RenderFontType0 {
  bool substituted = false;
  bool unicode_codes = false;  // the encoding CMap's codes are Unicode values
  float default_width = 1;
  float default_vy = 0.88f;    // /DW2, divided by 1000
  float default_w1y = -1;
  CMapRef encoding;
  std::optional<std::vector<uint16_t>> cid_to_gid;
  std::vector<CidWidthRange> widths;             // divided by 1000, by first CID
  std::vector<CidVerticalMetrics> vertical;      // divided by 1000, by first CID
  std::string ordering;
};

// What one code shows: the glyph word, the advance at size 1, and the CID
// (the code itself for simple and Type 3 fonts).
struct GlyphChoice {
  uint32_t glyph = 0;
  float advance = 0;
  uint32_t cid = 0;

  bool operator==(const GlyphChoice&) const = default;
};

class RenderFont;
using RenderFontPtr = std::shared_ptr<const RenderFont>;

class RenderFont {
 public:
  using Kind = std::variant<RenderFontSimple, RenderFontType3, RenderFontType0>;

  // Fails with "Type0 font without descendant", "Type3 font without
  // CharProcs" and a Type0 encoding CMap that cannot be decoded.
  static Result<RenderFont> load(const Document& doc, const Dict& font_dict);
  // The object resolved; a dictionary or a stream's dictionary loaded and
  // shared; none for anything else and when loading fails.
  static RenderFontPtr load_shared(const Document& doc, const Object& font);
  // The same for an object at hand (an ExtGState /Font entry).
  static std::optional<RenderFont> from_object(const Document& doc, const Object& font);

  GlyphChoice glyph(uint32_t code, uint32_t cid) const;

  const Kind& kind() const { return kind_; }
  const RenderFontSimple* simple() const { return std::get_if<RenderFontSimple>(&kind_); }
  const RenderFontType3* type3() const { return std::get_if<RenderFontType3>(&kind_); }
  const RenderFontType0* type0() const { return std::get_if<RenderFontType0>(&kind_); }
  const std::optional<ToUnicodeMap>& to_unicode() const { return to_unicode_; }
  // /BaseFont without its subset tag; empty when absent.
  const std::string& name() const { return name_; }
  // Unique per load; the glyph caches know the font by it.
  uint64_t id() const { return id_; }
  const FontProgramPtr& program() const { return program_; }
  const FontProgramPtr& substitute_program() const { return helvetica_; }
  const Matrix& font_matrix() const { return font_matrix_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  bool substituted() const { return substituted_; }
  // Composite fonts whose CMap writes vertically.
  bool vertical() const;

 private:
  explicit RenderFont(Kind kind);
  static Result<RenderFont> load_type0(const Document& doc, const Dict& font_dict, const std::string& name);
  static Result<RenderFont> load_type3(const Document& doc, const Dict& font_dict);
  static RenderFont load_simple(const Document& doc, const Dict& font_dict, const std::string& name,
                                const Object& subtype);
  GlyphChoice type0_glyph(const RenderFontType0& t0, uint32_t code, uint32_t cid) const;

  Kind kind_;
  std::optional<ToUnicodeMap> to_unicode_;
  std::string name_;
  uint64_t id_ = 0;
  FontProgramPtr program_;
  FontProgramPtr helvetica_;
  Matrix font_matrix_{0.001f, 0, 0, 0.001f, 0, 0};
  float ascent_ = 0.8f;
  float descent_ = -0.2f;
  bool substituted_ = true;
};

// One code of a shown string, read in the font's encoding.
struct ShownCode {
  uint32_t code = 0;
  uint32_t cid = 0;        // the code itself for simple and Type 3 fonts
  size_t bytes = 0;        // 0 when no code can be read there
  bool is_space = false;   // the single byte 32, which word spacing widens
};
ShownCode next_shown_code(const RenderFont& font, Bytes text);

// The vertical metrics of a CID in a vertically written font: its W2 range,
// else the DW2 defaults with half the glyph's advance as vx; none for
// horizontal text.
std::optional<VerticalMetrics> cid_vertical_metrics(const RenderFont& font, uint32_t cid, float advance);

// Ascent and descent in text-space units: the descriptor's /Ascent and
// /Descent when plausible, else the program's, else 0.8 and -0.2.
std::pair<float, float> font_ascent_descent(const Document& doc, const Dict* descriptor, const FontProgram* program);

// Whether KXPDF_CJK_FONT is "named" (any letter case): CJK fonts without a
// program then prefer an installed font of their own name. Read once.
bool cjk_font_named_mode();

// The range holding `cid` among ranges sorted by first CID: the last range
// starting at or below it, then at most 63 before that, nearest first;
// null when none of them holds it.
template <class Range>
const Range* find_cid_range(const std::vector<Range>& ranges, uint32_t cid) {
  constexpr size_t kMaxSteps = 64;
  auto it = std::upper_bound(ranges.begin(), ranges.end(), cid,
                             [](uint32_t c, const Range& r) { return c < r.first; });
  for (size_t steps = 0; it != ranges.begin() && steps < kMaxSteps; ++steps) {
    --it;
    if (it->first <= cid && cid <= it->last) return &*it;
  }
  return nullptr;
}

}  // namespace kx
