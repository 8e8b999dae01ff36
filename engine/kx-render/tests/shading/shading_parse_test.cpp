/*
 * Checks how shading dictionaries and mesh streams become Shading values: which are refused and
 * with what error, which malformed optional entries are merely ignored, and where numeric limits
 * lie. Cases are written as PDF object text in which object 3 is the shading and object 4, where
 * there is one, its function. The text goes through a parse helper, and the test then reads either
 * the error or the geometry variant of the result. The tests share no state; the last one goes
 * beyond parsing and prepares a mesh, to see when its triangles are kept.
 */
#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/render/prepared_shading.h"
#include "kx/testing/heap_hooks.h"
#include "shading_test_support.h"

namespace kx {
namespace {

using namespace shading_test;

// The extra entries come after the valid ones, and of two equal keys the later wins. Passing
// "/Coords [0 0 0 0]" therefore replaces the good axis and gives the zero-length error, so the
// order of this concatenation matters.
std::string axial(std::string_view extra) {
  return "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Function " + std::string(kRamp) + " " +
         std::string(extra) + " >>";
}

TEST(ShadingParse, ErrorsOfUnusableDictionaries) {
  // Several dictionaries have more than one defect, so the table also fixes which is reported. The
  // Pattern case has no Function either, yet the colour space is named; type 8 is refused before
  // its absent Function matters. An absent ShadingType reads as 0 and is Unsupported, not a Syntax
  // error.
  struct Case {
    std::string objects;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {plain_object(3, "[1 2]"), ErrorKind::Syntax, "expected shading, found array"},
      {plain_object(3, "<< /ShadingType 2 /ColorSpace /Pattern /Coords [0 0 1 0] >>"), ErrorKind::Syntax,
       "shading with Pattern colour space"},
      {plain_object(3, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] >>"), ErrorKind::Syntax,
       "shading without Function"},
      {plain_object(3, "<< /ShadingType 1 /ColorSpace /DeviceGray >>"), ErrorKind::Syntax, "shading without Function"},
      {plain_object(3, axial("/Coords [0 0 0 0]")), ErrorKind::Syntax, "axial shading with a zero-length axis"},
      {plain_object(3, axial("/Coords [0 0 1]")), ErrorKind::Syntax, "axial shading Coords"},
      {plain_object(3, "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 1 0 0] /Function 4 0 R >>") +
           plain_object(4, kRamp),
       ErrorKind::Syntax, "radial shading Coords"},
      {plain_object(3, "<< /ShadingType 8 /ColorSpace /DeviceGray >>"), ErrorKind::Unsupported, "ShadingType 8"},
      {plain_object(3, "<< /ColorSpace /DeviceGray >>"), ErrorKind::Unsupported, "ShadingType 0"},
      {plain_object(3, "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                       "/Decode [0 1 0 1 0 1] >>"),
       ErrorKind::Syntax, "mesh shading is not a stream"},
  };
  for (const Case& c : cases) {
    Result<Shading> s = parse3(c.objects);
    // This must be an ASSERT: the lines after it read the error, which is there only if parsing
    // failed.
    ASSERT_FALSE(s.ok()) << c.message;
    EXPECT_EQ(s.error().kind(), c.kind) << c.message;
    EXPECT_EQ(s.error().message(), c.message);
  }
  // The colour space's own error is the shading's.
  EXPECT_FALSE(parse_dict("<< /ShadingType 2 /ColorSpace /NoSuchSpace /Coords [0 0 1 0] >>").ok());
}

TEST(ShadingParse, AxialAndRadialEntries) {
  // ShadingType 2.9 overrides the 2 from axial() and still selects an axial shading, so the
  // fraction is dropped. The one-element Extend sets the start and leaves the end false, and the
  // BBox corners, given in reverse, are sorted into 0 0 10 20.
  Result<Shading> s = parse_dict(axial("/Domain [0 1 2] /Extend [true] /BBox [10 20 0 0] /ShadingType 2.9"));
  // The streamed text is evaluated only when the assertion fails, so error() isn't called on a
  // successful result.
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  EXPECT_EQ(s->kind, ShadingKind::Axial);
  const auto& a = std::get<Shading::Axial>(s->geometry);
  EXPECT_EQ(a.t0, 0);
  EXPECT_EQ(a.t1, 1);
  EXPECT_EQ(a.x1, 100);
  EXPECT_TRUE(s->extend_start);
  EXPECT_FALSE(s->extend_end);
  ASSERT_TRUE(s->bbox);
  EXPECT_EQ(*s->bbox, (Rect{0, 0, 10, 20}));

  // Malformed optional entries don't fail the shading: numbers in Extend don't count as true, and
  // a BBox of three numbers is dropped. A descending Domain is valid and keeps its order, so t0 is
  // 1.
  s = parse_dict(axial("/Extend [1 0] /BBox [1 2 3] /Domain [1 0]"));
  ASSERT_TRUE(s.ok());
  EXPECT_FALSE(s->extend_start || s->extend_end);
  EXPECT_FALSE(s->bbox);
  EXPECT_EQ(std::get<Shading::Axial>(s->geometry).t0, 1);

  // Coords holds centre and radius of each circle in turn, so r0 is the third number, 5. The
  // circles share the centre 10 10, which is accepted.
  s = parse_dict("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [10 10 5 10 10 50] /Function " +
                 std::string(kRgbRamp) + " /Extend [true true] >>");
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  EXPECT_EQ(s->kind, ShadingKind::Radial);
  EXPECT_EQ(std::get<Shading::Radial>(s->geometry).r0, 5);
  EXPECT_TRUE(s->extend_start && s->extend_end);
}

TEST(ShadingParse, BackgroundNeedsOneNumberPerComponent) {
  // DeviceGray has one component, so three numbers don't fit it; the background is left unset and
  // the shading still parses.
  Result<Shading> gray = parse_dict(axial("/Background [1 0 0]"));
  ASSERT_TRUE(gray.ok());
  EXPECT_FALSE(gray->background);
  Result<Shading> rgb = parse_dict("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " +
                                   std::string(kRgbRamp) + " /Background [1 0 0] >>");
  ASSERT_TRUE(rgb.ok());
  ASSERT_TRUE(rgb->background);
  EXPECT_EQ(*rgb->background, (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST(ShadingParse, FunctionBasedDefaults) {
  Result<Shading> s = parse_dict("<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 2] /Matrix [1 2 3] "
                                 "/Function << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] /Length 9 >> >>");
  // A calculator function must be a stream: the load error is the shading's.
  EXPECT_FALSE(s.ok());
  // The same Domain and Matrix as above, now with the calculator in a stream, parse. This pins the
  // earlier failure on the function alone.
  s = parse3(plain_object(3, "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 2] /Matrix [1 2 3] "
                             "/Function 4 0 R >>") +
             testing::hex_stream_object(4, "{ add 2 div }", "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]"));
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const auto& f = std::get<Shading::FunctionBased>(s->geometry);
  // Neither short array is applied in part: three of four Domain numbers give the unit square, and
  // three of six Matrix numbers give the identity.
  EXPECT_EQ((std::array<float, 4>{f.x0, f.x1, f.y0, f.y1}), (std::array<float, 4>{0, 1, 0, 1}));
  EXPECT_TRUE(f.matrix.is_identity());
  EXPECT_FALSE(s->extend_start || s->extend_end);
}

TEST(ShadingParse, MeshBitDepthsDecodeAndRows) {
  const std::string data(64, '\0');
  // Decode needs four numbers for the coordinates and two per colour component: 6 for gray, 10 for
  // RGB, so 9 fails. With a Function a vertex carries a single parameter, so 6 are enough even in
  // RGB and 5 are too few.
  struct Case {
    const char* entries;
    const char* error;  // nullptr: parses
  } cases[] = {
      {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 33 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]",
       "bad mesh bit depths"},
      {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /Decode [0 1 0 1 0 1]", "bad mesh bit depths"},
      {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 9 "
       "/Decode [0 1 0 1 0 1]",
       "bad mesh bit depths"},
      {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8.7 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]",
       nullptr},
      {"/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate -1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]",
       "bad mesh bit depths"},
      {"/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow 2 "
       "/Decode [0 1 0 1 0 1]",
       nullptr},
      {"/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow 1 "
       "/Decode [0 1 0 1 0 1]",
       "bad VerticesPerRow"},
      {"/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow 1048576 "
       "/Decode [0 1 0 1 0 1]",
       nullptr},
      {"/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow 1048577 "
       "/Decode [0 1 0 1 0 1]",
       "bad VerticesPerRow"},
      {"/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 1 0 1 0 1 0 1 0]",
       "mesh Decode too short"},
      {"/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
       "/Decode [0 1 0 1 0 1 0 1 0 1]",
       nullptr},
      {"/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] "
       "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>",
       nullptr},
      {"/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 1 0 1 0] "
       "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>",
       "mesh Decode too short"},
  };
  // VerticesPerRow may run from 2 to 1048576, both included. The 64 bytes hold only 21 gray
  // vertices of three bytes, far short of the longest row, yet that case parses: an unfilled row
  // is no error.
  for (const Case& c : cases) {
    Result<Shading> s = parse_mesh(c.entries, data);
    if (c.error) {
      ASSERT_FALSE(s.ok()) << c.entries;
      EXPECT_EQ(s.error().message(), c.error) << c.entries;
    } else {
      EXPECT_TRUE(s.ok()) << c.entries << ": " << s.error().to_string();
    }
  }
}

TEST(ShadingParse, MeshTRangeComesFromDecodeWithAFunction) {
  // Eight bytes make two vertices of flag, x, y and t, too few for a triangle; the entries are
  // still parsed and can be checked.
  Result<Shading> s = parse_mesh("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/Decode [0 1 0 1 3 10] /Function " + std::string(kRgbRamp),
                                 std::string(8, '\0'));
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const auto& m = std::get<Shading::Mesh>(s->geometry);
  EXPECT_EQ(m.t0, 3);
  EXPECT_EQ(m.t1, 10);
  // One value per vertex although the space is DeviceRGB, because the data holds t and the
  // function supplies the colour.
  EXPECT_EQ(m.data->colour_count, 1u);
  EXPECT_EQ(s->kind, ShadingKind::Triangles);
}

TEST(ShadingParse, MeshesPastTheByteLimitAreDrawnFromTheirData) {
  // 100 separate gray triangles: 6,000 bytes of device triangles.
  BitWriter w;
  // Flag 0 on each vertex starts triangles afresh, so 300 vertices make 100 triangles, all with
  // corners (10, 10), (200, 10) and (10, 200). Decode 0 to 255 over 8 bits leaves the coordinates
  // as written.
  for (int i = 0; i < 300; ++i) {
    w.put(0, 8);
    w.put(i % 3 == 1 ? 200 : 10, 8);
    w.put(i % 3 == 2 ? 200 : 10, 8);
    w.put(static_cast<uint64_t>(i % 256), 8);
  }
  const std::string mesh = testing::hex_stream_object(
      3, w.bytes(),
      "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 255 0 255 0 1]");
  // A prepared triangle counts as 60 bytes. The limit is inclusive, so 6000 keeps all 100 and 5999
  // keeps none, not a part of them; 0 means keep nothing, not unlimited.
  struct Case {
    uint64_t limit;
    bool kept;
  } cases[] = {{uint64_t{1} << 20, true}, {6000, true}, {5999, false}, {0, false}};
  for (const Case& c : cases) {
    Limits limits;
    limits.mesh_byte_limit = c.limit;
    DocPtr doc = testing::object_document(mesh, limits);
    ASSERT_TRUE(doc);
    Result<Shading> s = Shading::from_object(*doc, std::nullopt, Object::from_ref(3, 0));
    ASSERT_TRUE(s.ok()) << s.error().to_string();
    // The limit doesn't affect the parsed mesh, which yields its 100 triangles in each case.
    EXPECT_EQ(mesh_of(*s).triangles.size(), 100u);
    ShadingWork work;
    // prepare_mesh is called directly here, so the document's limit has to be handed over in the
    // work.
    work.keep_bytes = doc->limits().mesh_byte_limit;
    const PreparedMesh prepared = prepare_mesh(*s, std::get<Shading::Mesh>(s->geometry), Matrix::identity(), work);
    EXPECT_EQ(prepared.triangles.size(), c.kept ? 100u : 0u) << c.limit;
    EXPECT_EQ(prepared.streamed == nullptr, c.kept) << c.limit;
    if (!prepared.streamed) continue;
    size_t walked = 0;
    // The area covers the whole mesh, so the walk must deliver each triangle. The callback takes a
    // triangle or a patch by pointer, and only non-null triangles are counted.
    prepared.streamed->walk(IRect{0, 0, 300, 300}, [&](const PreparedTriangle* t, const DevicePatch*) {
      walked += t != nullptr;
      return true;
    });
    EXPECT_EQ(walked, 100u) << c.limit;
  }
}

}  // namespace
}  // namespace kx
