// What a stream dictionary says about the decoded size: the pixel data of
// an image, the lengths of a font program.
#include "kx/core/filter_pipeline.h"
#include "object_numbers.h"

namespace kx {
namespace {

using streams::integer_value;

// The value of the first key present, resolved and read as an integer.
std::optional<int64_t> resolved_integer(const FilterContext& ctx, const Dict& dict,
                                        std::initializer_list<std::string_view> keys) {
  const Object* value = dict.get_first(keys);
  if (!value) return std::nullopt;
  Result<Object> resolved = ctx.resolve(*value);
  if (!resolved.ok()) return std::nullopt;
  return integer_value(*resolved);
}

// Dividing UINT64_MAX by b tests for overflow before the multiplication happens. A zero b skips
// that division and gives a product of 0.
std::optional<uint64_t> checked_mul(uint64_t a, uint64_t b) {
  if (b != 0 && a > UINT64_MAX / b) return std::nullopt;
  return a * b;
}

}  // namespace

// The family is a bare name or the first element of an array, and both forms meet in the same name
// tests. An empty result means the count cannot be told, for which expected_image_size assumes 32.
std::optional<uint32_t> colorspace_components(const FilterContext& ctx, const Object& colorspace) {
  Result<Object> cs = ctx.resolve(colorspace);
  if (!cs.ok()) return std::nullopt;
  const Array* family_array = cs->as_array();
  // Copied, not moved: family_array was taken from cs and is read again below for its second
  // element.
  Object family = *cs;
  if (family_array) {
    if (family_array->empty()) return std::nullopt;
    Result<Object> first = ctx.resolve(family_array->front());
    if (!first.ok()) return std::nullopt;
    family = std::move(first).value();
  }
  std::optional<std::string_view> name = family.as_name();
  if (!name) return std::nullopt;
  const std::string_view n = *name;
  if (n == "G" || n == "I" || n == "DeviceGray" || n == "CalGray" || n == "Indexed" || n == "Separation") return 1;
  if (n == "RGB" || n == "Lab" || n == "CalRGB" || n == "DeviceRGB") return 3;
  if (n == "CMYK" || n == "DeviceCMYK") return 4;
  // Only these two families take their count from the second array element, so a bare name or a
  // one-element array ends here.
  if (!family_array || family_array->size() < 2 || (n != "DeviceN" && n != "ICCBased")) return std::nullopt;
  Result<Object> second = ctx.resolve((*family_array)[1]);
  if (!second.ok()) return std::nullopt;
  if (n == "DeviceN") {
    const Array* names = second->as_array();
    if (names && !names->empty() && names->size() <= 32) return static_cast<uint32_t>(names->size());
    return std::nullopt;
  }
  const Stream* profile = second->as_stream();
  if (!profile) return std::nullopt;
  std::optional<int64_t> count = resolved_integer(ctx, profile->dict, {"N"});
  // The range is checked before the cast, so a negative or huge N cannot turn into a plausible
  // count.
  if (count && *count >= 1 && *count <= 32) return static_cast<uint32_t>(*count);
  return std::nullopt;
}

std::optional<uint64_t> expected_image_size(const FilterContext& ctx, const Dict& dict) {
  const Object* subtype = dict.get("Subtype");
  if (subtype && subtype->is_name()) {
    // A subtype name decides alone. Without one, both full keys must be present, so the short W
    // and H count only in a dictionary marked Image.
    if (!subtype->is_name("Image")) return std::nullopt;
  } else if (!dict.get("Width") || !dict.get("Height")) {
    return std::nullopt;
  }
  std::optional<int64_t> width = resolved_integer(ctx, dict, {"Width", "W"});
  std::optional<int64_t> height = resolved_integer(ctx, dict, {"Height", "H"});
  if (!width || !height || *width < 1 || *height < 1) return std::nullopt;

  uint64_t components = 1;
  uint64_t bits = 1;
  bool mask = false;
  if (const Object* m = dict.get_first({"ImageMask", "IM"})) {
    Result<Object> value = ctx.resolve(*m);
    mask = value.ok() && value->as_bool() == true;
  }
  if (!mask) {
    std::optional<int64_t> bpc = resolved_integer(ctx, dict, {"BitsPerComponent", "BPC"});
    // Unknown values err high, to 16 bits here and 32 components below, so the hint does not fall
    // short of the real data. A width of 100 with neither known gives 100 * 32 * 16 = 51200 bits,
    // or 6400 bytes a row.
    bits = (bpc && (*bpc == 1 || *bpc == 2 || *bpc == 4 || *bpc == 8 || *bpc == 16)) ? static_cast<uint64_t>(*bpc) : 16;
    const Object* cs = dict.get_first({"ColorSpace", "CS"});
    std::optional<uint32_t> counted = cs ? colorspace_components(ctx, *cs) : std::nullopt;
    components = counted.value_or(32);
  }
  std::optional<uint64_t> row_bits = checked_mul(static_cast<uint64_t>(*width), components);
  if (row_bits) row_bits = checked_mul(*row_bits, bits);
  if (!row_bits) return std::nullopt;
  // Each row is padded to whole bytes before the height is applied. A mask 10 pixels wide and 3
  // high has 10 bits a row, hence 2 bytes, and 6 bytes in all.
  const uint64_t row_bytes = *row_bits / 8 + (*row_bits % 8 != 0);
  return checked_mul(row_bytes, static_cast<uint64_t>(*height));
}

// An absent key is skipped, but one that is present and unreadable or negative voids the whole
// sum. Lengths of 1000 and 500 with the third key missing give 1500.
std::optional<uint64_t> font_length_sum(const FilterContext& ctx, const Dict& dict) {
  uint64_t sum = 0;
  for (std::string_view key : {"Length1", "Length2", "Length3"}) {
    const Object* value = dict.get(key);
    if (!value) continue;
    Result<Object> resolved = ctx.resolve(*value);
    if (!resolved.ok()) return std::nullopt;
    std::optional<int64_t> n = integer_value(*resolved);
    if (!n || *n < 0) return std::nullopt;
    if (sum > UINT64_MAX - static_cast<uint64_t>(*n)) return std::nullopt;
    sum += static_cast<uint64_t>(*n);
  }
  // Zero means that no key gave a usable length, so it is reported as no hint, not as an empty
  // font.
  if (sum == 0 || sum > 1073741823) return std::nullopt;
  return sum;
}

}  // namespace kx
