/*
 * Holds the process-wide callbacks that make up appearances and default colours, and turns a
 * made-up appearance into a form and a rectangle. Registering swaps a shared pointer under the
 * exclusive lock, and readers copy it under the shared one, so a callback in use outlives its
 * replacement.
 */
#include "kx/render/appearance_synthesiser.h"

#include <algorithm>
#include <shared_mutex>

#include "kx/core/document.h"

namespace kx {

namespace {

struct SynthesiserRegistry {
  std::shared_mutex mutex;
  std::shared_ptr<const AppearanceSynthesiser> synthesiser;
  std::shared_ptr<const SynthesisedDefaultColour> default_colour;
};

SynthesiserRegistry& registry() {
  // Never destroyed, so code running during static destruction still finds a live mutex.
  static SynthesiserRegistry* r = new SynthesiserRegistry;  // used until the process ends
  return *r;
}

Object real_array(std::span<const float> values) {
  Array items;
  items.reserve(values.size());
  for (float v : values) items.push_back(Object::from_f32(v));
  return Object::from_array(std::move(items));
}

}  // namespace

void register_appearance_synthesiser(std::shared_ptr<const AppearanceSynthesiser> synthesiser) {
  std::unique_lock lock(registry().mutex);
  registry().synthesiser = std::move(synthesiser);
}

std::shared_ptr<const AppearanceSynthesiser> appearance_synthesiser() {
  std::shared_lock lock(registry().mutex);
  return registry().synthesiser;
}

void register_synthesised_default_colour(std::shared_ptr<const SynthesisedDefaultColour> colours) {
  std::unique_lock lock(registry().mutex);
  registry().default_colour = std::move(colours);
}

std::optional<std::vector<float>> synthesised_default_colour(std::string_view subtype) {
  std::shared_ptr<const SynthesisedDefaultColour> colours;
  {
    // The lock covers the copy alone: the callback runs after its release and may itself register
    // without deadlock.
    std::shared_lock lock(registry().mutex);
    colours = registry().default_colour;
  }
  if (!colours) return std::nullopt;
  return (*colours)(subtype);
}

bool has_normal_appearance(const Document& doc, const Dict& annot) {
  const Object* ap = annot.get("AP");
  if (!ap) return false;
  Result<Object> resolved = doc.resolve(*ap);
  if (!resolved) return false;
  const Dict* dict = resolved->dict_like();
  // Only the presence of /N counts. One that resolves to nothing drawable still keeps the
  // synthesiser from being asked.
  return dict && dict->get("N");
}

Dict synthesised_form_dict(const SynthesisedAppearance& ap) {
  Dict form;
  form.set("Type", Object::from_name(Name::intern("XObject")));
  form.set("Subtype", Object::from_name(Name::intern("Form")));
  form.set("BBox", real_array(ap.bbox));
  form.set("Matrix", real_array(ap.matrix));
  if (ap.resources) form.set("Resources", Object::from_dict(*ap.resources));
  return form;
}

// Applies the same box and matrix that synthesised_form_dict stores, so draw_appearance, given
// this rectangle, finds scale 1 and no shift for a box with an area.
Rect synthesised_rect(const SynthesisedAppearance& ap) {
  // The corners may come in either order: 10 20 0 5 becomes 0 5 10 20.
  const Rect bbox{std::min(ap.bbox[0], ap.bbox[2]), std::min(ap.bbox[1], ap.bbox[3]), std::max(ap.bbox[0], ap.bbox[2]),
                  std::max(ap.bbox[1], ap.bbox[3])};
  const Matrix m{ap.matrix[0], ap.matrix[1], ap.matrix[2], ap.matrix[3], ap.matrix[4], ap.matrix[5]};
  return m.transform_rect(bbox);
}

}  // namespace kx
