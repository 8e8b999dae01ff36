/*
 * Checks how packed mesh data becomes points, colours, triangles and patches. The first tests
 * drive MeshReader directly, over plain bytes and over deflated ones. The later ones pack vertices
 * or patches with BitWriter, pass them with a dictionary to the shading parser and look at the
 * resulting mesh, so they cover bit reading and the flag rules together. BitWriter must write the
 * fields in the order and widths the dictionary announces, because the data carries no markers:
 * one wrong width shifts everything after it.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/shared_bytes.h"
#include "shading_test_support.h"

namespace kx {
namespace {

using namespace shading_test;

// The bytes are copied into a vector, so the string may be a temporary. Data holding a zero byte
// needs a std::string with an explicit length, since a bare literal would end at the first zero.
MeshReader reader_over(const std::string& bytes, std::vector<float> decode, uint32_t n, uint32_t coord_bits,
                       uint32_t comp_bits, uint32_t flag_bits) {
  return MeshReader(StreamSource(std::vector<uint8_t>(bytes.begin(), bytes.end())), std::move(decode), n, coord_bits,
                    comp_bits, flag_bits);
}

TEST(MeshReader, BitsAndDecodedValues) {
  // The fields use up the nine bytes in turn: a read of 0 bits takes nothing, the point takes FF
  // and 80, the 48-bit read the next six bytes, and the 4-bit read the upper half of 0x12.
  MeshReader r = reader_over("\xFF\x80\xFF\xFF\xFF\xFF\xFF\xFF\x12", {0, 255, 0, 255}, 1, 8, 8, 8);
  EXPECT_EQ(r.read_bits(0), 0u);
  const std::optional<Point> p = r.read_point();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 255);
  EXPECT_EQ(p->y, 128);
  EXPECT_EQ(r.read_bits(48), 0xFFFFFFFFFFFFu);
  EXPECT_EQ(r.read_bits(4), 1u);
  r.align();  // drops the 2 of 0x12
  EXPECT_FALSE(r.read_bits(1));

  MeshReader wide = reader_over(std::string("\xFF\xFF\x00\x00", 4), {-1, 3, 0, 1}, 1, 16, 8, 8);
  const std::optional<Point> q = wide.read_point();
  ASSERT_TRUE(q);
  EXPECT_EQ(q->x, 3.0f);  // the maximum exactly
  EXPECT_EQ(q->y, 0.0f);

  MeshReader full = reader_over(std::string("\x80\x00\x00\x00\xFF\xFF\xFF\xFF", 8), {0, 4294967295.0f, 0, 1}, 1, 32,
                                8, 8);
  const std::optional<Point> f = full.read_point();
  ASSERT_TRUE(f);
  // The decode maximum 4294967295 is not a float and becomes 4294967296, so the expected value is
  // worked out in double from that rounded maximum and narrowed only at the end.
  EXPECT_EQ(f->x, static_cast<float>(2147483648.0 * double{4294967295.0f} / 4294967295.0));
  EXPECT_EQ(f->y, 1.0f);

  // Data that ends inside a coordinate gives nothing.
  MeshReader cut = reader_over("\x01\x02\x03", {0, 1, 0, 1}, 1, 16, 8, 8);
  // x has its two bytes, but y finds only one of its two, so the complete x is not handed out
  // alone.
  EXPECT_FALSE(cut.read_point());
}

// Fields of the widths the layouts use, read one after another through
// plain data and through the inflater's 4 KB windows, and from a copy made
// part way: each gives the value written, and nothing is read past the end.
TEST(MeshReader, FieldsReadBackAcrossWindowsAndCopies) {
  // One round of the ten widths is 137 bits, an odd number, so successive rounds start at
  // different bit offsets and fields straddle byte ends in many ways.
  constexpr uint32_t kWidths[] = {1, 2, 4, 7, 8, 12, 16, 24, 31, 32};
  // After 2500 fields the reader has used 34250 bits, which is 4281 bytes and 2 bits: the copy is
  // made in the middle of a byte and beyond the first 4 KB.
  constexpr size_t kCopyAt = 2500;
  BitWriter w;
  std::vector<std::pair<uint32_t, uint32_t>> fields;  // width, value
  uint32_t seed = 1;
  for (size_t i = 0; i < 6000; ++i) {
    const uint32_t width = kWidths[i % std::size(kWidths)];
    // A fixed generator keeps the values the same from run to run, so a failing field number can
    // be reproduced.
    seed = seed * 1103515245u + 12345u;
    // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined.
    const uint32_t value = width == 32 ? seed : seed & ((1u << width) - 1);
    w.put(value, width);
    fields.emplace_back(width, value);
  }
  const std::string bytes = w.bytes();
  std::vector<uint8_t> deflated(compressBound(static_cast<uLong>(bytes.size())));
  uLongf size = static_cast<uLongf>(deflated.size());
  ASSERT_EQ(compress(deflated.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size())),
            Z_OK);
  deflated.resize(size);
  for (const bool flate : {false, true}) {
    MeshData data;
    if (flate) {
      data.bytes = MeshData::Flate{SharedBytes::copy_of(std::span<const uint8_t>(deflated)), uint64_t{1} << 20};
    } else {
      data.bytes = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    }
    Result<MeshReader> reader = data.open();
    ASSERT_TRUE(reader.ok());
    std::optional<MeshReader> copy;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i == kCopyAt) {
        Result<MeshReader> c = reader->copy();
        ASSERT_TRUE(c.ok());
        copy.emplace(std::move(*c));
      }
      ASSERT_EQ(reader->read_bits(fields[i].first), fields[i].second) << "field " << i << (flate ? " inflated" : "");
    }
    // The 6000 fields fill exactly 10275 bytes, so no padding bits are left that a further read
    // could return.
    EXPECT_FALSE(reader->read_bits(8));
    // The copy is read only after the original has reached its end, so a position shared between
    // the two would show up here.
    for (size_t i = kCopyAt; i < fields.size(); ++i) {
      ASSERT_EQ(copy->read_bits(fields[i].first), fields[i].second) << "copy, field " << i << (flate ? " inflated" : "");
    }
  }
}

// A type 4 vertex: flag, x, y and a gray component.
void vertex(BitWriter& w, uint32_t flag, uint32_t x, uint32_t y, uint32_t c, uint32_t flag_bits = 8,
            uint32_t coord_bits = 8, uint32_t comp_bits = 8) {
  w.put(flag, flag_bits);
  w.put(x, coord_bits);
  w.put(y, coord_bits);
  w.put(c, comp_bits);
  // Padding goes after the whole vertex, not after each field; the next flag then starts on a
  // fresh byte.
  w.align();
}

// The coordinate ranges equal the 8-bit range, so decoded points have the same numbers as the raw
// ones, while a gray of 255 decodes to 1.
constexpr std::string_view kGray4 =
    "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1]";

TEST(MeshReader, VerticesStartOnByteBoundaries) {
  // 8 + 2 x 12 + 3 x 8 = 56 bits: seven bytes a vertex.
  BitWriter w;
  // The vertices are (0, 0), (4095, 0) and (0, 4095) in raw units. 4095 is the largest 12-bit
  // value and decodes to the range's end, 10.
  for (uint32_t v : {0u, 1u, 2u}) {
    w.put(0, 8);
    w.put(v == 1 ? 4095 : 0, 12);
    w.put(v == 2 ? 4095 : 0, 12);
    for (int k = 0; k < 3; ++k) w.put(v * 100, 8);
    w.align();
  }
  std::string data = w.bytes();
  EXPECT_EQ(data.size(), 21u);
  Result<Shading> s = parse_mesh("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 12 /BitsPerComponent 8 "
                                 "/Decode [0 10 0 10 0 1 0 1 0 1]",
                                 data);
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const ShadingMesh m = mesh_of(*s);
  ASSERT_EQ(m.triangles.size(), 1u);
  const MeshTriangle& t = m.triangles[0];
  EXPECT_EQ(t.points[1], (Point{10, 0}));
  EXPECT_EQ(t.points[2], (Point{0, 10}));
  EXPECT_NEAR(m.colour(t.colours, 2)[2], 200.0f / 255, 1e-6);

  // 8 + 2 x 10 + 8 = 36 bits: five bytes, the last 4 bits skipped.
  BitWriter v;
  // 1023 is the largest 10-bit value and decodes to 1. Were the 4 padding bits not skipped, the
  // second vertex's flag would be read from them and the later fields would be shifted.
  vertex(v, 0, 0, 0, 0, 8, 10, 8);
  vertex(v, 0, 1023, 0, 255, 8, 10, 8);
  vertex(v, 0, 0, 1023, 255, 8, 10, 8);
  data = v.bytes();
  EXPECT_EQ(data.size(), 15u);
  s = parse_mesh("/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 10 /BitsPerComponent 8 "
                 "/Decode [0 1 0 1 0 1]",
                 data);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(mesh_of(*s).triangles.size(), 1u);
  EXPECT_EQ(mesh_of(*s).triangles[0].points[2], (Point{0, 1}));
}

TEST(MeshReader, FreeFormFlags) {
  // A first flag 1 is dropped; collinear vertices store nothing but still
  // serve the next flag-1 vertex; flag 3 ends the mesh.
  BitWriter w;
  vertex(w, 1, 50, 50, 0);
  vertex(w, 0, 0, 0, 0);
  vertex(w, 0, 10, 0, 0);
  vertex(w, 0, 20, 0, 0);  // collinear
  vertex(w, 1, 10, 10, 255);   // (vb, vc, v) = (10,0) (20,0) (10,10)
  vertex(w, 2, 30, 30, 255);   // (va, vc, v) = (10,0) (10,10) (30,30)
  vertex(w, 3, 40, 40, 0);
  // These three would form a proper triangle, so the count of two below shows that reading stopped
  // at flag 3 instead of skipping one vertex.
  vertex(w, 0, 0, 0, 0);
  vertex(w, 0, 5, 0, 0);
  vertex(w, 0, 0, 5, 0);
  Result<Shading> s = parse_mesh(kGray4, w.bytes());
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const ShadingMesh& m = mesh_of(*s);
  ASSERT_EQ(m.triangles.size(), 2u);
  EXPECT_EQ(m.triangles[0].points, (std::array<Point, 3>{Point{10, 0}, Point{20, 0}, Point{10, 10}}));
  EXPECT_EQ(m.triangles[1].points, (std::array<Point, 3>{Point{10, 0}, Point{10, 10}, Point{30, 30}}));
  EXPECT_EQ(m.colour(m.triangles[1].colours, 2)[0], 1.0f);

  // Data ending in the middle of a coordinate keeps what came before.
  BitWriter cut;
  vertex(cut, 0, 0, 0, 0);
  vertex(cut, 0, 9, 0, 0);
  vertex(cut, 0, 0, 9, 0);
  // The tail holds a flag 1 and an x of 5 but no y or colour. A complete vertex there would have
  // continued the first triangle and made a second.
  std::string data = cut.bytes() + std::string("\x01\x05", 2);
  s = parse_mesh(kGray4, data);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(mesh_of(*s).triangles.size(), 1u);
}

TEST(MeshReader, LatticeRows) {
  // 3 vertices a row, two complete rows and half a row: 4 triangles.
  BitWriter w;
  // Lattice vertices carry no flag: position in the row alone decides the neighbours. The colour
  // depends only on the column, 0, 100 or 200.
  for (uint32_t row = 0; row < 2; ++row) {
    for (uint32_t col = 0; col < 3; ++col) {
      w.put(col * 10, 8);
      w.put(row * 10, 8);
      w.put(col * 100, 8);
    }
  }
  // This row has one vertex of its three, so it must add no triangles: the two full rows enclose
  // two cells, at two triangles each.
  w.put(0, 8);
  w.put(20, 8);
  w.put(0, 8);
  Result<Shading> s = parse_mesh("/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/VerticesPerRow 3 /Decode [0 255 0 255 0 255]",
                                 w.bytes());
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const ShadingMesh& m = mesh_of(*s);
  ASSERT_EQ(m.triangles.size(), 4u);
  // (P[j], P[j+1], Q[j]) then (P[j+1], Q[j+1], Q[j]).
  EXPECT_EQ(m.triangles[0].points, (std::array<Point, 3>{Point{0, 0}, Point{10, 0}, Point{0, 10}}));
  EXPECT_EQ(m.triangles[1].points, (std::array<Point, 3>{Point{10, 0}, Point{10, 10}, Point{0, 10}}));
  // Triangle 3 is the second one of cell j = 1, (P[2], Q[2], Q[1]). Its corner 1 is therefore in
  // column 2, whose colour is 200.
  EXPECT_EQ(m.colour(m.triangles[3].colours, 1)[0], 200);
}

// A patch with flag and 12 (or, for a continuation, 8) points and colours.
void patch(BitWriter& w, uint32_t flag, std::initializer_list<std::pair<uint32_t, uint32_t>> points,
           std::initializer_list<uint32_t> colours) {
  w.put(flag, 8);
  for (auto [x, y] : points) {
    w.put(x, 8);
    w.put(y, 8);
  }
  for (uint32_t c : colours) w.put(c, 8);
  w.align();
}

constexpr std::string_view kGray6 =
    "/ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 255]";

TEST(MeshReader, PatchesShareEdges) {
  // A square patch in data order round its boundary.
  const std::initializer_list<std::pair<uint32_t, uint32_t>> square = {
      {0, 0}, {0, 10}, {0, 20}, {0, 30}, {10, 30}, {20, 30}, {30, 30}, {30, 20}, {30, 10}, {30, 0}, {20, 0}, {10, 0}};
  BitWriter w;
  // The colours belong to the corners, which are points 0, 3, 6 and 9 of the boundary.
  patch(w, 0, square, {0, 10, 20, 30});
  // Flag 2 shares points 6, 7, 8, 9 and colours 2, 3.
  patch(w, 2, {{40, 0}, {50, 0}, {60, 0}, {60, 10}, {60, 20}, {60, 30}, {50, 30}, {40, 30}}, {40, 50});
  Result<Shading> s = parse_mesh(kGray6, w.bytes());
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const ShadingMesh& m = mesh_of(*s);
  ASSERT_EQ(m.patches.size(), 2u);
  const MeshPatch& second = m.patches[1];
  EXPECT_EQ(second.points[0], (Point{30, 30}));  // p00 = previous point 6
  EXPECT_EQ(second.points[3], (Point{30, 0}));   // p03 = previous point 9
  // The stored points form a 4 by 4 grid with p(i, j) at index 4 * i + j, unlike the data, which
  // runs round the boundary. Data point 6, the third new one here, lands at index 15 and data
  // point 9 at index 12.
  EXPECT_EQ(second.points[15], (Point{60, 0}));   // p33
  EXPECT_EQ(second.points[12], (Point{60, 30}));  // p30
  EXPECT_EQ(m.colour(second.colours, 0)[0], 20);
  EXPECT_EQ(m.colour(second.colours, 1)[0], 30);
  EXPECT_EQ(m.colour(second.colours, 3)[0], 50);
  // Coons interior of a regular grid is the regular grid.
  EXPECT_NEAR(m.patches[0].points[5].x, 10, 1e-4);
  EXPECT_NEAR(m.patches[0].points[5].y, 10, 1e-4);
  EXPECT_NEAR(m.patches[0].points[10].x, 20, 1e-4);

  // A first flag 2 has nothing to continue: empty.
  BitWriter lone;
  patch(lone, 2, {{40, 30}, {50, 30}, {60, 30}, {60, 20}, {60, 10}, {60, 0}, {50, 0}, {40, 0}}, {40, 50});
  s = parse_mesh(kGray6, lone.bytes());
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(mesh_of(*s).patches.empty());

  // A patch on one vertical line is skipped, and the next still shares its edge.
  BitWriter flat;
  patch(flat, 0, {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}, {5, 10}, {5, 11}},
        {0, 0, 0, 0});
  // Flag 1 continues from points 3 to 6 of the patch before, here (5, 3) to (5, 6). The skipped
  // patch must therefore still be remembered as the previous one, or this one would have no edge
  // to start from.
  patch(flat, 1, {{20, 6}, {20, 5}, {20, 4}, {20, 3}, {20, 2}, {20, 1}, {20, 0}, {10, 0}}, {9, 9});
  s = parse_mesh(kGray6, flat.bytes());
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(mesh_of(*s).patches.size(), 1u);
  EXPECT_EQ(mesh_of(*s).patches[0].points[0], (Point{5, 3}));
}

TEST(MeshReader, CompressedMeshStreamsAreReadOnDemand) {
  BitWriter w;
  // At 4 bytes a vertex this is 360000 bytes, far more than one 4 KB window. Flag 0 on the
  // vertices keeps the triangles independent of each other.
  for (int k = 0; k < 30000; ++k) {
    vertex(w, 0, 0, 0, 0);
    vertex(w, 0, 200, 0, 128);
    vertex(w, 0, 0, 200, 255);
  }
  const std::string bytes = w.bytes();
  DocPtr doc = testing::object_document("");
  Object stream = Object::new_stream(Dict(), std::vector<uint8_t>(bytes.begin(), bytes.end()), true);
  Dict& dict = stream.stream_mut()->dict;
  dict.set("ShadingType", Object::from_int(4));
  dict.set("ColorSpace", Object::new_name("DeviceGray"));
  dict.set("BitsPerCoordinate", Object::from_int(8));
  dict.set("BitsPerComponent", Object::from_int(8));
  Array decode;
  // One pair each for x, y and the single gray component, the same ranges as in kGray4.
  for (int v : {0, 255, 0, 255, 0, 1}) decode.push_back(Object::from_int(v));
  dict.set("Decode", Object::from_array(std::move(decode)));
  Result<Shading> s = Shading::from_object(*doc, std::nullopt, stream);
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  EXPECT_EQ(mesh_of(*s).triangles.size(), 30000u);
  // The last triangle is checked as well as the count, since a byte lost or repeated along the way
  // would shift the fields that follow it.
  EXPECT_EQ(mesh_of(*s).triangles.back().points[1], (Point{200, 0}));
}

}  // namespace
}  // namespace kx
