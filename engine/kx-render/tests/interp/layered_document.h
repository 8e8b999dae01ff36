// Test documents with optional content: a catalog carrying the given
// /OCProperties, object 3 as the resources of the content run, and the
// layer groups 5, 6 and 7.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "kx/core/content_runner.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/render_interpreter.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::interp_test {

inline constexpr std::string_view kLayerGroups =
    "{{object 5 0}} << /Type /OCG /Name (five) >> endobj\n"
    "{{object 6 0}} << /Type /OCG /Name (six) >> endobj\n"
    "{{object 7 0}} << /Type /OCG /Name (seven) >> endobj\n";

// `properties` is the /OCProperties value (empty: none); `objects` adds
// objects from 8 on, and object 3 (the resources) when it is needed.
inline DocPtr layered_document(std::string_view properties, std::string_view objects = "") {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R";
  if (!properties.empty()) text += " /OCProperties " + std::string(properties);
  text += " >> endobj\n{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";
  text += kLayerGroups;
  text += objects;
  if (objects.find("{{object 3 0}}") == std::string_view::npos) text += "{{object 3 0}} << >> endobj\n";
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// Groups 5, 6 and 7 exist; 5 is off.
inline constexpr std::string_view kFiveOff = "<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /OFF [5 0 R] >> >>";

// An interpreter over a 100 x 100 area of a layered document, optionally
// with a content sink.
struct LayeredRun {
  DocPtr doc;
  std::shared_ptr<RenderCaches> caches;
  std::unique_ptr<RenderInterpreter> interp;

  LayeredRun(std::string_view properties, std::string_view objects, RenderContentSink* sink = nullptr) {
    doc = layered_document(properties, objects);
    caches = std::make_shared<RenderCaches>(*doc);
    interp = std::make_unique<RenderInterpreter>(doc, caches, Matrix::identity(), IRect{0, 0, 100, 100}, 0, sink);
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

}  // namespace kx::interp_test
