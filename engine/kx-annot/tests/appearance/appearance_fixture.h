// One annotation (object 10) on a page, and what the dispatcher makes of it
// as the writer writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "../annot/annot_fixture.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/pdf_values.h"

namespace kx::testing {

struct AppearanceFixture : AnnotPageFixture {
  explicit AppearanceFixture(std::string_view annot)
      : AnnotPageFixture("[10 0 R]", "{{object 10 0}} " + std::string(annot) + " endobj\n") {}

  std::optional<GeneratedAppearance> generate() const { return generate_appearance(provider, dict(10)); }
};

// The generated content, or "(none)".
inline std::string content_of(std::string_view annot) {
  const std::optional<GeneratedAppearance> ap = AppearanceFixture(annot).generate();
  return ap ? ap->content : "(none)";
}

// The generated bounding box as an array, or "(none)".
inline std::string bbox_of(std::string_view annot) {
  const std::optional<GeneratedAppearance> ap = AppearanceFixture(annot).generate();
  return ap ? pdf_text(rect_to_array(ap->bbox)) : "(none)";
}

// How often `piece` occurs in `text`, not overlapping.
inline size_t count_of(const std::string& text, std::string_view piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

}  // namespace kx::testing
