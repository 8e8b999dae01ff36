// Image streams written in tests: dictionaries from PDF text, data stored
// raw or deflated, a document to resolve them against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/core/parser.h"

namespace kx::image_test {

inline Object object_of(std::string_view text) {
  Parser parser(text, 0);
  auto obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << text;
  return obj.ok() ? *obj : Object();
}

inline Dict dict_of(std::string_view text) {
  const Object obj = object_of(text);
  return obj.as_dict() ? *obj.as_dict() : Dict();
}

inline std::string bytes_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A stream of `data` stored as it is.
inline Stream raw_stream(std::string_view dict, std::string_view data) {
  return Stream{dict_of(dict), SharedBytes::copy_of(data)};
}

// The same from a literal, zero bytes included.
template <size_t N>
Stream raw_stream(std::string_view dict, const char (&data)[N]) {
  return raw_stream(dict, std::string_view(data, N - 1));
}

// A FlateDecode stream of `data`, with the decode parameters given as PDF text ("" for none).
inline Stream flate_stream(std::string_view dict, std::string_view data, std::string_view parms = "") {
  const Object obj = Object::new_stream(dict_of(dict), as_bytes(data), true);
  Stream s = *obj.as_stream();
  if (data.empty()) s.dict.set("Filter", Object::new_name("FlateDecode"));
  if (!parms.empty()) s.dict.set("DecodeParms", object_of(parms));
  return s;
}

template <size_t N>
Stream flate_stream(std::string_view dict, const char (&data)[N], std::string_view parms = "") {
  return flate_stream(dict, std::string_view(data, N - 1), parms);
}

inline DocPtr empty_document() {
  auto doc = Document::new_empty();
  EXPECT_TRUE(doc.ok());
  return doc.ok() ? *doc : nullptr;
}

// Stores a stream in the document and returns a reference to it.
inline Object stored(const DocPtr& doc, const Stream& stream) {
  auto ref = doc->add_object(Object::from_stream(stream));
  EXPECT_TRUE(ref.ok());
  return Object::from_ref(*ref);
}

}  // namespace kx::image_test
