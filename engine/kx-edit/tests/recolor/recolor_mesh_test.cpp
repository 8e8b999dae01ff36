// Meshes that carry their colours in their vertices, turned gray: read back
// by the renderer's own mesh reader, the copy has the same triangles and
// patches at the same points, each corner the gray of the colour it had.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/edit/recolor.h"
#include "kx/render/shading.h"
#include "kx/testing/object_document.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace recolor_mesh_test {
namespace {

// Big-endian bit fields, each record starting on a byte.
struct MeshBits {
  std::string bytes;
  uint64_t pending = 0;
  uint32_t count = 0;

  MeshBits& put(uint64_t value, uint32_t bits) {
    for (uint32_t i = bits; i-- > 0;) {
      pending = (pending << 1) | ((value >> i) & 1);
      if (++count == 8) bytes += static_cast<char>(pending), pending = 0, count = 0;
    }
    return *this;
  }
  MeshBits& end_record() {
    while (count != 0) put(0, 1);
    return *this;
  }
};

// `count` points of a patch, spread so that no patch is flat.
void put_points(MeshBits& b, uint32_t count, uint32_t bits) {
  for (uint32_t k = 0; k < count; ++k) b.put(10 + 20 * (k % 4) + k, bits).put(10 + 15 * (k / 4) + 2 * k, bits);
}

struct MeshCase {
  const char* name;
  std::string entries;  // ShadingType, ColorSpace and the layout, without Decode
  std::string decode;   // the colour ranges after [0 255 0 255]
  std::string data;
  size_t parts;       // triangles or patches the renderer reads
  size_t gray_bytes;  // size of the copy's data
  uint32_t gray_bits;
};

std::vector<MeshCase> mesh_cases() {
  std::vector<MeshCase> cases;
  {
    // Two Coons patches in CMYK, the second continuing the first along an
    // edge (flag 2), then a patch cut short by the end of the data.
    MeshBits b;
    b.put(0, 8);
    put_points(b, 12, 8);
    for (const uint32_t c : {0x00000000u, 0xFF000000u, 0x00FF0000u, 0x000000FFu}) b.put(c, 32);
    b.end_record().put(2, 8);
    put_points(b, 8, 8);
    for (const uint32_t c : {0x0000FF00u, 0x40802010u}) b.put(c, 32);
    b.end_record().put(0, 8);
    put_points(b, 2, 8);
    cases.push_back({"CoonsCmyk", "/ShadingType 6 /ColorSpace /DeviceCMYK /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                  "/BitsPerFlag 8", "0 1 0 1 0 1 0 1", b.end_record().bytes, 2,
                     (1 + 24 + 4) + (1 + 16 + 2), 8});
  }
  {
    // A tensor patch in CMYK of 16-bit components, 4-bit flags, 16-bit
    // coordinates; its gray is 16 bits.
    MeshBits b;
    b.put(0, 4);
    put_points(b, 16, 16);
    for (const uint64_t c : {0x0ull, 0xFFFF00000000FFFFull, 0x1234ABCD00008000ull, 0xFFFFFFFFFFFF0000ull}) {
      b.put(c >> 32, 32).put(c & 0xFFFFFFFF, 32);
    }
    cases.push_back({"TensorCmyk16",
                     "/ShadingType 7 /ColorSpace /DeviceCMYK /BitsPerCoordinate 16 /BitsPerComponent 16 /BitsPerFlag 4",
                     "0 1 0 1 0 1 0 1", b.end_record().bytes, 1, (1 + 64 + 8), 16});
  }
  {
    // Free-form triangles in RGB of 4-bit components, 2-bit flags: one
    // triangle, one more from its last edge, then a flag the renderer stops at.
    MeshBits b;
    const uint32_t points[5][2] = {{10, 10}, {200, 30}, {60, 220}, {240, 240}, {0, 0}};
    const uint32_t flags[5] = {0, 0, 0, 1, 3};
    const uint32_t rgb[5] = {0xF00, 0x0F0, 0x00F, 0x888, 0xFFF};
    for (int v = 0; v < 5; ++v) {
      b.put(flags[v], 2).put(points[v][0], 8).put(points[v][1], 8);
      b.put(rgb[v], 12).end_record();
    }
    cases.push_back({"FreeFormRgb4", "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 4 "
                                     "/BitsPerFlag 2", "0 1 0 1 0 1", b.bytes, 2, 4 * 4, 8});
  }
  {
    // A 2 x 2 lattice in an Indexed space of 1-bit indices.
    MeshBits b;
    const uint32_t points[4][2] = {{0, 0}, {255, 0}, {0, 255}, {255, 255}};
    for (int v = 0; v < 4; ++v) b.put(points[v][0], 8).put(points[v][1], 8).put(v % 2, 1).end_record();
    cases.push_back({"LatticeIndexed", "/ShadingType 5 /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] "
                                       "/BitsPerCoordinate 8 /BitsPerComponent 1 /VerticesPerRow 2", "0 1", b.bytes, 2,
                     4 * 3, 8});
  }
  // One Coons patch of the given components (8 bits each).
  const auto one_patch = [](uint32_t components) {
    MeshBits b;
    b.put(0, 8);
    put_points(b, 12, 8);
    for (uint32_t corner = 0; corner < 4; ++corner) {
      for (uint32_t k = 0; k < components; ++k) b.put((corner * 85 + k * 40) % 256, 8);
    }
    return b.end_record().bytes;
  };
  const std::string patch_layout = " /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8";
  cases.push_back({"CoonsSeparation",
                   "/ShadingType 6 /ColorSpace [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                   "/C0 [0 0 0 0] /C1 [0.1 0.9 0.3 0] /N 1 >>]" + patch_layout,
                   "0 1", one_patch(1), 1, 1 + 24 + 4, 8});
  cases.push_back({"CoonsDeviceN",
                   "/ShadingType 6 /ColorSpace [/DeviceN [/A /B] /DeviceRGB 10 0 R]" + patch_layout,
                   "0 1 0 1", one_patch(2), 1, 1 + 24 + 4, 8});
  cases.push_back({"CoonsIccCmyk", "/ShadingType 6 /ColorSpace [/ICCBased 9 0 R]" + patch_layout, "0 1 0 1 0 1 0 1",
                   one_patch(4), 1, 1 + 24 + 4, 8});
  return cases;
}

// A mesh as the renderer reads it.
struct ReadMesh {
  std::shared_ptr<const ColorSpace> space;
  ShadingMesh mesh;
};

std::optional<ReadMesh> read_mesh(const Document& doc, const Object& shading) {
  Result<Shading> parsed = Shading::from_object(doc, std::nullopt, shading);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().to_string());
  if (!parsed.ok()) return std::nullopt;
  const auto* geometry = std::get_if<Shading::Mesh>(&parsed->geometry);
  if (!geometry || geometry->function) return std::nullopt;
  return ReadMesh{parsed->colour_space, read_whole_mesh(*geometry->data)};
}

std::string written(const Object* value) {
  if (!value) return "(none)";
  Result<std::string> text = serialize_object(*value);
  return text.ok() ? *text : "(unwritable)";
}

class RecolorMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(RecolorMesh, VertexColoursBecomeTheirGray) {
  const MeshCase& c = GetParam();
  DocPtr doc = testing::object_document(
      testing::hex_stream_object(3, c.data, c.entries + " /Decode [0 255 0 255 " + c.decode + "]") +
      // A profile the renderer does not read: its N gives CMYK.
      testing::hex_stream_object(9, "not a profile", "/N 4") +
      // The DeviceN tint transform: (a, b) to RGB (a, b, a b).
      "{{object 10 0}} << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Length {{streamlen}} >>\n"
      "stream\n{ 2 copy mul }\nendstream\nendobj\n");
  ASSERT_TRUE(doc);
  RecolorContext run(*doc);
  const Dict resources;
  const std::optional<Object> copy_ref = recolor_shading_value(run, Object::from_ref(3, 0), resources);
  ASSERT_TRUE(copy_ref && copy_ref->is_ref()) << c.name;
  EXPECT_TRUE(run.shadings_left.empty());
  Result<Object> copy = doc->object(copy_ref->as_ref()->num);
  ASSERT_TRUE(copy.ok() && copy->is_stream());
  const Dict& dict = copy->as_stream()->dict;
  EXPECT_EQ(written(dict.get("ColorSpace")), "/DeviceGray");
  EXPECT_EQ(written(dict.get("Decode")), "[0 255 0 255 0 1]");
  EXPECT_EQ(written(dict.get("BitsPerComponent")), std::to_string(c.gray_bits));
  EXPECT_EQ(written(dict.get("Filter")), "/FlateDecode") << "the hex filter of the source is gone";
  EXPECT_EQ(written(dict.get("Function")), "(none)");
  Result<std::vector<uint8_t>> data = doc->stream_data(*copy->as_stream());
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data->size(), c.gray_bytes) << "whole records only, one gray component each";

  Result<Object> original = doc->object(3);
  ASSERT_TRUE(original.ok());
  const std::optional<ReadMesh> before = read_mesh(*doc, *original);
  const std::optional<ReadMesh> after = read_mesh(*doc, *copy);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->mesh.colour_count, 1u);
  const bool patches = !before->mesh.patches.empty();
  const size_t parts = patches ? before->mesh.patches.size() : before->mesh.triangles.size();
  ASSERT_EQ(parts, c.parts);
  ASSERT_EQ(patches ? after->mesh.patches.size() : after->mesh.triangles.size(), parts);
  const uint32_t corners = patches ? 4 : 3;
  // Half a step of the gray's bits, and a little for the float maths.
  const float tolerance = 0.5f / static_cast<float>((1u << c.gray_bits) - 1) + 1e-6f;
  for (size_t i = 0; i < parts; ++i) {
    const uint32_t from = patches ? before->mesh.patches[i].colours : before->mesh.triangles[i].colours;
    const uint32_t to = patches ? after->mesh.patches[i].colours : after->mesh.triangles[i].colours;
    if (patches) {
      EXPECT_EQ(after->mesh.patches[i].points, before->mesh.patches[i].points) << c.name << " patch " << i;
    } else {
      EXPECT_EQ(after->mesh.triangles[i].points, before->mesh.triangles[i].points) << c.name << " triangle " << i;
    }
    for (uint32_t k = 0; k < corners; ++k) {
      const float want = gray_level(before->space->to_rgb(before->mesh.colour(from, k)));
      EXPECT_NEAR(after->mesh.colour(to, k)[0], want, tolerance) << c.name << " part " << i << " corner " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Meshes, RecolorMesh, ::testing::ValuesIn(mesh_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Values a reader can check by hand: RGB corners of one free-form triangle.
TEST(RecolorMeshValues, RgbCornersTakeTheirLuma) {
  MeshBits b;
  const uint32_t points[3][2] = {{0, 0}, {255, 0}, {0, 255}};
  const uint32_t rgb[3] = {0xFF0000, 0x00FF00, 0xFFFFFF};
  for (int v = 0; v < 3; ++v) b.put(0, 8).put(points[v][0], 8).put(points[v][1], 8).put(rgb[v], 24).end_record();
  DocPtr doc = testing::object_document(testing::hex_stream_object(
      3, b.bytes, "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                  "/Decode [0 255 0 255 0 1 0 1 0 1]"));
  ASSERT_TRUE(doc);
  RecolorContext run(*doc);
  const std::optional<Object> copy = recolor_shading_value(run, Object::from_ref(3, 0), Dict());
  ASSERT_TRUE(copy && copy->is_ref());
  Result<Object> stored = doc->object(copy->as_ref()->num);
  ASSERT_TRUE(stored.ok() && stored->is_stream());
  Result<std::vector<uint8_t>> data = doc->stream_data(*stored->as_stream());
  ASSERT_TRUE(data.ok());
  // flag, x, y, gray: 0.299 of red is 76, 0.587 of green 150.
  const std::vector<uint8_t> want = {0, 0, 0, 76, 0, 255, 0, 150, 0, 0, 255, 255};
  EXPECT_EQ(*data, want);
}

}  // namespace
}  // namespace recolor_mesh_test
}  // namespace kx
