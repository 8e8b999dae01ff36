// Small documents holding function and colour-space objects, and the
// loading of a function from one.
#pragma once

#include <string>
#include <string_view>

#include "kx/render/function.h"
#include "kx/testing/object_document.h"

namespace kx::test {

using testing::object_document;

// A stream object holding `bytes` (hex-encoded, so any byte can be written),
// with extra dictionary entries.
inline std::string stream_object(uint32_t num, std::string_view extra, std::string_view bytes) {
  return testing::hex_stream_object(num, bytes, extra);
}

// A plain object.
inline std::string plain_object(uint32_t num, std::string_view body) {
  return "{{object " + std::to_string(num) + " 0}} " + std::string(body) + " endobj\n";
}

// Loads object 3 of a document made of `objects` as a function.
inline Result<Function> load_function3(const std::string& objects) {
  DocPtr doc = object_document(objects);
  if (!doc) return Error::other("fixture did not open");
  return Function::load(*doc, Object::from_ref(3, 0));
}

}  // namespace kx::test
