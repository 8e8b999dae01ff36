// What the canvas is asked to draw: the shapes of fills and clips, fill
// records, group records and shaded meshes, in device pixels. The display
// list records these and shares them between band threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/blend_mode.h"
#include "kx/render/coverage.h"
#include "kx/render/edge_list.h"
#include "kx/render/paint.h"
#include "kx/render/soft_mask.h"

namespace kx {

struct PathShape {
  std::shared_ptr<const EdgeList> edges;
  FillRule rule = FillRule::NonZero;
};

struct RectShape {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
};

// A coverage mask with its top-left byte at device pixel (x, y).
struct MaskShape {
  std::shared_ptr<const CoverageMask> mask;
  int32_t x = 0;
  int32_t y = 0;
};

using DeviceShape = std::variant<PathShape, RectShape, MaskShape>;

// The device pixels a shape may touch: its rounded-out rectangle or edge
// bounds, or where its mask lies (nothing for a mask whose bytes do not
// cover its size).
IRect device_shape_bounds(const DeviceShape& shape);

// The colour of one spot ink alone at each tint 0..255, as R, G, B.
struct SpotTable {
  std::array<std::array<uint8_t, 3>, 256> rgb{};
};

// The ink channels a fill paints, for the overprint simulation: channels 0
// to 3 are C, M, Y, K, spot inks follow from 4.
struct Separations {
  std::vector<std::pair<uint8_t, uint8_t>> tints;  // (channel, tint)
  std::vector<std::pair<uint8_t, std::shared_ptr<const SpotTable>>> spots;
  // Overprint off: the fill paints every channel. Otherwise it changes only
  // its own channels and leaves the others under it.
  bool paints_all = true;
};

struct FillRecord {
  IRect bounds;
  Paint paint = SolidColour{};
  // An image whose alpha multiplies the coverage (stencil masks painted
  // with a pattern).
  std::shared_ptr<const ImagePaint> mask_paint;
  DeviceShape shape;
  uint8_t opacity = 255;
  BlendMode blend_mode = BlendMode::Normal;
  // The colour in DeviceCMYK terms, for groups that blend in DeviceCMYK.
  std::optional<std::array<uint8_t, 4>> cmyk;
  // Kept for solid and image paints only.
  std::shared_ptr<const Separations> separations;
  // Multiplies the coverage; the same shared mask is drawn once per canvas.
  std::shared_ptr<const SoftMask> soft_mask = nullptr;
};

struct GroupRecord {
  IRect bounds;
  uint8_t opacity = 255;
  BlendMode blend_mode = BlendMode::Normal;
  bool needs_layer = false;
  bool knockout = false;
  bool cmyk_blending = false;
  // A non-isolated group draws over a copy of what lies below it.
  bool isolated = true;
  std::shared_ptr<const SoftMask> soft_mask = nullptr;
};

// Shaded triangles: x0, y0, x1, y1, x2, y2 in device pixels, then the
// corners' R, G, B in 0..1.
struct PreparedTriangle {
  std::array<float, 6> xy;
  std::array<float, 9> rgb;
};

// Consecutive triangles of a mesh item and the pixel box they can paint:
// a band of a page skips the runs that miss it instead of looking at each
// of a large mesh's triangles.
struct MeshRun {
  IRect box;
  uint32_t end = 0;  // one past the run's last triangle; it starts where the run before ended
};

// The triangle with corners `p` and their colours `c`.
PreparedTriangle make_triangle(const std::array<Point, 3>& p, const std::array<std::array<float, 3>, 3>& c);

// A Coons or tensor patch on the device, cut into steps x steps cells of two
// triangles each only when a band draws it: control points p00 ... p33 row
// by row (points[4 * i + j] is pij), the colours at p00, p03, p33 and p30,
// and the pixels its control points' box covers (the patch lies inside it).
struct DevicePatch {
  // Steps a side a patch is cut into at most.
  static constexpr uint32_t kMaxSteps = 48;

  std::array<Point, 16> points;
  std::array<std::array<float, 3>, 4> corners;
  IRect box;
  uint32_t steps = 2;
};

// The two triangles of a patch of one step (a few pixels or less, as the
// patches of a fine mesh are): its corners.
std::array<PreparedTriangle, 2> corner_triangles(const DevicePatch& patch);

// Appends the patch's 2 x steps x steps triangles to `out`.
void tessellate_patch(const DevicePatch& patch, std::vector<PreparedTriangle>& out);

// Cuts the patch into triangles over `area` only: a patch larger than
// kMaxSteps steps is split in four (again and again) and the pieces wholly
// outside the area are dropped, so the cost follows the part that shows
// however large the patch; each piece left is cut as tessellate_patch does.
// Where pieces are cut depends on the patch alone, never on `area`, so
// bands meet without seams. `visit` takes each piece's triangles; false
// from it stops.
bool cut_patch(const DevicePatch& patch, const IRect& area, std::vector<PreparedTriangle>& scratch,
               const std::function<bool(std::span<const PreparedTriangle>)>& visit);

// The parts of a mesh too large to keep prepared, read again from its data
// whenever a band draws it (from the nearest mark before the parts the band
// meets). `visit` takes each device triangle or patch that may meet `area`;
// false from it stops.
class MeshParts {
 public:
  virtual ~MeshParts() = default;
  virtual void walk(const IRect& area,
                    const std::function<bool(const PreparedTriangle*, const DevicePatch*)>& visit) const = 0;
  // What the parts keep beside the shared mesh data (their marks).
  virtual uint64_t held_bytes() const = 0;
};

struct MeshItem {
  // Set for a mesh drawn from its data; the lists below are empty then.
  std::shared_ptr<const MeshParts> streamed;
  std::vector<PreparedTriangle> triangles;
  // Drawn after the triangles.
  std::vector<DevicePatch> patches;
  // When present, a triangle's colour is looked up by its first component.
  std::optional<std::vector<std::array<uint8_t, 3>>> colour_table;
  IRect bounds;
  BlendMode blend_mode = BlendMode::Normal;
  uint8_t opacity = 255;
  std::shared_ptr<const SoftMask> soft_mask = nullptr;
  // Made by index_mesh_runs once the triangles are final; without them
  // drawing looks at every triangle.
  std::vector<MeshRun> runs;
};

// Cuts the item's triangles into runs and stores their boxes.
void index_mesh_runs(MeshItem& mesh);

}  // namespace kx
