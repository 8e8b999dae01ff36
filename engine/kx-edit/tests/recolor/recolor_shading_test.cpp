/*
 * Converts shadings to gray and checks the stored copies against numbers worked out by hand. The
 * objects come from one fixed text, and a test picks a shading by number or parses a direct one.
 * Where a shading has a Function, the conversion samples its colours into a new one-output table
 * and points the copy at it; a mesh with a Function keeps its vertex data. The run context holds
 * state that the tests also look at: finished copies, shadings in progress, and messages for those
 * that could not be stored.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/parser.h"
#include "kx/edit/recolor.h"
#include "kx/testing/object_document.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace recolor_shading_test {
namespace {

using namespace std::literals;

Result<Object> parse_object(std::string_view text) { return Parser(text, 0).parse_object(); }

// Objects 3 on: resources naming DeviceRGB as CS0, shadings from 10, and
// their functions from 20.
constexpr std::string_view kObjects =
    "{{object 3 0}} << /ColorSpace << /CS0 /DeviceRGB >> >> endobj\n"
    // Axial, red to blue, with a Background.
    "{{object 10 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function 20 0 R "
    "/Background [1 0 0] /Extend [true true] >> endobj\n"
    // Function-based over (x, y) in [0 2] x [0 1].
    "{{object 11 0}} << /ShadingType 1 /ColorSpace /CS0 /Domain [0 2 0 1] /Function 21 0 R >> endobj\n"
    "{{object 12 0}} << /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 2] /Function 21 0 R >> endobj\n"
    // Free-form meshes, with and without a parametric function.
    "{{object 13 0}} << /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
    "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] /Function 22 0 R /Domain [5 6] /Length {{streamlen}} >>\n"
    "stream\nMESHDATA\nendstream\nendobj\n"
    "{{object 14 0}} << /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
    "/BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1 0 1] /Length {{streamlen}} >>\nstream\nMESHDATA\nendstream\nendobj\n"
    // Radial with one function per component, and one whose list has a broken entry.
    "{{object 15 0}} << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 1] /Domain [0.123456 1] "
    "/Function [23 0 R 24 0 R 24 0 R] >> endobj\n"
    "{{object 16 0}} << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 1] "
    "/Function [23 0 R 99 0 R 24 0 R] >> endobj\n"
    "{{object 20 0}} << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> endobj\n"
    "{{object 21 0}} << /FunctionType 4 /Domain [0 2 0 1] /Range [0 1 0 1 0 1] /Length {{streamlen}} >>\n"
    "stream\n{ add 3 div dup dup }\nendstream\nendobj\n"
    "{{object 22 0}} << /FunctionType 2 /Domain [0.123456 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> endobj\n"
    "{{object 23 0}} << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> endobj\n"
    "{{object 24 0}} << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> endobj\n"
    "{{object 25 0}} [0 0 1] endobj\n";

class RecolorShadingTest : public ::testing::Test {
 protected:
  // Object 3 becomes the resources in which the name CS0 is looked up. The dictionary is copied
  // into the member because the loaded object ends with this function.
  void SetUp() override {
    ASSERT_TRUE(doc_);
    Result<Object> resources = doc_->object(3);
    ASSERT_TRUE(resources.ok());
    resources_ = *resources->as_dict();
  }

  Object object(uint32_t num) {
    Result<Object> obj = doc_->object(num);
    EXPECT_TRUE(obj.ok());
    return obj.ok() ? *obj : Object();
  }

  // The converted shading object `num` as stored, or null when it stays.
  Object converted(uint32_t num) {
    // Passing a reference makes the result a reference too, so the copy is read back from the
    // document and checked as stored. An empty result, a shading that stays, turns into a null
    // Object.
    std::optional<Object> value = recolor_shading_value(run_, Object::from_ref(num, 0), resources_);
    if (!value) return Object();
    EXPECT_TRUE(value->is_ref());
    return object(value->as_ref()->num);
  }

  // The sampled gray function of a converted shading: dictionary and samples.
  std::pair<Dict, std::vector<uint8_t>> gray_function(const Object& shading) {
    // dict_like serves both forms a shading can take, a plain dictionary and a mesh stream.
    const Object* function = shading.dict_like()->get("Function");
    EXPECT_TRUE(function && function->is_ref());
    const Object stored = object(function->as_ref()->num);
    EXPECT_TRUE(stored.is_stream());
    // Decodes the samples, so their count can be compared with Size although they are stored
    // compressed.
    Result<std::vector<uint8_t>> data = doc_->stream_data(*stored.as_stream());
    EXPECT_TRUE(data.ok());
    return {stored.as_stream()->dict, data.ok() ? *data : std::vector<uint8_t>()};
  }

  std::string written(const Object* value) {
    if (!value) return "(none)";
    Result<std::string> text = serialize_object(*value);
    return text.ok() ? *text : "(unwritable)";
  }

  DocPtr doc_ = testing::object_document(kObjects);
  RecolorContext run_{*doc_};
  Dict resources_;
};

TEST_F(RecolorShadingTest, AxialShadingSampledIntoGray) {
  const Object shading = converted(10);
  ASSERT_TRUE(shading.is_dict());
  const Dict& dict = *shading.as_dict();
  EXPECT_EQ(written(dict.get("ColorSpace")), "/DeviceGray");
  // The Background is a colour in the shading's own space, so it must shrink from three components
  // to one along with it: red becomes 0.299.
  EXPECT_EQ(written(dict.get("Background")), "[0.299]");
  EXPECT_EQ(written(dict.get("Coords")), "[0 0 1 0]") << "geometry kept";
  EXPECT_EQ(written(dict.get("Extend")), "[true true]");

  const auto [function, samples] = gray_function(shading);
  EXPECT_EQ(written(function.get("FunctionType")), "0");
  EXPECT_EQ(written(function.get("Domain")), "[0 1]");
  EXPECT_EQ(written(function.get("Range")), "[0 1]");
  // One input is sampled at 256 points with 8 bits each, which gives the 256 bytes checked below.
  EXPECT_EQ(written(function.get("Size")), "[256]");
  EXPECT_EQ(written(function.get("BitsPerSample")), "8");
  EXPECT_EQ(written(function.get("Filter")), "/FlateDecode");
  ASSERT_EQ(samples.size(), 256u);
  // The first sample is red at t = 0: 0.299 x 255 = 76.2, stored as 76. The last is blue at t = 1:
  // 0.114 x 255 = 29.07, stored as 29.
  EXPECT_EQ(samples.front(), 76);
  EXPECT_EQ(samples.back(), 29);

  // The original is left for any other user of it.
  EXPECT_EQ(written(object(10).as_dict()->get("ColorSpace")), "/DeviceRGB");
}

// Function 21 gives (x + y) / 3 for all three components, so the gray equals that value and
// samples can be worked out by hand.
TEST_F(RecolorShadingTest, FunctionBasedShadingSampledOnAGrid) {
  const Object shading = converted(11);
  ASSERT_TRUE(shading.is_dict()) << "named space from the resources";
  const auto [function, samples] = gray_function(shading);
  EXPECT_EQ(written(function.get("Domain")), "[0 2 0 1]");
  // Two inputs share a grid of 33 by 33, 1089 samples, over the shading's own Domain.
  EXPECT_EQ(written(function.get("Size")), "[33 33]");
  ASSERT_EQ(samples.size(), 33u * 33u);
  // gray = (x + y) / 3; the first input varies fastest.
  EXPECT_EQ(samples[0], 0);
  // The position of a sample is row x 33 + column. Index 32 ends the first row, where (2 + 0) / 3
  // x 255 = 170; index 32 x 33 starts the last row, where (0 + 1) / 3 x 255 = 85.
  EXPECT_EQ(samples[32], 170) << "x = 2, y = 0";
  EXPECT_EQ(samples[32 * 33], 85) << "x = 0, y = 1";
  EXPECT_EQ(samples.back(), 255);

  // Two numbers are no domain for it: the renderer takes [0 1 0 1], and so
  // does the copy.
  const Object short_domain = converted(12);
  ASSERT_TRUE(short_domain.is_dict());
  const auto [default_function, default_samples] = gray_function(short_domain);
  EXPECT_EQ(written(default_function.get("Domain")), "[0 1 0 1]");
  ASSERT_EQ(default_samples.size(), 33u * 33u);
  // Shows which domain was sampled: (1 + 1) / 3 x 255 = 170, where a range up to x = 2 would end
  // at 255.
  EXPECT_EQ(default_samples.back(), 170) << "x = 1, y = 1";
}

TEST_F(RecolorShadingTest, MeshesWithAFunctionKeepTheirData) {
  const Object mesh = converted(13);
  ASSERT_TRUE(mesh.is_stream());
  // With a Function the vertices carry a parameter and no colour, so the bytes must stay identical
  // and the gray comes from the new function alone.
  EXPECT_EQ(mesh.as_stream()->data.view(), object(13).as_stream()->data.view());
  EXPECT_EQ(written(mesh.as_stream()->dict.get("Length")), "8");
  EXPECT_EQ(written(mesh.as_stream()->dict.get("ColorSpace")), "/DeviceGray");
  const auto [function, samples] = gray_function(mesh);
  // Function 22 starts at 0.123456, which the writer shortens to four decimals. The mesh's own
  // Domain of [5 6] must have no influence.
  EXPECT_EQ(written(function.get("Domain")), "[0.1235 1]") << "the function's domain, not the shading's";
  EXPECT_EQ(samples.size(), 256u);
}

TEST_F(RecolorShadingTest, FunctionLists) {
  const Object radial = converted(15);
  ASSERT_TRUE(radial.is_dict());
  const auto [function, samples] = gray_function(radial);
  // Unlike the mesh, a radial shading is sampled over its own Domain: the three functions start at
  // 0, the table at 0.123456.
  EXPECT_EQ(written(function.get("Domain")), "[0.1235 1]");
  ASSERT_EQ(samples.size(), 256u);
  // Red from the first of three functions, 1 - t, sampled from t = 0.123456.
  EXPECT_EQ(samples.front(), 67);
  EXPECT_EQ(samples.back(), 0);

  // One broken entry is enough to leave the shading as it is, though the other two functions load.
  EXPECT_TRUE(converted(16).is_null()) << "a list with an entry that does not load";
}

TEST_F(RecolorShadingTest, SharedShadingConvertedOnce) {
  const std::optional<Object> first = recolor_shading_value(run_, Object::from_ref(10, 0), resources_);
  const std::optional<Object> second = recolor_shading_value(run_, Object::from_ref(10, 0), resources_);
  ASSERT_TRUE(first && second);
  // Both results are references, so being equal means they name the same stored copy.
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(run_.converted->copy_count(), 1u);
  // The shading must be taken off this list when its conversion ends; left on it, a later request
  // would be treated as a cycle, as the next test shows.
  EXPECT_TRUE(run_.in_progress.empty());
}

TEST_F(RecolorShadingTest, ShadingsThatStay) {
  // Puts shading 10 on the list by hand, as if its own conversion had led back to it.
  run_.in_progress.push_back(ObjRef{10, 0});
  EXPECT_FALSE(recolor_shading_value(run_, Object::from_ref(10, 0), resources_)) << "a cycle";
  // Cleared so that the cases below are judged on their own content.
  run_.in_progress.clear();
  EXPECT_FALSE(recolor_shading_value(run_, Object::from_ref(98, 0), resources_)) << "a missing object";

  struct Case {
    std::string_view shading;
    const char* why;
  };
  const Case cases[] = {
      {"<< /ShadingType 2 /Function 20 0 R >>", "no colour space"},
      {"<< /ShadingType 2 /ColorSpace /Nowhere /Function 20 0 R >>", "unknown colour space"},
      {"<< /ShadingType 2 /ColorSpace /DeviceRGB >>", "no function"},
      {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Function 99 0 R >>", "function does not load"},
      {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Function [] >>", "empty function list"},
      {"<< /ShadingType /Axial /ColorSpace /DeviceRGB /Function 20 0 R >>", "type not a number"},
      {"[/ShadingType 2]", "not a dictionary"},
  };
  for (const Case& c : cases) {
    Result<Object> shading = parse_object(c.shading);
    ASSERT_TRUE(shading.ok()) << c.why;
    // A success without a value means that the shading stays. That is kept apart from an error, so
    // both layers are checked.
    const Result<std::optional<Object>> copy = recolor_shading(run_, resources_, *shading);
    ASSERT_TRUE(copy.ok()) << c.why;
    EXPECT_FALSE(*copy) << c.why;
  }
  EXPECT_TRUE(run_.shadings_left.empty()) << "the renderer draws none of them";
}

TEST_F(RecolorShadingTest, DirectShadingGivesTheCopyItself) {
  struct Case {
    std::string_view background;
    std::string_view want;
  };
  // Each background is paired with the text expected in the copy, where "(none)" means that the
  // entry is absent. Object 25 holds [0 0 1]; object 30 is not in the document.
  const Case cases[] = {
      {"[0 0 1]", "[0.114]"},
      {"25 0 R", "[0.114]"},   // an array by reference, as the renderer reads it
      {"30 0 R", "(none)"},    // missing: the renderer paints none
      {"[1 0]", "(none)"},     // too few components for the space
  };
  for (const Case& c : cases) {
    Result<Object> shading = parse_object("<< /ShadingType 2.7 /ColorSpace /CS0 /Coords [0 0 1 0] /Function 20 0 R "
                                          "/Background " + std::string(c.background) + " >>");
    ASSERT_TRUE(shading.ok());
    const std::optional<Object> copy = recolor_shading_value(run_, *shading, resources_);
    // A direct shading has no object number to point at, so the copy comes back as a dictionary in
    // place of a reference.
    ASSERT_TRUE(copy && copy->is_dict()) << "a real type truncates to 2";
    EXPECT_EQ(written(copy->as_dict()->get("ColorSpace")), "/DeviceGray");
    EXPECT_EQ(written(copy->as_dict()->get("Background")), c.want) << c.background;
  }
  // Four shadings were converted, yet none counts as a copy: the count covers shadings reached by
  // reference, as in the shared case above.
  EXPECT_EQ(run_.converted->copy_count(), 0u);
}

// With no object number left, neither a sampled function nor a mesh copy
// can be stored: both shadings are named with why, for the page to fail.
TEST(RecolorShadingStore, ShadingsWithoutAStoredCopyAreNamed) {
  Limits limits;
  limits.count_limit = 26;  // objects end at 25
  DocPtr doc = testing::object_document(kObjects, limits);
  ASSERT_TRUE(doc);
  RecolorContext run(*doc);
  // Empty resources are enough here, since both shadings name DeviceRGB directly.
  const Dict resources;
  EXPECT_FALSE(recolor_shading_value(run, Object::from_ref(10, 0), resources));
  // Shading 14 has no Function, so the object that cannot be stored is the mesh copy itself; for
  // shading 10 it is the sampled function.
  EXPECT_FALSE(recolor_shading_value(run, Object::from_ref(14, 0), resources));
  // Messages are kept in the order of the calls, and each gives the type and the object number, so
  // a reader of the failure can find the shading.
  ASSERT_EQ(run.shadings_left.size(), 2u);
  EXPECT_EQ(run.shadings_left[0], "ShadingType 2 (object 10): limit exceeded: object number beyond the document limit");
  EXPECT_EQ(run.shadings_left[1], "ShadingType 4 (object 14): its copy could not be stored");
}

}  // namespace
}  // namespace recolor_shading_test
}  // namespace kx
