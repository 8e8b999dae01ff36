// Test helpers: small documents holding font dictionaries, and installed
// font files to embed in them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/render/render_font.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"

namespace kx::text_test {

inline const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const char* kNimbusSansType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
inline const char* kNimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// The bytes of an installed font file; empty when it is not installed.
inline std::string installed_font(const char* path) {
  if (!std::filesystem::exists(path)) return {};
  return testing::read_file(path);
}

// The dictionary of object `num` of the document (a stream's counts).
inline Dict object_dict(const Document& doc, uint32_t num) {
  auto object = doc.object(num);
  if (!object.ok() || !object->dict_like()) {
    ADD_FAILURE() << "object " << num << " is not a dictionary";
    return Dict();
  }
  return *object->dict_like();
}

struct LoadedFont {
  DocPtr doc;
  Result<RenderFont> font;
};

// Loads object 3 of a document made of `objects` as a RenderFont.
inline LoadedFont load_font(std::string_view objects, uint32_t num = 3) {
  DocPtr doc = testing::object_document(objects);
  Result<RenderFont> font = RenderFont::load(*doc, object_dict(*doc, num));
  return {std::move(doc), std::move(font)};
}

}  // namespace kx::text_test
