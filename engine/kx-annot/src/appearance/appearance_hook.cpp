#include <mutex>

#include "kx/annot/appearance_generators.h"

namespace kx {

std::optional<SynthesisedAppearance> appearance_for(const Document& doc, const Dict& annot) {
  const DocumentProvider provider(doc);
  std::optional<GeneratedAppearance> ap = generate_appearance(provider, annot);
  if (!ap) return std::nullopt;
  SynthesisedAppearance out;
  out.bbox = {ap->bbox.x0, ap->bbox.y0, ap->bbox.x1, ap->bbox.y1};
  out.matrix = {ap->matrix.a, ap->matrix.b, ap->matrix.c, ap->matrix.d, ap->matrix.e, ap->matrix.f};
  if (!ap->resources.empty()) out.resources = std::move(ap->resources);
  out.content.assign(ap->content.begin(), ap->content.end());
  return out;
}

void install_appearance_hook() {
  static std::once_flag once;
  std::call_once(once, [] {
    register_appearance_synthesiser(std::make_shared<const AppearanceSynthesiser>(
        [](const Document& doc, uint64_t, const Dict& annot) { return appearance_for(doc, annot); }));
  });
}

}  // namespace kx
