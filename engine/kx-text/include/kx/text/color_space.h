// Colour spaces for text extraction: parsed from the objects content
// selects, converted to RGB when a colour operator runs, and kept only as a
// packed 0xRRGGBB in the interpreter's colour states. The evaluation is
// light: calibrated spaces count as device spaces, ICC profiles are never
// read, Lab has a fixed formula, and a colour that cannot be worked out is
// black (or white for colorants named None).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/text/color_function.h"

namespace kx {
class Document;
}

namespace kx::text {

class TextColorSpace;
using TextColorSpacePtr = std::shared_ptr<const TextColorSpace>;

using Rgb = std::array<float, 3>;

class TextColorSpace {
 public:
  static constexpr uint32_t kMaxDepth = 8;

  struct Gray {};
  struct RgbSpace {};
  struct Cmyk {};
  struct Lab {
    float a_min = -100, a_max = 100, b_min = -100, b_max = 100;
    float xw = 0.9505f, yw = 1.0f, zw = 1.089f;
  };
  struct Indexed {
    TextColorSpacePtr base;
    uint32_t hival = 0;
    SharedBytes lookup;
  };
  // Separation and DeviceN alike.
  struct Separation {
    std::optional<ColorFunctionPtr> tint;
    TextColorSpacePtr alternate;
    uint32_t components = 1;
    bool none = false;
  };
  struct Pattern {
    TextColorSpacePtr underlying;
  };
  using Kind = std::variant<Gray, RgbSpace, Cmyk, Lab, Indexed, Separation, Pattern>;

  explicit TextColorSpace(Kind kind) : kind_(std::move(kind)) {}

  static TextColorSpacePtr gray();
  static TextColorSpacePtr rgb();
  static TextColorSpacePtr cmyk();
  // A Pattern space without an underlying space.
  static TextColorSpacePtr bare_pattern();

  // Parses a colour space object (a name or an array, possibly through
  // references); names are looked up in the resources' /ColorSpace.
  static std::optional<TextColorSpacePtr> parse(const Document& doc, const Object& obj, const Dict& resources,
                                                uint32_t depth = 0);

  const Kind& kind() const { return kind_; }
  bool is_pattern() const { return std::holds_alternative<Pattern>(kind_); }
  uint32_t component_count() const;
  // Never fails; components missing or not finite count as 0.
  Rgb to_rgb(std::span<const float> components, uint32_t depth = 0) const;
  Rgb initial_rgb() const;

 private:
  Kind kind_;
};

// 0xRRGGBB from three values in 0..1 (clamped; NaN gives 0).
uint32_t pack_rgb(const Rgb& rgb);

// One colour state of the interpreter: its space and the packed colour.
struct TextColorState {
  TextColorSpacePtr space;
  uint32_t rgb = 0;
};

}  // namespace kx::text
