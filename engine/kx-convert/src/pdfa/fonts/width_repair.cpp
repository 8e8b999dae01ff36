// Widths a simple font states outside the numbers a PDF/A file may hold:
// taken again from the font's own program, which is what a reader draws,
// or held to the integer range where the font carries no program.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/font/doc_font.h"
#include "kx/font/font_program.h"

namespace kx::conversion {
namespace {

constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
constexpr double kLargestReal = 3.403e38;

bool out_of_range(const Object& value) {
  if (const std::optional<int64_t> i = value.as_int()) return *i < kLowest || *i > kHighest;
  if (const std::optional<double> r = value.as_real()) return !std::isfinite(*r) || std::fabs(*r) > kLargestReal;
  return false;
}

Object held_to_range(const Object& value) {
  if (const std::optional<int64_t> i = value.as_int()) return Object::from_int(std::clamp(*i, kLowest, kHighest));
  const double r = value.as_real().value_or(0);
  return Object::from_int(std::isnan(r) ? 0 : r < 0 ? kLowest : kHighest);
}

// The width of a code in thousandths as the embedded program draws it.
std::optional<Object> program_width(const DocFont& font, int64_t code) {
  const FontProgramPtr& program = font.program();
  if (!program || font.substituted() || code < 0 || code > 255) return std::nullopt;
  const uint32_t glyph = font.glyph_for(static_cast<uint32_t>(code), 0);
  const double width = program->glyph_advance(glyph) * program->font_matrix().a * 1000.0;
  if (!std::isfinite(width)) return std::nullopt;
  return Object::from_int(static_cast<int64_t>(std::lround(width)));
}

// The font's /Widths with every value out of range replaced, or none when
// all are in range.
std::optional<Array> repaired_widths(const Document& doc, const Dict& font_dict) {
  const Result<Object> widths = doc.get_resolved(font_dict, "Widths");
  const Array* items = widths.ok() ? widths.value().as_array() : nullptr;
  if (!items) return std::nullopt;
  bool any = false;
  for (const Object& item : *items) any = any || out_of_range(item);
  if (!any) return std::nullopt;
  const Result<DocFont> font = DocFont::from_dict(doc, font_dict);
  const int64_t first = font_dict.get("FirstChar") ? font_dict.get("FirstChar")->to_integer().value_or(0) : 0;
  Array fixed;
  for (size_t i = 0; i < items->size(); ++i) {
    const Object& item = (*items)[i];
    if (!out_of_range(item)) {
      fixed.push_back(item);
      continue;
    }
    std::optional<Object> from_program;
    if (font.ok()) from_program = program_width(font.value(), first + static_cast<int64_t>(i));
    fixed.push_back(from_program ? std::move(*from_program) : held_to_range(item));
  }
  return fixed;
}

}  // namespace

Result<uint64_t> repair_font_widths(const Document& doc) {
  uint64_t repaired = 0;
  for (const ObjRef& ref : doc.live_object_numbers()) {
    if (ref.num == 0) continue;
    const Result<Object> loaded = doc.object(ref.num);
    const Dict* dict = loaded.ok() ? loaded.value().as_dict() : nullptr;
    if (!dict || dict->get_name("Type") != "Font") continue;
    const std::optional<std::string_view> subtype = dict->get_name("Subtype");
    if (subtype != "Type1" && subtype != "MMType1" && subtype != "TrueType" && subtype != "Type3") continue;
    std::optional<Array> widths = repaired_widths(doc, *dict);
    if (!widths) continue;
    Dict updated = *dict;
    updated.set("Widths", Object::from_array(std::move(*widths)));
    KX_TRY(doc.set_object(ref.num, ref.gen, Object::from_dict(std::move(updated))));
    ++repaired;
  }
  return repaired;
}

}  // namespace kx::conversion
