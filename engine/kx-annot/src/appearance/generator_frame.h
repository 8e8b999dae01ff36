// What every appearance generator of this folder starts from: a writer and a
// resource dictionary with the annotation's opacity already selected.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/annot/annot_readers.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/pdf_values.h"

namespace kx {

// The writer and resources of one appearance, with its opacity selected.
struct GeneratorFrame {
  ContentWriter w;
  Dict resources;

  GeneratorFrame(const DocProvider& provider, const Dict& annot, bool multiply) {
    add_opacity_gstate(resources, w, annot_opacity(provider, annot), multiply);
  }
  GeneratedAppearance finish(const Rect& bbox) { return {w.take(), std::move(resources), bbox, Matrix{}}; }

  void op(float value, std::string_view name) {
    w.operand(value);
    w.raw_line(name);
  }
  void move(Point p) { w.move_to(p.x, p.y); }
  void line(Point p) { w.line_to(p.x, p.y); }
};

// /C, or `fallback` when it has no usable colour.
inline std::vector<float> color_or(const DocProvider& provider, const Dict& dict, std::vector<float> fallback) {
  std::vector<float> c = color_entry(provider, dict, "C");
  return c.empty() ? fallback : c;
}

// A string entry as decoded text, a name as its text, else empty.
inline std::string text_entry(const DocProvider& provider, const Dict& dict, std::string_view key) {
  return object_text(provider.get_resolved(dict, key));
}

}  // namespace kx
