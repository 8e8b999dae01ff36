// The font descriptor and program stream of an embedded subset, and the
// name and flag values they are made from.
#include <cmath>
#include <limits>
#include <string_view>

#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"

namespace kx::conversion {
namespace {

// Reads a big-endian signed value, so FF 38 gives -200. An empty or short table gives none, which
// lets the caller pass a missing table without a check.
std::optional<int16_t> read_i16(Bytes table, size_t offset) {
  if (offset + 2 > table.size()) return std::nullopt;
  return static_cast<int16_t>((table[offset] << 8) | table[offset + 1]);
}

// Thousandths of an em, rounded as the step rounds: on floats, halves away
// from zero.
Object scaled_length(float font_units, float scale) { return Object::from_real(std::round(font_units * scale)); }

}  // namespace

// Anything but a name gives an empty string, which clean_font_name later turns into "Font".
std::string font_base_name(const Object& name) {
  const Name* bytes = name.is_name() ? name.bytes_payload() : nullptr;
  return bytes ? strip_subset_tag_owned(bytes->to_string_lossy()) : std::string();
}

// None means there is no usable number, so each caller picks its own default: 4 for composite
// fonts, 0 for simple ones. A real is cut toward zero, so 32.9 gives 32.
std::optional<int64_t> descriptor_flags(const Dict& descriptor) {
  const Object* flags = descriptor.get("Flags");
  if (!flags) return std::nullopt;
  if (std::optional<int64_t> i = flags->as_int()) return i;
  if (!flags->is_real()) return std::nullopt;
  const double r = *flags->as_real();
  if (std::isnan(r)) return 0;
  // The bound is 2 to the 63rd, the first double past the int64 range. Casting such a value is
  // undefined, so both ends are held before the cast, and NaN is handled above.
  if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(r));
}

// Keeps printable ASCII except "#", "%" and the PDF delimiters, so the name needs no escapes:
// "Arial (Bold)" becomes "ArialBold". If nothing is left the result is "Font", so a subset tag is
// always followed by some name.
std::string clean_font_name(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 33 || u > 126) continue;
    if (std::string_view("#%()/<>[]{}").find(c) != std::string_view::npos) continue;
    out.push_back(c);
  }
  return out.empty() ? std::string("Font") : out;
}

// Length1 is the size of the program as passed in, before any stream filter.
Result<ObjRef> add_font_file2(const Document& doc, const std::vector<uint8_t>& program) {
  Dict dict;
  dict.set("Length1", Object::from_int(static_cast<int64_t>(program.size())));
  return doc.add_stream(std::move(dict), Bytes(program), true);
}

// The metrics come from the full source program, not the subset, and are scaled to thousandths of
// an em. With 2048 units per em, an ascent of 1900 becomes 927.7 and is written as 928. Zero units
// per em is read as 1 to avoid dividing by zero.
Dict build_font_descriptor(const FontProgram& program, const std::string& name, int64_t flags, ObjRef file) {
  const float units = program.units_per_em() == 0 ? 1.0f : static_cast<float>(program.units_per_em());
  const float scale = 1000.0f / units;
  const SfntFace* face = program.sfnt();
  const Bytes head = face ? face->table(sfnt_tag("head")) : Bytes();
  const Bytes post = face ? face->table(sfnt_tag("post")) : Bytes();

  Array bbox;
  // These are the offsets of xMin, yMin, xMax and yMax in the head table, in the order FontBBox
  // wants them. Without a head table the box is four zeros.
  for (size_t offset : {36, 38, 40, 42}) {
    bbox.push_back(scaled_length(static_cast<float>(read_i16(head, offset).value_or(0)), scale));
  }
  double italic_angle = 0.0;
  if (post.size() >= 8) {
    // The post table holds the angle as a signed 16.16 number: FF F4 00 00 gives -12.0. The bytes
    // are joined unsigned so that shifting the top one cannot overflow a signed value.
    const auto fixed = static_cast<int32_t>((uint32_t(post[4]) << 24) | (uint32_t(post[5]) << 16) |
                                            (uint32_t(post[6]) << 8) | uint32_t(post[7]));
    italic_angle = fixed / 65536.0;
  }
  const float ascent = program.ascender().value_or(0.0f);
  const float descent = program.descender().value_or(0.0f);
  // A program that states no cap height gets its ascent instead, or 0 when that is missing too.
  const float cap_height = program.cap_and_x_height().first.value_or(ascent);

  Dict d;
  d.set("Type", Object::new_name("FontDescriptor"));
  d.set("FontName", Object::new_name(name));
  d.set("Flags", Object::from_int(flags));
  d.set("FontBBox", Object::from_array(std::move(bbox)));
  d.set("ItalicAngle", Object::from_real(italic_angle));
  d.set("Ascent", scaled_length(ascent, scale));
  d.set("Descent", scaled_length(descent, scale));
  d.set("CapHeight", scaled_length(cap_height, scale));
  // A fixed stem width for all fonts; nothing is measured from the program.
  d.set("StemV", Object::from_int(80));
  d.set("FontFile2", Object::from_ref(file));
  return d;
}

}  // namespace kx::conversion
