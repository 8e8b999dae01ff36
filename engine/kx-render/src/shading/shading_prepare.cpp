// Gradients made ready for a device matrix: a 1,024-entry colour table for
// axial and radial shadings, a grid of samples about one per two device
// pixels for function-based ones.
#include <cmath>

#include "kx/float_to_int.h"
#include "kx/render/prepared_shading.h"

namespace kx {

namespace {

// A NaN from a function gives 0 here, so it still makes a valid byte.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

std::array<uint8_t, 3> rgb_to_bytes(const Rgb& c) {
  return {unit_to_byte(clamp01(c.r)), unit_to_byte(clamp01(c.g)), unit_to_byte(clamp01(c.b))};
}

bool several_components(const ColorSpace& space) {
  switch (space.family()) {
    case ColorFamily::DeviceRGB:
    case ColorFamily::DeviceCMYK:
    case ColorFamily::CalRGB:
    case ColorFamily::Lab: return true;
    // DeviceN depends on its number of colorants: with just one, a single value is already a whole
    // colour.
    case ColorFamily::DeviceN: return space.component_count() >= 2;
    default: return false;
  }
}

// About one sample for every two device pixels, 2 to 1,024.
uint32_t grid_size(float extent) {
  // An extent of 301 gives 151 samples, 1 is raised to 2 and 5,000 is cut to 1,024. A NaN extent
  // fails the comparison and counts as 0.
  const double half = std::ceil((extent > 0 ? double{extent} : 0.0) * 0.5);
  return static_cast<uint32_t>(std::clamp(half, 2.0, 1024.0));
}

Error budget_spent() { return Error::limit("shading function budget exhausted"); }

// Takes over a `paint` whose inverse and background are already set, adds the raster and moves it
// into the result, so the caller must not read it after success.
Result<std::shared_ptr<const ShadingPaint>> function_grid(const Shading& shading, const Shading::FunctionBased& g,
                                                          const Matrix& matrix, ShadingPaint& paint,
                                                          EvalBudget* budget) {
  // Sorted only to measure the size on the device; the sampling below keeps the direction in which
  // the domain was given.
  const Rect domain{std::min(g.x0, g.x1), std::min(g.y0, g.y1), std::max(g.x0, g.x1), std::max(g.y0, g.y1)};
  const Rect device = Matrix::concat(g.matrix, matrix).transform_rect(domain);
  const uint32_t columns = grid_size(device.x1 - device.x0);
  const uint32_t rows = grid_size(device.y1 - device.y0);
  ShadingPaint::Raster raster;
  raster.width = columns;
  raster.height = rows;
  raster.pixels.reserve(size_t{columns} * rows);
  FloatList outputs;
  const float dx = g.x1 - g.x0;
  const float dy = g.y1 - g.y0;
  for (uint32_t j = 0; j < rows; ++j) {
    // Samples sit at cell centres: four rows over 0 to 1 are taken at 0.125, 0.375, 0.625 and
    // 0.875. Pixels are stored row by row.
    const float y = (0.5f + static_cast<float>(j)) / static_cast<float>(rows) * dy + g.y0;
    for (uint32_t k = 0; k < columns; ++k) {
      const float x = g.x0 + dx * ((0.5f + static_cast<float>(k)) / static_cast<float>(columns));
      const float in[2] = {x, y};
      // Asked before every evaluation, since a full grid makes 1,048,576 of them.
      if (budget && !budget->next_sample()) return budget_spent();
      outputs.clear();
      g.function->eval(in, outputs, 0, budget ? budget->operations() : nullptr);
      raster.pixels.push_back(
          rgb_to_bytes(shading_colour(*shading.colour_space, outputs, budget ? budget->operations() : nullptr)));
    }
  }
  const std::optional<Matrix> inverse = g.matrix.invert();
  if (!inverse) return Error::invalid_argument("singular shading Matrix");
  // A domain without width has equal samples across, so a scale of 0 sends every point to column 0
  // and avoids the division. A reversed domain gives a negative scale: from 1 to 0, x = 1 lands on
  // column 0, as it was sampled.
  const float sx = dx != 0 ? static_cast<float>(columns) / dx : 0.0f;
  const float sy = dy != 0 ? static_cast<float>(rows) / dy : 0.0f;
  // Applied left to right: back through the shading's Matrix into the domain, shifted to start at
  // 0, then scaled to cells. With a domain of 0 to 2 and 100 columns, x = 1 lands at 50.
  raster.matrix = Matrix::concat(Matrix::concat(*inverse, Matrix::translate(-g.x0, -g.y0)), Matrix::scale(sx, sy));
  paint.geometry = std::move(raster);
  return std::make_shared<const ShadingPaint>(std::move(paint));
}

}  // namespace

Rgb shading_colour(const ColorSpace& space, std::span<const float> outputs, uint64_t* operations) {
  // A function with one output cannot fill a colour of several components, so its value is used as
  // a grey: 0.4 gives 0.4 for red, green and blue, in DeviceCMYK too.
  if (outputs.size() == 1 && several_components(space)) {
    const float v = clamp01(outputs[0]);
    return {v, v, v};
  }
  return space.to_rgb(outputs, 0, operations);
}

ColourTable build_shading_lut(const ColorSpace& space, const Function& function, float t0, float t1,
                              EvalBudget* budget) {
  ColourTable table;
  table.reserve(kShadingTableSize);
  FloatList outputs;
  for (size_t i = 0; i < kShadingTableSize; ++i) {
    // Divided by one less than the 1,024 entries, so the first entry is at t0 and the last at t1.
    const float t = static_cast<float>(i) / 1023.0f * (t1 - t0) + t0;
    // An empty table tells the callers that the budget ran out; a partly filled one is never
    // returned.
    if (budget && !budget->next_sample()) return {};
    outputs.clear();
    function.eval(std::span<const float>(&t, 1), outputs, 0, budget ? budget->operations() : nullptr);
    table.push_back(rgb_to_bytes(shading_colour(space, outputs, budget ? budget->operations() : nullptr)));
  }
  // A budget spent to its last operation may have cut the last sample short.
  if (budget && *budget->operations() == 0) return {};
  return table;
}

ColourTable shading_table(const Shading& shading, const Function& function, float t0, float t1,
                          EvalBudget* budget) {
  ShadingTableCell* cell = shading.table_cell.get();
  // Without a cell the table is built anew on each call.
  if (!cell) return build_shading_lut(*shading.colour_space, function, t0, t1, budget);
  // Held while the table is built, so a second thread waits and finds it ready instead of building
  // it again.
  std::lock_guard lock(cell->mutex);
  // A build that ran out of budget leaves the cell empty, so a later call tries again, while a
  // filled cell costs no budget. The cell does not record the function or range, so callers must
  // pass the shading's own.
  if (cell->table.empty()) cell->table = build_shading_lut(*shading.colour_space, function, t0, t1, budget);
  return cell->table;
}

Result<PreparedShading> prepare_shading(const Shading& shading, const Matrix& matrix, bool use_background,
                                        const ShadingWork& work) {
  const std::optional<Matrix> inverse = matrix.invert();
  // Checked before the kinds part ways, so a mesh is refused for a singular matrix as well.
  if (!inverse) return Error::invalid_argument("singular shading matrix");
  if (const auto* mesh = std::get_if<Shading::Mesh>(&shading.geometry)) {
    return PreparedShading(prepare_mesh(shading, *mesh, matrix, work));
  }
  ShadingPaint paint;
  paint.inverse = *inverse;
  if (use_background) paint.background = shading.background;
  paint.extend_start = shading.extend_start;
  paint.extend_end = shading.extend_end;
  if (const auto* a = std::get_if<Shading::Axial>(&shading.geometry)) {
    paint.colours = shading_table(shading, *a->function, a->t0, a->t1, work.budget);
    paint.geometry = ShadingPaint::Axial{a->x0, a->y0, a->x1, a->y1};
  } else if (const auto* r = std::get_if<Shading::Radial>(&shading.geometry)) {
    paint.colours = shading_table(shading, *r->function, r->t0, r->t1, work.budget);
    paint.geometry = ShadingPaint::Radial{r->x0, r->y0, r->r0, r->x1, r->y1, r->r1};
  } else {
    KX_TRY_ASSIGN(auto grid, function_grid(shading, std::get<Shading::FunctionBased>(shading.geometry), matrix, paint,
                                           work.budget));
    // Returned here because a grid leaves `colours` empty, which the check below would report as a
    // spent budget.
    return PreparedShading(std::move(grid));
  }
  if (paint.colours.empty()) return budget_spent();
  return PreparedShading(std::make_shared<const ShadingPaint>(std::move(paint)));
}

}  // namespace kx
