/*
 * Checks the readers that take numbers and flags out of dictionaries, and the one that opens mesh
 * data either as a streaming Flate reader or as decoded bytes. The dictionary tests write their
 * entries into object 3 of a small document, fetch it with dict3 and pass the document along,
 * since the reader must resolve references such as 4 0 R. The mesh test builds its streams
 * directly and drains either kind of source through read_all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "function_test_support.h"
#include "kx/core/parser.h"
#include "kx/render/function_readers.h"

namespace kx {
namespace {

using test::object_document;
using test::plain_object;

// Object 3 of the document, a dictionary.
Dict dict3(const Document& doc) {
  auto o = doc.resolve(Object::from_ref(3, 0));
  // EXPECT rather than ASSERT, which cannot be used in a function returning a value; after a
  // failure the caller goes on with an empty dictionary.
  EXPECT_TRUE(o.ok() && o->dict_like());
  return o.ok() && o->dict_like() ? *o->dict_like() : Dict();
}

TEST(FunctionReaders, FloatArraysKeepPositions) {
  DocPtr doc = object_document(plain_object(3, "<< /Domain [0 1 2] /Coords [1 /x (s) 4 0 R 5 0 R 1000000000000000000000000000000000000000000.0] /N 5 >>") +
                               plain_object(4, "2.5") + plain_object(5, "/y"));
  const Dict d = dict3(*doc);
  EXPECT_EQ(dict_float_array(*doc, d, "Domain"), (std::vector<float>{0, 1, 2}));
  // The third value has no partner and is dropped: [0 1 2] gives the single pair (0, 1).
  EXPECT_EQ(float_pairs(*dict_float_array(*doc, d, "Domain")), (std::vector<FloatPair>{{0, 1}}));
  const auto coords = dict_float_array(*doc, d, "Coords");
  ASSERT_TRUE(coords.has_value());
  ASSERT_EQ(coords->size(), 6u);
  // Entries that are not numbers become 0 instead of being skipped, so later values keep their
  // index: /x, (s) and the name behind 5 0 R read as 0, while 4 0 R resolves to 2.5.
  EXPECT_EQ((std::vector<float>(coords->begin(), coords->end() - 1)), (std::vector<float>{1, 0, 0, 2.5f, 0}));
  EXPECT_TRUE(std::isinf((*coords)[5]));  // a finite real beyond float range becomes the nearest float
  EXPECT_FALSE(dict_float_array(*doc, d, "N").has_value());
  EXPECT_FALSE(dict_float_array(*doc, d, "Missing").has_value());
}

// A missing second flag is false, entries past the second are ignored, and a value that is not an
// array gives two false flags. Numbers do not count as booleans, so [1 1] is false twice.
TEST(FunctionReaders, ExtendFlags) {
  struct Case {
    const char* value;
    std::pair<bool, bool> flags;
  } cases[] = {
      {"[true]", {true, false}}, {"[false true]", {false, true}}, {"[true true true]", {true, true}},
      {"true", {false, false}},  {"[4 0 R true]", {false, true}}, {"[1 1]", {false, false}},
  };
  for (const Case& c : cases) {
    DocPtr doc = object_document(plain_object(3, std::string("<< /Extend ") + c.value + " >>") + plain_object(4, "true"));
    EXPECT_EQ(extend_flags(*doc, dict3(*doc)), c.flags) << c.value;
  }
}

std::vector<uint8_t> read_all(StreamSource& source) {
  if (auto* bytes = std::get_if<std::vector<uint8_t>>(&source)) return *bytes;
  auto& reader = std::get<FlateStreamReader>(source);
  std::vector<uint8_t> out;
  // Smaller than the test data, so draining the reader takes many calls; a read of 0 bytes ends
  // the loop.
  uint8_t chunk[1000];
  while (size_t n = reader.read(chunk)) out.insert(out.end(), chunk, chunk + n);
  return out;
}

TEST(FunctionReaders, MeshDataOfPlainFlateStreamsIsReadOnDemand) {
  DocPtr doc = object_document("");
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>(i * 7 % 251);
  const std::vector<uint8_t> data(text.begin(), text.end());

  Object plain = Object::new_stream(Dict(), data, true);
  // 0x78 is the usual first byte of a zlib stream: the data really was compressed.
  ASSERT_EQ(plain.as_stream()->data.span()[0], 0x78);
  auto source = shading_stream_source(*doc, *plain.as_stream());
  ASSERT_TRUE(source.ok());
  EXPECT_TRUE(std::holds_alternative<FlateStreamReader>(*source));
  EXPECT_EQ(read_all(*source), data);

  // With DecodeParms the whole data is decoded at once.
  Object with_parms = plain;
  with_parms.stream_mut()->dict.set("DecodeParms", Object::from_dict(Dict()));
  auto decoded = shading_stream_source(*doc, *with_parms.as_stream());
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(std::holds_alternative<std::vector<uint8_t>>(*decoded));
  EXPECT_EQ(read_all(*decoded), data);

  // A Flate filter in a one-element array (abbreviated) still streams;
  // damaged data ends early rather than failing.
  Object damaged = plain;
  damaged.stream_mut()->dict.set("Filter", Object::from_array({Object::new_name("Fl")}));
  std::vector<uint8_t> cut(plain.as_stream()->data.span().begin(), plain.as_stream()->data.span().begin() + 200);
  // Damage inside the 200 bytes kept, so the stream is both corrupt and cut short.
  cut[150] ^= 0xFF;
  damaged.stream_mut()->data = SharedBytes::adopt(std::move(cut));
  auto partial = shading_stream_source(*doc, *damaged.as_stream());
  ASSERT_TRUE(partial.ok());
  ASSERT_TRUE(std::holds_alternative<FlateStreamReader>(*partial));
  EXPECT_LT(read_all(*partial).size(), data.size());

  // Not Flate and failing to decode: the decoding error.
  Object bad = Object::new_stream(Dict(), data, false);
  bad.stream_mut()->dict.set("Filter", Object::new_name("NoSuchDecode"));
  EXPECT_FALSE(shading_stream_source(*doc, *bad.as_stream()).ok());
}

}  // namespace
}  // namespace kx
