// Small documents holding font dictionaries for the document-font tests,
// and installed font files to embed in them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/font/doc_font.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::test {

// A document whose objects 1 and 2 are the catalog and an empty page tree,
// followed by `objects` (template text using {{object N 0}}).
inline DocPtr font_document(std::string_view objects) { return testing::object_document(objects); }

// The dictionary of object `num` (a stream's dictionary counts).
inline Dict object_dict(const Document& doc, uint32_t num) {
  auto object = doc.object(num);
  EXPECT_TRUE(object.ok());
  if (!object.ok() || !object->dict_like()) {
    ADD_FAILURE() << "object " << num << " is not a dictionary";
    return Dict();
  }
  return *object->dict_like();
}

// Analyses object 3 of a document made of `objects`.
inline Result<DocFont> analyse(std::string_view objects, uint32_t num = 3) {
  DocPtr doc = font_document(objects);
  if (!doc) return Error::other("fixture did not open");
  return DocFont::from_dict(*doc, object_dict(*doc, num));
}

using testing::hex_stream_object;

inline const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const char* kUrwNimbusSansType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

inline std::string installed_font(const char* path) {
  if (!std::filesystem::exists(path)) return {};
  return testing::read_file(path);
}

// Points every cmap encoding record of a TrueType file at its (3,1)
// subtable and declares it (3,0): the Unicode subtable alone, now symbolic.
inline std::string as_symbol_cmap_font(std::string font) {
  auto u16 = [&](size_t at) { return size_t(uint8_t(font[at])) << 8 | uint8_t(font[at + 1]); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  const size_t tables = u16(4);
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * i;
    if (font.compare(record, 4, "cmap") != 0) continue;
    const size_t cmap = u32(record + 8);
    const size_t count = u16(cmap + 2);
    std::string unicode_offset;
    for (size_t k = 0; k < count; ++k) {
      const size_t rec = cmap + 4 + 8 * k;
      if (u16(rec) == 3 && u16(rec + 2) == 1) unicode_offset = font.substr(rec + 4, 4);
    }
    EXPECT_EQ(unicode_offset.size(), 4u) << "no (3,1) subtable";
    for (size_t k = 0; k < count && unicode_offset.size() == 4; ++k) {
      const size_t rec = cmap + 4 + 8 * k;
      font.replace(rec, 8, std::string("\0\3\0\0", 4) + unicode_offset);
    }
  }
  return font;
}

}  // namespace kx::test
