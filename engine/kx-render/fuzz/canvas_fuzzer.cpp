// Canvas commands from arbitrary bytes: clips (rectangles, paths, masks),
// groups (knockout, CMYK blending), fills of every shape with every paint
// kind under hostile matrices, opacities and blend modes, meshes with
// non-finite corners, and the overprint simulation. Crashes, undefined
// behaviour and reads outside a buffer are faults; any pixels are fine.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "kx/render/canvas.h"
#include "fuzz_input.h"

namespace {

// Canvas coordinates and matrices on top of the shared input reader.
class Reader : public kx::fuzz::Input {
 public:
  using Input::Input;
  // Gives -64 to 191, so positions fall before, inside and beyond a canvas at most 47 pixels wide.
  int32_t coord() { return static_cast<int32_t>(byte()) - 64; }
  kx::Matrix matrix() { return {number(), number(), number(), number(), number(), number()}; }
};

// The first byte picks a rectangle, a path or a mask. The input gives zeros once used up, so a
// shape cut short is still completed, with zero bytes for the rest.
kx::DeviceShape shape(Reader& in) {
  switch (in.byte() % 3) {
    case 0:
      return kx::RectShape{in.number(), in.number(), in.number(), in.number()};
    case 1: {
      kx::Path p;
      // One to 12 segments follow the starting point, and each is a curve when its tag byte is a
      // multiple of 4, else a line.
      const int n = 1 + in.byte() % 12;
      p.move_to(in.number(), in.number());
      for (int i = 0; i < n; ++i) {
        if (in.byte() % 4 == 0) {
          p.curve_to(in.number(), in.number(), in.number(), in.number(), in.number(), in.number());
        } else {
          p.line_to(in.number(), in.number());
        }
      }
      // A path that can't be flattened becomes an empty edge list, so the fill or clip still runs
      // instead of ending the input.
      auto edges = kx::flatten_path(p.segments(), kx::Matrix::identity());
      auto list = std::make_shared<kx::EdgeList>(edges.ok() ? std::move(*edges) : kx::EdgeList{});
      return kx::PathShape{list, in.byte() % 2 ? kx::FillRule::EvenOdd : kx::FillRule::NonZero};
    }
    default: {
      // Sides run from 0 to 39, so empty masks occur. The byte dropped below needs a non-zero
      // area, or the size would wrap around: 3 x 4 gives 11 bytes, 0 x 4 stays at 0.
      auto m = std::make_shared<kx::CoverageMask>();
      m->width = in.byte() % 40;
      m->height = in.byte() % 40;
      // Sometimes shorter than its size: the canvas must not read past it.
      m->bytes.assign(size_t{m->width} * m->height - (in.byte() % 7 == 0 && m->width * m->height > 0 ? 1 : 0), 0);
      // Each mask byte uses one input byte. After the end of the input the values still vary by
      // index: i = 7 gives 259, stored as 3.
      for (size_t i = 0; i < m->bytes.size(); ++i) m->bytes[i] = static_cast<uint8_t>(i * 37 + in.byte());
      return kx::MaskShape{m, in.coord(), in.coord()};
    }
  }
}

kx::Paint paint(Reader& in) {
  switch (in.byte() % 4) {
    case 0:
      return kx::SolidColour{in.byte(), in.byte(), in.byte()};
    case 1: {
      const auto format = static_cast<kx::ImageKind>(in.byte() % 4);
      const uint32_t w = 1 + in.byte() % 9, h = 1 + in.byte() % 9;
      std::vector<uint8_t> bytes(size_t{w} * h * kx::image_kind_bytes(format));
      // The pixels come from the index, not the input, which leaves the fuzzer's bytes for sizes,
      // matrices and flags.
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 53);
      auto px = kx::DecodedImage::create(w, h, format, std::move(bytes));
      return std::shared_ptr<const kx::ImagePaint>(
          std::make_shared<kx::ImagePaint>(in.matrix(), px, std::array<uint8_t, 3>{in.byte(), 0, 9}, in.byte() % 2));
    }
    case 2: {
      auto p = std::make_shared<kx::PatternPaint>();
      const uint32_t w = 1 + in.byte() % 7, h = 1 + in.byte() % 7;
      // The result is dereferenced without a check, so the buffer must stay at exactly four bytes
      // for each pixel of the tile.
      p->tile = *kx::PatternTile::make(w, h, std::vector<uint8_t>(size_t{w} * h * 4, in.byte()));
      p->inverse = in.matrix();
      p->smooth = in.byte() % 2;
      return std::shared_ptr<const kx::PatternPaint>(std::move(p));
    }
    default: {
      auto s = std::make_shared<kx::ShadingPaint>();
      // Zero to 4 colours, so a shading with an empty colour table is reached too.
      s->colours.resize(in.byte() % 5, {1, 2, 3});
      switch (in.byte() % 3) {
        case 0: s->geometry = kx::ShadingPaint::Axial{in.number(), in.number(), in.number(), in.number()}; break;
        case 1:
          s->geometry = kx::ShadingPaint::Radial{in.number(), in.number(), in.number(), in.number(), in.number(), in.number()};
          break;
        default: {
          kx::ShadingPaint::Raster r;
          r.width = in.byte() % 5;
          r.height = in.byte() % 5;
          // The pixel count, 0 to 19, is chosen apart from the size, so a 4 x 4 raster may hold
          // only 3 pixels.
          r.pixels.resize(in.byte() % 20);
          r.matrix = in.matrix();
          s->geometry = std::move(r);
        }
      }
      s->inverse = in.matrix();
      s->extend_start = in.byte() % 2;
      s->extend_end = in.byte() % 2;
      if (in.byte() % 2) s->background = std::array<uint8_t, 3>{4, 5, 6};
      return std::shared_ptr<const kx::ShadingPaint>(std::move(s));
    }
  }
}

// Every corner reads its own byte, so the far corner is not the near one plus 80. It lies between
// 16 and 271 while the near one may reach 191, which makes inverted rectangles possible.
kx::IRect bounds(Reader& in) { return {in.coord(), in.coord(), in.coord() + 80, in.coord() + 80}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Longer inputs are skipped to bound the number of commands in one run.
  if (size > 4096) return 0;
  Reader in(data, size);
  const uint32_t w = in.byte() % 48, h = in.byte() % 48;
  // Multiplying by 0x01010101 repeats the byte in all four places: 0x80 becomes 0x80808080. Width
  // and height may each be 0.
  kx::Canvas canvas = kx::Canvas::create(in.coord(), in.coord(), w, h, in.byte() % 2, in.byte() * 0x01010101u);
  canvas.set_overprint_simulation(in.byte() % 2);
  // Every turn reads at least the command byte, so the loop ends. A command cut short by the end
  // of the input runs with zeros.
  while (!in.done()) {
    switch (in.byte() % 7) {
      case 0: {
        const kx::DeviceShape s = shape(in);
        canvas.push_clip(s, bounds(in));
        break;
      }
      // Nothing pairs this with an earlier push, and the same holds for ending a group. The canvas
      // must cope with a pop on an empty stack and with clips or groups still open at the end.
      case 1:
        canvas.pop_clip();
        break;
      case 2:
        // The blend mode is any byte here and for meshes, while fills keep to 0 to 17, so values
        // outside that range reach the canvas by these two ways.
        canvas.begin_group({bounds(in), in.byte(), kx::BlendMode{in.byte()}, in.byte() % 4 != 0, in.byte() % 2 == 0,
                            in.byte() % 3 == 0});
        break;
      case 3:
        canvas.note_layer_bytes();
        canvas.end_group();
        break;
      case 4:
      case 5: {
        kx::FillRecord f;
        f.bounds = bounds(in);
        f.shape = shape(in);
        f.paint = paint(in);
        f.opacity = in.byte();
        f.blend_mode = kx::BlendMode{static_cast<uint8_t>(in.byte() % 18)};
        if (in.byte() % 3 == 0) f.cmyk = std::array<uint8_t, 4>{in.byte(), in.byte(), in.byte(), in.byte()};
        if (in.byte() % 3 == 0) {
          auto seps = std::make_shared<kx::Separations>();
          seps->tints.push_back({in.byte(), in.byte()});
          // The first value stays within 0 to 7 here, while the tint above takes any byte, so both
          // small and large values are tried.
          seps->tints.push_back({static_cast<uint8_t>(in.byte() % 8), in.byte()});
          auto table = std::make_shared<kx::SpotTable>();
          seps->spots.push_back({in.byte(), table});
          seps->paints_all = in.byte() % 2;
          f.separations = seps;
        }
        if (in.byte() % 5 == 0) {
          // A fixed 2 x 2 mask, one byte per pixel, with values from 0 to 255; only its matrix
          // comes from the input.
          auto px = kx::DecodedImage::create(2, 2, kx::ImageKind::Mask, std::vector<uint8_t>{0, 100, 200, 255});
          f.mask_paint = std::make_shared<kx::ImagePaint>(in.matrix(), px, std::array<uint8_t, 3>{0, 0, 0}, true);
        }
        canvas.fill(f);
        break;
      }
      default: {
        kx::MeshItem m;
        m.bounds = bounds(in);
        m.opacity = in.byte();
        m.blend_mode = kx::BlendMode{in.byte()};
        const int n = in.byte() % 4;
        // Zero to 3 triangles, so an empty mesh is drawn as well. Corners and colours may be NaN
        // or infinite.
        for (int i = 0; i < n; ++i) {
          kx::PreparedTriangle t;
          for (float& v : t.xy) v = in.number();
          for (float& v : t.rgb) v = in.number();
          m.triangles.push_back(t);
        }
        // The table may be present but empty, which differs from having no table.
        if (in.byte() % 2) m.colour_table = std::vector<std::array<uint8_t, 3>>(in.byte() % 4, {7, 8, 9});
        canvas.draw_mesh(m);
      }
    }
  }
  // Taking the pixels consumes the canvas, so this must come after the last command.
  const std::vector<uint8_t> px = std::move(canvas).into_pixels();
  // Four bytes per pixel whatever the commands did: 47 x 47 must give 8836 bytes, and a zero side
  // none.
  if (px.size() != size_t{w} * h * 4) {
    std::fprintf(stderr, "canvas_fuzzer: into_pixels gave %zu bytes\n", px.size());
    std::abort();
  }
  // Read every byte so that a sanitizer sees uninitialised or freed pixels.
  uint32_t sum = 0;
  for (uint8_t b : px) sum += b;
  // The volatile store uses the sum, so the compiler can't drop the loop that reads the pixels.
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
