// The rules of a page (the lines of ruled tables, frames, underlines)
// taken out of the image recognition reads: cut into a line's box, a rule
// is read as "|" and blurs the digits beside it.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/ocr/gray_image.h"

namespace kx::ocr {

// Ink darker than this is what rules are looked for in.
inline constexpr uint8_t kRuleInk = 160;

// How long and how thin ink must be at `dpi` to be a rule: half an inch at
// the least (longer than the strokes of text up to some 50 points), at most
// 2 points thick.
struct RuleSize {
  uint32_t min_length = 0;
  uint32_t max_thickness = 0;
};
RuleSize rule_size(uint32_t dpi);

// A copy of a one-byte-a-pixel `image` with its rules whitened, with the
// light fringe that anti-aliasing leaves beside them; none when it has no
// rule (or more bytes a pixel). A rule is a horizontal run of ink at least
// min_length long where the ink across it is at most max_thickness, or the
// same upright; where a horizontal and an upright rule cross, the crossing
// goes too. Ink thicker across than that (text touching a rule, a filled
// area) is kept.
std::optional<GrayImage> without_rule_lines(const GrayImage& image, uint32_t dpi);

}  // namespace kx::ocr
