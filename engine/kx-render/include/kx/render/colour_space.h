// Parsed PDF colour spaces. Parsing does the per-space work once (an Indexed
// palette is converted to RGB bytes, CalRGB gets its tables); a parsed space
// is immutable, shared by reference count, and converts colours to RGB
// without allocating for the usual component counts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/colour_convert.h"
#include "kx/render/function.h"
#include "kx/result.h"

namespace kx {

class Document;
class ColorSpace;
using ColorSpacePtr = std::shared_ptr<const ColorSpace>;

// The family, also the index of the space's variant.
enum class ColorFamily : uint8_t {
  DeviceGray = 0,
  DeviceRGB = 1,
  DeviceCMYK = 2,
  CalGray = 3,
  CalRGB = 4,
  Lab = 5,
  Indexed = 6,
  Separation = 7,
  DeviceN = 8,
  Pattern = 9,
};

enum class SeparationKind : uint8_t { Colorant = 0, All = 1, None = 2 };

struct DeviceGraySpace {};
struct DeviceRgbSpace {};
struct DeviceCmykSpace {};
struct CalGraySpace {
  float gamma = 1;
};
struct CalRgbSpace {
  std::shared_ptr<const CalRgbTransform> transform;
};
struct LabSpace {
  std::array<float, 3> white_point{0.9642f, 1.0f, 0.8249f};
  float amin = -100, amax = 100, bmin = -100, bmax = 100;
};
struct IndexedSpace {
  uint32_t hival = 0;             // 0..255
  std::vector<uint8_t> palette;   // hival + 1 entries of R, G, B
};
struct SeparationSpace {
  SeparationKind kind = SeparationKind::Colorant;
  ColorSpacePtr alternate;
  FunctionPtr tint_transform;
};
struct DeviceNSpace {
  bool all_none = false;
  uint32_t n = 1;  // 1..32
  ColorSpacePtr alternate;
  FunctionPtr tint_transform;
};
struct PatternSpace {
  ColorSpacePtr base;  // may be null
};

// Finds a colour space by name in the resources that apply.
using ColorSpaceLookup = std::function<std::optional<Object>(std::string_view name)>;

// Nesting: parsing refuses more than this many levels below the outermost
// space; conversion gives black beyond it.
inline constexpr uint32_t kMaxColorSpaceDepth = 8;

class ColorSpace {
 public:
  using Variant = std::variant<DeviceGraySpace, DeviceRgbSpace, DeviceCmykSpace, CalGraySpace, CalRgbSpace,
                               LabSpace, IndexedSpace, SeparationSpace, DeviceNSpace, PatternSpace>;

  ColorSpace(Variant v) : v_(std::move(v)) {}

  // Parses a colour-space object (a name or an array). Callers pass depth 0.
  static Result<ColorSpace> parse(const Document& doc, const Object& object, const ColorSpaceLookup& lookup,
                                  uint32_t depth = 0);

  ColorFamily family() const { return static_cast<ColorFamily>(v_.index()); }
  const Variant& variant() const { return v_; }
  template <class T>
  const T* as() const { return std::get_if<T>(&v_); }

  // The number of operands a colour in this space takes.
  uint32_t component_count() const;

  // The colour's RGB in 0..1. Missing or non-finite components count as 0;
  // nesting beyond the limit and a Pattern without base give black. With
  // `operations`, tint transforms lower it by the calculator operations
  // they run and end early once it is spent (the colour then means nothing).
  Rgb to_rgb(std::span<const float> components, uint32_t depth = 0, uint64_t* operations = nullptr) const;
  // Whether to_rgb runs a tint transform (Separation or DeviceN, also
  // below an Indexed or Pattern base's own conversion).
  bool converts_through_function() const;

  // to_rgb at depth 0, packed as R | G<<8 | B<<16.
  static uint32_t to_rgb8(const ColorSpacePtr& space, FloatList components);

 private:
  Variant v_;
};

// A shading's /Background numbers when there is one for each component of
// its colour space; none otherwise.
std::optional<std::vector<float>> shading_background(std::optional<std::vector<float>> values,
                                                     const ColorSpace& space);

}  // namespace kx
