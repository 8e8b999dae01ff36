// Full names of the colour-space abbreviations of inline images.
#include "kx/core/content_parser.h"
#include "kx/core/filters.h"

namespace kx {

std::string_view expand_colorspace_abbreviation(std::string_view name) {
  if (name == "G") return "DeviceGray";
  if (name == "RGB") return "DeviceRGB";
  if (name == "CMYK") return "DeviceCMYK";
  if (name == "I") return "Indexed";
  // Filter abbreviations stand in inline image dictionaries too.
  return expand_filter_abbreviation(name);
}

}  // namespace kx
