// Shading dictionaries and streams read into a Shading. Unusable entries
// either take a default or fail the shading with a Syntax error; mesh data
// itself never fails (a short mesh keeps what it had).
#include <cmath>
#include <memory>
#include <string>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/render/prepared_shading.h"
#include "kx/render/shading.h"

namespace kx {

namespace {

// An integer, or a real truncated toward zero (saturating; NaN and
// infinities give 0); anything else 0.
int64_t whole_number(const Object& value) {
  if (auto i = value.as_int()) return *i;
  if (auto r = value.as_real(); r && std::isfinite(*r)) return saturating_cast<int64_t>(std::trunc(*r));
  return 0;
}

// A bit depth: missing takes the default; a non-number, a non-finite real
// and a value outside [low, high] fail.
Result<uint32_t> bit_depth(const Document& doc, const Dict& dict, std::string_view key, uint32_t fallback,
                           uint32_t low, uint32_t high) {
  // Reading through get_resolved means an indirect reference is followed first, and a failure to
  // resolve is passed on as its own error, not as bad bit depths.
  KX_TRY_ASSIGN(const Object value, doc.get_resolved(dict, key));
  const Error bad = Error::syntax("bad mesh bit depths");
  if (value.is_null()) {
    // The fallback must pass the same range, so a fallback of 0 with a low of 1 makes the key
    // required: a missing BitsPerCoordinate fails, while a missing BitsPerFlag gives 8.
    if (fallback < low || fallback > high) return bad;
    return fallback;
  }
  double v = 0;
  if (auto i = value.as_int()) {
    v = static_cast<double>(*i);
  } else if (auto r = value.as_real(); r && std::isfinite(*r)) {
    // Truncated before the range check, so 16.5 passes a limit of 16 as 16, and 0.9 becomes 0 and
    // fails a low of 1.
    v = std::trunc(*r);
  } else {
    return bad;
  }
  // Compared as a double, so a huge or negative integer is refused before the cast could wrap it
  // into range.
  if (v < 0 || v > 4294967295.0 || v < low || v > high) return bad;
  return static_cast<uint32_t>(v);
}

// A NaN fails v > 0 and gives 0, so the result is within 0 to 1 for any input.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

ColorSpaceLookup lookup_in(const std::optional<Dict>& spaces) {
  // The dictionary is captured by value, so the lookup does not depend on the caller's argument
  // staying alive. Without a dictionary every name is simply not found.
  return [spaces](std::string_view name) -> std::optional<Object> {
    if (!spaces) return std::nullopt;
    const Object* entry = spaces->get(name);
    if (!entry) return std::nullopt;
    return *entry;
  };
}

Result<Shading::Mesh> read_mesh(const Document& doc, const Stream& stream, int64_t type, const ColorSpace& space,
                                FunctionPtr function) {
  const Dict& dict = stream.dict;
  KX_TRY_ASSIGN(const uint32_t coordinate_bits, bit_depth(doc, dict, "BitsPerCoordinate", 0, 1, 32));
  KX_TRY_ASSIGN(const uint32_t component_bits, bit_depth(doc, dict, "BitsPerComponent", 0, 1, 16));
  uint32_t flag_bits = 0;
  // Type 5 stores its vertices in rows and has no edge flags, so its flag width stays 0 and
  // BitsPerFlag is not even read.
  if (type != 5) {
    KX_TRY_ASSIGN(flag_bits, bit_depth(doc, dict, "BitsPerFlag", 8, 1, 8));
  }
  // With a Function each vertex carries one parameter in place of a full colour. This must be
  // worked out before the function is moved into the mesh below.
  const uint32_t n = function ? 1 : space.component_count();
  std::vector<float> decode = dict_float_array(doc, dict, "Decode").value_or(std::vector<float>{});
  // Decode holds a pair for x, a pair for y and one for each colour value: 10 numbers for three
  // components, 6 with a Function. The check also makes decode[4] and decode[5] below valid; extra
  // numbers are accepted.
  if (decode.size() < 2 * size_t{n} + 4) return Error::syntax("mesh Decode too short");
  Shading::Mesh mesh;
  if (function) {
    // The first colour pair is the parameter's range when there is a Function. Without one, t0 and
    // t1 keep their defaults.
    mesh.t0 = decode[4];
    mesh.t1 = decode[5];
  }
  mesh.function = std::move(function);
  auto data = std::make_shared<MeshData>();
  if (type == 5) {
    KX_TRY_ASSIGN(const Object value, doc.get_resolved(dict, "VerticesPerRow"));
    const int64_t v = whole_number(value);
    // One vertex per row cannot span a cell. A missing or non-numeric value reads as 0 and fails
    // here too, and the upper bound keeps the cast below from losing bits.
    if (v < 2 || v > kMaxVerticesPerRow) return Error::syntax("bad VerticesPerRow");
    data->vertices_per_row = static_cast<uint32_t>(v);
  }
  // Plain Flate data stays packed in the file's bytes and is inflated each
  // time the mesh is walked; anything else is decoded once here.
  KX_TRY_ASSIGN(StreamSource source, shading_stream_source(doc, stream));
  // The reader in `source` is only tested for its kind and then dropped; the mesh keeps the packed
  // bytes with the cap on their inflated size.
  if (std::holds_alternative<FlateStreamReader>(source)) {
    data->bytes = MeshData::Flate{stream.data, shading_stream_cap(doc, stream)};
  } else {
    data->bytes = std::make_shared<const std::vector<uint8_t>>(std::move(std::get<std::vector<uint8_t>>(source)));
  }
  data->type = static_cast<uint32_t>(type);
  data->colour_count = n;
  data->bits_per_coordinate = coordinate_bits;
  data->bits_per_component = component_bits;
  data->bits_per_flag = flag_bits;
  data->decode = std::move(decode);
  mesh.data = std::move(data);
  return mesh;
}

}  // namespace

// The colour space is parsed first because the background and a mesh's values per vertex depend on
// it. The function is loaded before the switch, and each case decides whether it can do without
// one.
Result<Shading> Shading::from_object(const Document& doc, const std::optional<Dict>& colour_spaces,
                                     const Object& object) {
  KX_TRY_ASSIGN(const Object resolved, doc.resolve(object));
  const Dict* dict_ptr = resolved.dict_like();
  if (!dict_ptr || !(resolved.is_dict() || resolved.is_stream())) return Object::type_error(resolved, "shading");
  const Dict& dict = *dict_ptr;

  KX_TRY_ASSIGN(const Object type_value, doc.get_resolved(dict, "ShadingType"));
  // A missing or non-numeric type becomes 0 and ends in the default case as unsupported; a real
  // 2.7 is read as 2, axial.
  const int64_t type = whole_number(type_value);

  KX_TRY_ASSIGN(const Object space_value, doc.get_resolved(dict, "ColorSpace"));
  KX_TRY_ASSIGN(ColorSpace parsed_space, ColorSpace::parse(doc, space_value, lookup_in(colour_spaces), 0));
  // A Pattern space has no colour values of its own that a gradient could run through.
  if (parsed_space.family() == ColorFamily::Pattern) return Error::syntax("shading with Pattern colour space");
  Shading shading;
  shading.colour_space = std::make_shared<const ColorSpace>(std::move(parsed_space));
  // Taken from the shared object, since parsed_space has been moved from.
  const ColorSpace& space = *shading.colour_space;

  // An unusable background leaves the field unset and the shading still loads.
  if (auto background = shading_background(dict_float_array(doc, dict, "Background"), space)) {
    const Rgb rgb = space.to_rgb(*background);
    shading.background = std::array<uint8_t, 3>{unit_to_byte(clamp01(rgb.r)), unit_to_byte(clamp01(rgb.g)),
                                                unit_to_byte(clamp01(rgb.b))};
  }
  if (auto box = dict_float_array(doc, dict, "BBox"); box && box->size() == 4) {
    const auto& b = *box;
    // The corners may come in any order: [10 20 0 5] becomes 0, 5, 10, 20. An array of another
    // length leaves the shading without a box.
    shading.bbox = Rect{std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])};
  }
  FunctionPtr function;
  // A Function that is present but does not load fails a shading of any type, even a mesh, for
  // which it is optional.
  if (const Object* raw = dict.get("Function")) {
    KX_TRY_ASSIGN(Function loaded, Function::load(doc, *raw));
    function = std::make_shared<const Function>(std::move(loaded));
  }
  const auto domain_pair = [&]() {
    std::vector<float> d = dict_float_array(doc, dict, "Domain").value_or(std::vector<float>{});
    // Only the one-parameter types use this pair; type 1 has a Domain of four numbers and reads it
    // itself.
    return d.size() == 2 ? std::pair{d[0], d[1]} : std::pair{0.0f, 1.0f};
  };

  switch (type) {
    case 2:
    case 3: {
      const std::vector<float> coords = dict_float_array(doc, dict, "Coords").value_or(std::vector<float>{});
      const auto [t0, t1] = domain_pair();
      std::tie(shading.extend_start, shading.extend_end) = extend_flags(doc, dict);
      if (type == 3) {
        // Two circles, each as x, y and radius. Equal centres are allowed here, unlike equal end
        // points on an axis.
        if (coords.size() != 6) return Error::syntax("radial shading Coords");
        if (!function) return Error::syntax("shading without Function");
        shading.kind = ShadingKind::Radial;
        shading.geometry = Radial{coords[0], coords[1], coords[2], coords[3], coords[4], coords[5], t0, t1, function};
      } else {
        if (coords.size() != 4) return Error::syntax("axial shading Coords");
        // Equal end points give the gradient no direction to run in.
        if (coords[0] == coords[2] && coords[1] == coords[3]) {
          return Error::syntax("axial shading with a zero-length axis");
        }
        if (!function) return Error::syntax("shading without Function");
        shading.kind = ShadingKind::Axial;
        shading.geometry = Axial{coords[0], coords[1], coords[2], coords[3], t0, t1, function};
      }
      break;
    }
    case 1: {
      std::vector<float> d = dict_float_array(doc, dict, "Domain").value_or(std::vector<float>{});
      // The order is x0, x1, y0, y1, not corner by corner as in BBox.
      if (d.size() != 4) d = {0, 1, 0, 1};
      KX_TRY_ASSIGN(const Object matrix_value, doc.get_resolved(dict, "Matrix"));
      if (!function) return Error::syntax("shading without Function");
      shading.kind = ShadingKind::FunctionBased;
      // A missing or unusable Matrix counts as the identity. A singular one is accepted here and
      // fails only when the shading is prepared.
      shading.geometry = FunctionBased{d[0], d[1], d[2], d[3], matrix_value.as_matrix().value_or(Matrix::identity()),
                                       function};
      break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
      const Stream* stream = resolved.as_stream();
      if (!stream) return Error::syntax("mesh shading is not a stream");
      // Moving the function out is fine because nothing after the switch reads it.
      KX_TRY_ASSIGN(Mesh mesh, read_mesh(doc, *stream, type, space, std::move(function)));
      shading.kind = type <= 5 ? ShadingKind::Triangles : ShadingKind::Patches;
      shading.geometry = std::move(mesh);
      break;
    }
    default: return Error::unsupported("ShadingType " + std::to_string(type));
  }
  // Starts empty and is filled by shading_table on first use; whoever holds this same pointer
  // shares the one table.
  shading.table_cell = std::make_shared<ShadingTableCell>();
  return shading;
}

}  // namespace kx
