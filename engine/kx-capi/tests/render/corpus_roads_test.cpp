// First pages of varied corpus files drawn through kx_doc_render in each
// output layout (RGB, alpha, gray, BGRA, a clip, a rotation with a
// translation): every result agrees with pdftoppm within the neighbourhood
// tolerance, and with the scale road (kx_render_page) exactly where the
// pixels are the same by promise, within the tolerance where the geometry
// itself differs (the rotation).
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/rasters.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace corpus_roads_test {
namespace {

using kx::testing::Raster8;

// The scale road's tolerance against the references (CorpusRender), and a
// tighter one for our page turned against our page drawn turned: glyph
// edges fall differently on the two grids (pdftoppm's own page turned by a
// quarter differs from its drawing of the turned page in 1.9% of the
// pixels of the Type 3 page; ours in 1.3%).
constexpr double kMaxOffShare = 0.05;
constexpr double kMaxOwnOffShare = 0.02;

// A quarter turn clockwise: output pixel (x, y) is input pixel (y, h - 1 - x).
Raster8 rotate_clockwise(const Raster8& im) {
  Raster8 out{im.height, im.width, im.channels, std::vector<uint8_t>(im.px.size())};
  for (uint32_t y = 0; y < out.height; ++y) {
    for (uint32_t x = 0; x < out.width; ++x) {
      const uint8_t* from = im.at(y, im.height - 1 - x);
      std::copy(from, from + im.channels, out.px.begin() + (size_t{y} * out.width + x) * im.channels);
    }
  }
  return out;
}

// Premultiplied RGBA over white, or BGRA (opaque) as RGB.
Raster8 to_rgb(const Raster8& im, bool bgra) {
  Raster8 out{im.width, im.height, 3, {}};
  out.px.reserve(size_t{im.width} * im.height * 3);
  for (size_t i = 0; i < im.px.size(); i += 4) {
    const uint8_t* p = im.px.data() + i;
    for (int k = 0; k < 3; ++k) out.px.push_back(bgra ? p[2 - k] : static_cast<uint8_t>(p[k] + 255 - p[3]));
  }
  return out;
}

// The engine's gray of an RGB pixel.
Raster8 to_gray(const Raster8& im) {
  Raster8 out{im.width, im.height, 1, {}};
  for (size_t i = 0; i < im.px.size(); i += 3) {
    const uint8_t* s = im.px.data() + i;
    out.px.push_back(static_cast<uint8_t>((77 * s[0] + 150 * s[1] + 29 * s[2] + 128) >> 8));
  }
  return out;
}

std::string share(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

enum class Shape { kWhole, kClip, kRotated };

struct Mode {
  const char* name;
  unsigned flags;
  Shape shape;
};

TEST(CorpusRoads, LayoutsClipsAndMatricesAgreeWithPdftoppmAndTheScaleRoad) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  // First pages that CorpusRender finds in agreement with the references.
  const char* const files[] = {
      "pdf-lib/dod_character.pdf",                                      // form fields, ICC colours, layers
      "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",  // Type 3 text, soft masks
      "py-pdf-samples/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf",  // TrueType text
      "pdfjs/S2.pdf",                                                   // JPX image, shading, soft mask
      "verapdf/PDF_UA-1/7.21.7-t01-pass-a.pdf",                         // Japanese CID font
  };
  const Mode modes[] = {
      {"rgb", 0x00, Shape::kWhole},  {"alpha", 0x01, Shape::kWhole}, {"gray", 0x04, Shape::kWhole},
      {"bgra", 0x10, Shape::kWhole}, {"clip", 0x00, Shape::kClip},   {"rotated", 0x00, Shape::kRotated},
  };
  kx::testing::TempDir dir;
  std::string report;
  int checked = 0;
  for (const char* file : files) {
    const std::filesystem::path path = kx::testing::corpus_dir() / file;
    if (!std::filesystem::exists(path)) continue;
    OwnedDoc doc = open_corpus(file);
    ASSERT_TRUE(doc);
    PixmapGuard scale_rgb, scale_rgba;
    ASSERT_EQ(kx_render_page(doc.get(), 0, 1.0f, 0, &scale_rgb.pix), 0) << file << ": " << last_error();
    ASSERT_EQ(kx_render_page(doc.get(), 0, 1.0f, 1, &scale_rgba.pix), 0) << file << ": " << last_error();
    const Raster8 own = raster_of(scale_rgb.pix);
    const auto ref_rgb = kx::testing::render_reference_page("pdftoppm", path, 1, 72, false, dir.path());
    const auto ref_gray = kx::testing::render_reference_page("pdftoppm", path, 1, 72, true, dir.path());
    ASSERT_TRUE(ref_rgb && ref_gray) << file;
    ASSERT_EQ(ref_rgb->width, own.width) << file;
    ASSERT_EQ(ref_rgb->height, own.height) << file;
    const uint32_t w = own.width, h = own.height;
    const Area area{w / 5, h / 6, w * 4 / 5, h * 2 / 3};
    for (const Mode& mode : modes) {
      const std::string where = std::string(file) + " " + mode.name;
      // The rotation maps display (x, y) to (h + 30 - y, x + 20); the clip
      // is that image of the page, so the translation places it exactly.
      const KxMatrix turn{0, 1, -1, 0, static_cast<float>(h + 30), 20};
      const KxRect turned{30, 20, static_cast<float>(30 + h), static_cast<float>(20 + w)};
      const KxRect part{float(area.x0), float(area.y0), float(area.x1), float(area.y1)};
      const KxMatrix* ctm = mode.shape == Shape::kRotated ? &turn : nullptr;
      const KxRect* clip = mode.shape == Shape::kRotated ? &turned : mode.shape == Shape::kClip ? &part : nullptr;
      PixmapGuard got;
      ASSERT_EQ(kx_doc_render(doc.get(), 0, ctm, clip, mode.flags, nullptr, &got.pix), 0) << where << ": " << last_error();
      const Raster8 raw = raster_of(got.pix);
      // What the page looks like (RGB on white, or gray), what the scale
      // road gives for it, and pdftoppm's page in the same geometry.
      Raster8 seen = raw;
      std::optional<Raster8> scale_road;  // exact
      Raster8 ref = *ref_rgb;
      switch (mode.flags) {
        case 0x01:
          scale_road = raster_of(scale_rgba.pix);
          seen = to_rgb(raw, false);
          break;
        case 0x04:
          scale_road = to_gray(own);
          ref = *ref_gray;
          break;
        case 0x10:
          seen = to_rgb(raw, true);
          for (size_t i = 3; i < raw.px.size(); i += 4) ASSERT_EQ(raw.px[i], 255) << where << " opaque";
          break;
        default:
          break;
      }
      if (mode.shape == Shape::kClip) {
        ref = crop(ref, area);
        scale_road = crop(own, area);
      } else if (mode.shape == Shape::kRotated) {
        ref = rotate_clockwise(ref);
        const kx::testing::PixelDiff turned_own = kx::testing::compare_rasters(seen, rotate_clockwise(own));
        EXPECT_LE(turned_own.off_share, kMaxOwnOffShare) << where << " against the scale road turned";
      } else if (!scale_road) {
        scale_road = own;
      }
      if (scale_road) {
        ASSERT_EQ(seen.width, scale_road->width) << where;
        ASSERT_EQ(seen.height, scale_road->height) << where;
        EXPECT_TRUE((mode.flags == 0x01 ? raw.px : seen.px) == scale_road->px) << where << " differs from the scale road";
      }
      const kx::testing::PixelDiff diff = kx::testing::compare_rasters(seen, ref);
      EXPECT_LE(diff.off_share, kMaxOffShare) << where << " against pdftoppm";
      report += where + ": " + share(diff.off_share) + " off, flat " + std::to_string(diff.max_flat) + "\n";
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "none of the files is in the corpus";
  std::printf("%s", report.c_str());
}

}  // namespace
}  // namespace corpus_roads_test
}  // namespace kx::capi_test
