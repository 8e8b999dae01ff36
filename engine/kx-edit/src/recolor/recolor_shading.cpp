// Shadings turned gray: the colour function is sampled into a new type 0
// function of one gray output, and the shading copy paints in DeviceGray
// with it. Geometry and mesh data are kept as they are.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "kx/edit/page_content.h"
#include "kx/edit/recolor.h"
#include "kx/render/content_values.h"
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

// A type 0 function of one 8-bit gray output over `domain`.
Object sampled_gray_function(std::span<const float> domain, Object size, std::span<const uint8_t> samples) {
  Dict dict;
  dict.set("FunctionType", Object::from_int(0));
  Array domain_items;
  for (float v : domain) domain_items.push_back(Object::from_real(round_gray(v)));
  dict.set("Domain", Object::from_array(std::move(domain_items)));
  dict.set("Range", int_array({0, 1}));
  dict.set("Size", std::move(size));
  dict.set("BitsPerSample", Object::from_int(8));
  return deflated_stream(std::move(dict), samples);
}

std::optional<FunctionList> load_shading_functions(const Document& doc, const Dict& shading) {
  Result<Object> function = doc.get_resolved(shading, "Function");
  if (!function.ok() || function->is_null()) return std::nullopt;
  if (const Array* items = function->as_array()) {
    std::optional<FunctionList> list = load_function_list(doc, *items);
    if (!list || list->empty()) return std::nullopt;
    return list;
  }
  Result<Function> loaded = Function::load(doc, *function);
  if (!loaded.ok()) return std::nullopt;
  return FunctionList{std::make_shared<const Function>(std::move(loaded).value())};
}

std::vector<float> shading_domain(const Document& doc, const Dict& shading, int64_t type) {
  Result<Object> domain = doc.get_resolved(shading, "Domain");
  if (domain.ok()) {
    if (const Array* items = domain->as_array()) return operand_numbers(*items);
  }
  if (type == 1) return {0, 1, 0, 1};
  return {0, 1};
}

// The samples and the new function's Domain and Size for the shading type;
// none when a function-based shading's domain is too short.
struct GraySampling {
  std::vector<uint8_t> samples;
  std::vector<float> domain;
  Object size;
};

std::optional<GraySampling> sample_shading(int64_t type, std::span<const float> domain, const FunctionList& functions,
                                           const ColorSpace& space) {
  GraySampling out;
  if (type == 1) {
    if (domain.size() < 4) return std::nullopt;
    const float x0 = domain[0], x1 = domain[1], y0 = domain[2], y1 = domain[3];
    out.samples.reserve(kGridPoints * kGridPoints);
    // The first input varies fastest, as type 0 functions store samples.
    for (uint32_t j = 0; j < kGridPoints; ++j) {
      for (uint32_t i = 0; i < kGridPoints; ++i) {
        const float point[2] = {static_cast<float>(i) * (x1 - x0) * kGridStep + x0,
                                static_cast<float>(j) * (y1 - y0) * kGridStep + y0};
        out.samples.push_back(gray_byte(function_gray(functions, space, point)));
      }
    }
    out.domain = {x0, x1, y0, y1};
    out.size = int_array({kGridPoints, kGridPoints});
    return out;
  }
  float t0 = 0, t1 = 1;
  if (type <= 3) {
    if (domain.size() >= 2) t0 = domain[0], t1 = domain[1];
  } else if (!functions.front()->domain.empty()) {
    // Meshes index the function by their parametric values: its own domain.
    t0 = functions.front()->domain.front().first;
    t1 = functions.front()->domain.front().second;
  }
  const std::array<uint8_t, 256> samples = sample_function_gray(t0, t1, functions, space);
  out.samples.assign(samples.begin(), samples.end());
  out.domain = {t0, t1};
  out.size = int_array({256});
  return out;
}

}  // namespace

std::optional<FunctionList> load_function_list(const Document& doc, const Array& functions) {
  FunctionList out;
  out.reserve(functions.size());
  for (const Object& item : functions) {
    Result<Function> loaded = Function::load(doc, item);
    if (!loaded.ok()) return std::nullopt;
    out.push_back(std::make_shared<const Function>(std::move(loaded).value()));
  }
  return out;
}

float function_gray(const FunctionList& functions, const ColorSpace& space, std::span<const float> inputs) {
  FloatList outputs;
  for (const FunctionPtr& f : functions) f->eval(inputs, outputs);
  return gray_level(space.to_rgb(outputs.span()));
}

std::array<uint8_t, 256> sample_function_gray(float t0, float t1, const FunctionList& functions,
                                              const ColorSpace& space) {
  std::array<uint8_t, 256> out{};
  for (uint32_t i = 0; i < out.size(); ++i) {
    const float t = t0 + (t1 - t0) * static_cast<float>(i) / 255.0f;
    out[i] = gray_byte(function_gray(functions, space, std::span<const float>(&t, 1)));
  }
  return out;
}

std::optional<Object> recolor_shading(RecolorContext& run, const Dict& resources, const Object& shading) {
  const Dict* dict = shading.dict_like();
  if (!dict) return std::nullopt;
  const Document& doc = run.doc;

  const Object* space_entry = dict->get("ColorSpace");
  if (!space_entry) return std::nullopt;
  const ColorSpaceLookup lookup = [&](std::string_view name) {
    return colour_space_from_resources(doc, resources, name);
  };
  Result<ColorSpace> space = ColorSpace::parse(doc, *space_entry, lookup, 0);
  if (!space.ok()) return std::nullopt;

  const std::optional<FunctionList> functions = load_shading_functions(doc, *dict);
  if (!functions) return std::nullopt;

  Result<Object> type_entry = doc.get_resolved(*dict, "ShadingType");
  if (!type_entry.ok()) return std::nullopt;
  const std::optional<int64_t> type = type_entry->to_integer();
  if (!type) return std::nullopt;

  const std::vector<float> domain = shading_domain(doc, *dict, *type);
  std::optional<GraySampling> sampling = sample_shading(*type, domain, *functions, *space);
  if (!sampling) return std::nullopt;

  Result<ObjRef> function_ref =
      doc.add_object(sampled_gray_function(sampling->domain, std::move(sampling->size), sampling->samples));
  if (!function_ref.ok()) return std::nullopt;

  Dict copy = *dict;
  copy.set("ColorSpace", name_object("DeviceGray"));
  copy.set("Function", Object::from_ref(*function_ref));
  if (const Object* background = copy.get("Background")) {
    if (const Array* items = background->as_array()) {
      const float gray = gray_level(space->to_rgb(operand_numbers(*items)));
      copy.set("Background", Object::from_array(Array{Object::from_real(round_gray(gray))}));
    }
  }
  if (const Stream* stream = shading.as_stream()) return Object::from_stream(stream->with_dict(std::move(copy)));
  return Object::from_dict(std::move(copy));
}

std::optional<Object> recolor_shading_value(RecolorContext& run, const Object& entry, const Dict& resources) {
  return convert_entry(run, entry, resources, [&](const Object& shading) { return recolor_shading(run, resources, shading); });
}

}  // namespace kx
