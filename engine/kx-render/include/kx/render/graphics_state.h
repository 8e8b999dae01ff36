// The interpreter's graphics state: what q saves and Q restores, with the
// fill and stroke colours (space, components and the RGB bytes painting
// uses) and the clip bookkeeping that lets Q pop the clips recorded since
// its q.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/render/blend_mode.h"
#include "kx/render/colorant_map.h"
#include "kx/render/colour_space.h"
#include "kx/render/render_font.h"
#include "kx/render/small_list.h"
#include "kx/render/soft_mask.h"

namespace kx {

struct ColorState {
  // The Pattern resource entry as stored; only after scn/SCN in a Pattern
  // space named one that exists.
  std::optional<Object> pattern;
  ColorSpacePtr space;
  FloatList components;
  std::array<uint8_t, 3> rgb{0, 0, 0};
  // The ink channels of a Separation or DeviceN colour, set by cs/CS while
  // the overprint simulation runs; kept by sc/scn, dropped by g/rg/k.
  ColorantMapPtr colorants;

  // DeviceGray 0.
  static ColorState black();
  // Recomputes the RGB bytes from the space and components. With
  // `naive_cmyk`, DeviceCMYK converts by 1 - min(1, c + k) and so on (soft
  // masks whose group blends in CMYK).
  void update_rgb(bool naive_cmyk);
};

// The components a colour starts with when its space is selected.
FloatList initial_color(const ColorSpace& space);

// R, G, B bytes of a colour packed as R | G << 8 | B << 16.
inline std::array<uint8_t, 3> rgb_bytes(uint32_t packed) {
  return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16)};
}

// Whether colours of the space leave no mark: a Separation of kind None, or
// a DeviceN whose colorants are all None.
bool paints_nothing(const ColorSpace& space);

// J, j and ExtGState LC/LJ: 1 and 2 stand, everything else (a non-number
// included) is 0.
uint8_t cap_or_join(const Object& value);

// The rectangle of an integer device area.
inline Rect to_rect(const IRect& r) {
  return {static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1), static_cast<float>(r.y1)};
}

// Shared device spaces; each call returns the same object.
const ColorSpacePtr& device_gray_space();
const ColorSpacePtr& device_rgb_space();
const ColorSpacePtr& device_cmyk_space();

struct GraphicsState {
  static constexpr size_t kMaxDash = 64;

  GraphicsState(const Matrix& ctm, const Rect& clip_bounds);

  // Whether one colour and one alpha paint both fill and stroke (Type 3
  // glyphs drawn from a cached mask).
  bool fill_matches_stroke() const;

  std::vector<float> dash;
  float line_width = 1;
  float miter_limit = 10;
  float dash_phase = 0;
  uint8_t line_cap = 0;
  uint8_t line_join = 0;
  ColorState fill = ColorState::black();
  ColorState stroke = ColorState::black();
  Matrix ctm;
  std::shared_ptr<const SoftMask> soft_mask;
  uint64_t clip_count = 0;
  // The clip count where this state's own clips begin (at its q, or where
  // a form's group opened): pops never stop between two clips above it,
  // so each of those retires the one beneath (DisplayItem::Clip).
  uint64_t clip_floor = 0;
  Rect clip_bounds;
  float fill_alpha = 1;
  float stroke_alpha = 1;
  RenderFontPtr font;
  // The Font resource's reference, recorded by Tf for a content sink.
  std::optional<ObjRef> font_ref;
  float font_size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float horizontal_scale = 1;
  float leading = 0;
  float rise = 0;
  bool stroke_overprint = false;
  bool fill_overprint = false;
  bool overprint_mode = false;
  BlendMode blend_mode = BlendMode::Normal;
  uint8_t text_render_mode = 0;
};

}  // namespace kx
