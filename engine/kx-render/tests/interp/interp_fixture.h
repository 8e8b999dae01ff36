// Test helpers: an interpreter over a small document whose object 3 is the
// resource dictionary, running content given as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "kx/core/content_runner.h"
#include "kx/core/document.h"
#include "kx/render/render_interpreter.h"
#include "kx/testing/object_document.h"

namespace kx::interp_test {

// A 100 x 100 device area under the identity matrix.
inline constexpr IRect kArea{0, 0, 100, 100};

struct InterpRun {
  DocPtr doc;
  std::shared_ptr<RenderCaches> caches;
  std::unique_ptr<RenderInterpreter> interp;

  // `objects` may define object 3 as the resources (and others it uses).
  explicit InterpRun(std::string_view objects = "{{object 3 0}} << >> endobj\n") {
    doc = testing::object_document(objects);
    caches = std::make_shared<RenderCaches>(*doc);
    interp = std::make_unique<RenderInterpreter>(doc, caches, Matrix::identity(), kArea, 0);
  }
  Object resources() const {
    Result<Object> r = doc->resolve(Object::from_ref(3, 0));
    return r ? std::move(*r) : Object::null();
  }
  RenderInterpreter& run(std::string_view content) {
    interp->run_content(ContentSource::from_memory(as_bytes(content)), resources());
    return *interp;
  }
};

// Items as text: F for a fill, G for a glyph, C for a clip (E when it
// clips everything away), P for a pop, B and N for a group's begin and end,
// M for a mesh.
inline std::string item_kinds(const DisplayItems& items) {
  std::string out;
  for (const DisplayItem& item : items) {
    switch (item.kind()) {
      case DisplayItem::Kind::Fill: out += 'F'; break;
      case DisplayItem::Kind::Glyph: out += 'G'; break;
      case DisplayItem::Kind::Clip: out += std::get<DisplayItem::Clip>(item.value).bounds.is_empty() ? 'E' : 'C'; break;
      case DisplayItem::Kind::PopClip: out += 'P'; break;
      case DisplayItem::Kind::BeginGroup: out += 'B'; break;
      case DisplayItem::Kind::EndGroup: out += 'N'; break;
      case DisplayItem::Kind::Mesh: out += 'M'; break;
    }
  }
  return out;
}

inline const FillRecord& fill_of(const DisplayItem& item) { return *std::get<DisplayItem::Fill>(item.value).record; }
inline const DisplayItem::Clip& clip_of(const DisplayItem& item) { return std::get<DisplayItem::Clip>(item.value); }

inline std::string describe_path(const Path& path) {
  std::ostringstream out;
  for (const PathSeg& seg : path) {
    if (out.tellp() > 0) out << ' ';
    switch (seg.kind) {
      case PathSegKind::MoveTo: out << 'M'; break;
      case PathSegKind::LineTo: out << 'L'; break;
      case PathSegKind::QuadTo: out << 'Q'; break;
      case PathSegKind::CurveTo: out << 'C'; break;
      case PathSegKind::Close: out << 'Z'; break;
    }
    for (size_t i = 0; i < seg.point_count(); ++i) out << (i ? " " : "") << seg.pts[i].x << ',' << seg.pts[i].y;
  }
  return out.str();
}

}  // namespace kx::interp_test
