// Shadings turned gray from what the renderer reads of them, so that every
// shading it draws gets a copy: a colour function is sampled into a new
// type 0 function of one gray output, and a mesh that carries its colours
// in its vertices gets its data packed again with one gray component each.
// The copy paints in DeviceGray; its geometry is kept as it is.
#include <algorithm>
#include <cmath>
#include <utility>

#include "kx/edit/page_content.h"
#include "kx/edit/recolor.h"
#include "kx/render/content_values.h"
#include "kx/render/function_readers.h"
#include "kx/render/shading.h"
#include "recolor_mesh_p.h"
#include "run_entries_p.h"

namespace kx {
namespace {

// The grid of a function-based shading: 33 x 33 points, 1/32 apart.
constexpr uint32_t kGridPoints = 33;
constexpr float kGridStep = 0.03125f;

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

uint8_t gray_byte(float gray) {
  const float scaled = std::round(gray * 255.0f);  // halves away from zero
  return static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

Object int_array(std::initializer_list<int64_t> values) {
  Array items;
  for (int64_t v : values) items.push_back(Object::from_int(v));
  return Object::from_array(std::move(items));
}

// A type 0 function of one 8-bit gray output over `domain`, stored as a new
// object.
Result<Object> stored_gray_function(const Document& doc, std::initializer_list<float> domain, Object size,
                                    std::span<const uint8_t> samples) {
  Dict dict;
  dict.set("FunctionType", Object::from_int(0));
  Array domain_items;
  for (float v : domain) domain_items.push_back(Object::from_real(round_gray(v)));
  dict.set("Domain", Object::from_array(std::move(domain_items)));
  dict.set("Range", int_array({0, 1}));
  dict.set("Size", std::move(size));
  dict.set("BitsPerSample", Object::from_int(8));
  KX_TRY_ASSIGN(const ObjRef ref, doc.add_object(deflated_stream(std::move(dict), samples)));
  return Object::from_ref(ref);
}

// The function sampled on the grid over [x0 x1] x [y0 y1]; the first input
// varies fastest, as type 0 functions store samples.
Result<Object> gray_grid_function(const Document& doc, const Shading::FunctionBased& f, const ColorSpace& space) {
  std::vector<uint8_t> samples;
  samples.reserve(kGridPoints * kGridPoints);
  for (uint32_t j = 0; j < kGridPoints; ++j) {
    for (uint32_t i = 0; i < kGridPoints; ++i) {
      const float point[2] = {static_cast<float>(i) * (f.x1 - f.x0) * kGridStep + f.x0,
                              static_cast<float>(j) * (f.y1 - f.y0) * kGridStep + f.y0};
      samples.push_back(gray_byte(function_gray(*f.function, space, point)));
    }
  }
  return stored_gray_function(doc, {f.x0, f.x1, f.y0, f.y1}, int_array({kGridPoints, kGridPoints}), samples);
}

Result<Object> gray_line_function(const Document& doc, float t0, float t1, const Function& function,
                                  const ColorSpace& space) {
  const std::array<uint8_t, 256> samples = sample_function_gray(t0, t1, function, space);
  return stored_gray_function(doc, {t0, t1}, int_array({256}), samples);
}

// The Background as the renderer reads it, as one gray; none when it reads
// none, and then the copy has none either (a gray space could take
// numbers meant for another one).
std::optional<Object> gray_background(const Document& doc, const Dict& shading, const ColorSpace& space) {
  const std::optional<std::vector<float>> values =
      shading_background(dict_float_array(doc, shading, "Background"), space);
  if (!values) return std::nullopt;
  return Object::from_array(Array{Object::from_real(round_gray(gray_level(space.to_rgb(*values))))});
}

// A mesh whose vertices carry their colours: the data packed again with one
// gray component (16 bits for components of more than 8, else 8) and the
// Decode ranges of the coordinates kept as stored.
Result<Object> gray_vertex_mesh(const Document& doc, Dict copy, const MeshData& mesh, const ColorSpace& space) {
  const uint32_t gray_bits = mesh.bits_per_component > 8 ? 16 : 8;
  KX_TRY_ASSIGN(const std::vector<uint8_t> data, gray_mesh_data(mesh, space, gray_bits));
  KX_TRY_ASSIGN(const Object stored_decode, doc.get_resolved(copy, "Decode"));
  const Array* ranges = stored_decode.as_array();
  if (!ranges || ranges->size() < 4) return Error::syntax("mesh Decode too short");
  Array decode(ranges->begin(), ranges->begin() + 4);
  decode.push_back(Object::from_int(0));
  decode.push_back(Object::from_int(1));
  copy.set("Decode", Object::from_array(std::move(decode)));
  copy.set("BitsPerComponent", Object::from_int(gray_bits));
  // The new data are unfiltered: no filter of the old data applies.
  copy.remove("Filter");
  copy.remove("DecodeParms");
  return deflated_stream(std::move(copy), data);
}

// The gray copy of a shading the renderer reads as `parsed`.
Result<Object> gray_copy(const Document& doc, const Object& shading, const Shading& parsed) {
  const ColorSpace& space = *parsed.colour_space;
  Dict copy = *shading.dict_like();
  copy.set("ColorSpace", name_object("DeviceGray"));
  if (std::optional<Object> background = gray_background(doc, copy, space)) {
    copy.set("Background", std::move(*background));
  } else {
    copy.remove("Background");
  }
  if (const auto* f = std::get_if<Shading::FunctionBased>(&parsed.geometry)) {
    KX_TRY_ASSIGN(Object function, gray_grid_function(doc, *f, space));
    copy.set("Function", std::move(function));
    return Object::from_dict(std::move(copy));
  }
  if (const auto* axial = std::get_if<Shading::Axial>(&parsed.geometry)) {
    KX_TRY_ASSIGN(Object function, gray_line_function(doc, axial->t0, axial->t1, *axial->function, space));
    copy.set("Function", std::move(function));
    return Object::from_dict(std::move(copy));
  }
  if (const auto* radial = std::get_if<Shading::Radial>(&parsed.geometry)) {
    KX_TRY_ASSIGN(Object function, gray_line_function(doc, radial->t0, radial->t1, *radial->function, space));
    copy.set("Function", std::move(function));
    return Object::from_dict(std::move(copy));
  }
  const Shading::Mesh& mesh = std::get<Shading::Mesh>(parsed.geometry);
  const Stream& stream = *shading.as_stream();
  if (!mesh.function) return gray_vertex_mesh(doc, std::move(copy), *mesh.data, space);
  // Meshes index the function by their parametric values: its own domain.
  float t0 = mesh.t0, t1 = mesh.t1;
  if (!mesh.function->domain.empty()) std::tie(t0, t1) = mesh.function->domain.front();
  KX_TRY_ASSIGN(Object function, gray_line_function(doc, t0, t1, *mesh.function, space));
  copy.set("Function", std::move(function));
  return Object::from_stream(stream.with_dict(std::move(copy)));
}

// "ShadingType 7 (object 26)" or "ShadingType 2 (direct)".
std::string shading_name(const Document& doc, const Object& entry, const Object& shading) {
  std::string out = "ShadingType ";
  const Dict* dict = shading.dict_like();
  Result<Object> type = dict ? doc.get_resolved(*dict, "ShadingType") : Result<Object>(Object());
  const std::optional<int64_t> number = type.ok() ? type->to_integer() : std::nullopt;
  out += number ? std::to_string(*number) : "?";
  const std::optional<ObjRef> ref = entry.as_ref();
  out += ref ? " (object " + std::to_string(ref->num) + ")" : " (direct)";
  return out;
}

}  // namespace

float function_gray(const Function& function, const ColorSpace& space, std::span<const float> inputs) {
  FloatList outputs;
  function.eval(inputs, outputs);
  return gray_level(space.to_rgb(outputs.span()));
}

std::array<uint8_t, 256> sample_function_gray(float t0, float t1, const Function& function, const ColorSpace& space) {
  std::array<uint8_t, 256> out{};
  for (uint32_t i = 0; i < out.size(); ++i) {
    const float t = t0 + (t1 - t0) * static_cast<float>(i) / 255.0f;
    out[i] = gray_byte(function_gray(function, space, std::span<const float>(&t, 1)));
  }
  return out;
}

Result<std::optional<Object>> recolor_shading(RecolorContext& run, const Dict& resources, const Object& shading) {
  if (!shading.dict_like()) return std::optional<Object>();
  Result<Shading> parsed = Shading::from_object(run.doc, run.doc.get_dict(resources, "ColorSpace"), shading);
  // What the renderer cannot read it draws nothing of.
  if (!parsed.ok()) return std::optional<Object>();
  KX_TRY_ASSIGN(Object copy, gray_copy(run.doc, shading, *parsed));
  return std::optional<Object>(std::move(copy));
}

std::optional<Object> recolor_shading_value(RecolorContext& run, const Object& entry, const Dict& resources) {
  // Why a shading the renderer draws got no gray copy.
  std::optional<std::string> left;
  const auto convert = [&](const Object& shading) -> std::optional<Object> {
    Result<std::optional<Object>> copy = recolor_shading(run, resources, shading);
    if (!copy.ok()) {
      left = shading_name(run.doc, entry, shading) + ": " + copy.error().to_string();
      return std::nullopt;
    }
    if (*copy) left = shading_name(run.doc, entry, shading) + ": its copy could not be stored";
    return std::move(*copy);
  };
  std::optional<Object> gray = convert_entry(run, entry, resources, convert);
  if (!gray && left) run.shadings_left.push_back(std::move(*left));
  return gray;
}

}  // namespace kx
