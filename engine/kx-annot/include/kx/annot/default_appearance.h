// Default appearance strings (/DA: font resource, size, text colour) and
// the layout of text into appearance content.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/appearance_font.h"
#include "kx/annot/content_writer.h"
#include "kx/geometry.h"

namespace kx {

struct DefaultAppearance {
  std::string font = "Helv";        // resource name, without the slash
  float size = 0;                   // 0: automatic
  std::vector<float> color = {0};   // 1 gray, 3 RGB or 4 CMYK components in 0..1

  bool operator==(const DefaultAppearance&) const = default;
};

// Helv, automatic size, black.
DefaultAppearance default_appearance_default();
// Never fails: what cannot be read keeps the defaults. The font name's #xx
// escapes are undone.
DefaultAppearance parse_default_appearance(std::string_view da);
// "/Font size Tf" and the colour operator; the name is escaped, so that any
// font name round-trips and none can add operators. No colour: ends after Tf.
std::string format_default_appearance(const DefaultAppearance& da);

// The text broken into lines of at most `width` at `size` (never empty).
std::vector<std::string> wrap_text_lines(const AppearanceFont& font, std::string_view text, float size, float width);

struct TextLayout {
  const AppearanceFont* font = nullptr;
  std::string_view resource_name;  // the font's name in /Resources /Font
  std::string_view text;
  float size = 0;  // 0 or less: automatic
  std::span<const float> color;
  Rect box;
  int alignment = 0;  // 0 left, 1 centred, 2 right
  bool multiline = false;
  bool centre_vertically = false;
};

// Appends one text object laying the text out in the box; the size used.
float layout_text(ContentWriter& w, const TextLayout& layout);

}  // namespace kx
