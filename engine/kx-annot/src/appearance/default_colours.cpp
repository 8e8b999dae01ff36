/*
 * Finds the fallback colour of an annotation subtype in a fixed table of RGB components from 0 to
 * 1; names must match exactly, and a subtype without a row gives nullopt.
 */
#include "default_colours.h"

namespace kx {
namespace {

struct DefaultColour {
  std::string_view subtype;
  std::vector<float> colour;
};

const DefaultColour kDefaults[] = {
    {"Text", {1, 1, 0}},           {"FileAttachment", {0.3f, 0.3f, 0.8f}}, {"Caret", {0, 0, 1}},
    {"Stamp", {0.75f, 0, 0}},      {"Highlight", {1, 1, 0}},               {"Underline", {1, 0, 0}},
    {"StrikeOut", {1, 0, 0}},      {"Squiggly", {1, 0, 0}},                {"Redact", {1, 0, 0}},
};

}  // namespace

std::optional<std::vector<float>> default_annotation_colour(std::string_view subtype) {
  for (const DefaultColour& d : kDefaults) {
    if (d.subtype == subtype) return d.colour;
  }
  return std::nullopt;
}

}  // namespace kx
