// Shadings and patterns rendered by the page renderer: full-page axial and
// radial shadings and a full-page mesh (a grid of Coons patches) at 150 and
// 600 dpi, and a small-cell tiling pattern over a full page, beside a plain
// full-page fill (the floor) and mutool drawing the same pages (each run a
// process of its own, so its start-up is included). Items are pixels.
// The corpus pages whose drawing is mostly mesh shadings are drawn the
// same two ways at 150 dpi; `mutool draw -s t` gives mutool's time without
// its start-up when the process figure is too coarse.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/pdf_fixture.h"

namespace {

// Objects 1 to 4 are taken by the catalog, page tree, page and content stream, so `objects` must
// start at number 5, which is the number the scenes' resources refer to. The fixture fills in the
// {{...}} marks, so the pieces can be joined as text without counting stream lengths.
std::string page_pdf(const std::string& content, const std::string& resources, const std::string& objects) {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + resources +
             " /Contents 4 0 R >> endobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content +
             "\nendstream\nendobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// 12 x 16 Coons patches over the page, colours varying across it.
std::string patch_grid_hex() {
  // A patch takes 61 bytes: one flag, 12 points of two 16-bit coordinates (48) and 4 corner
  // colours of three components (12). That is 122 hex digits and a newline.
  std::string hex;
  // Writes the low 8 bits of v and drops the rest, so callers may pass a wider value.
  auto put = [&](uint32_t v) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[(v >> 4) & 15];
    hex += kDigits[v & 15];
  };
  for (uint32_t row = 0; row < 16; ++row) {
    for (uint32_t col = 0; col < 12; ++col) {
      // The cells fill the page exactly: 12 * 51 = 612 and 16 * 49.5 = 792.
      const float x0 = col * 51.0f, y0 = row * 49.5f, w = 51, h = 49.5f;
      // The control points run round the boundary as shading type 6 wants them: up the left side,
      // along the top, down the right side and back along the bottom. The offsets of 4 and 5 bend
      // the sides, so that the patches are not plain rectangles.
      const float pts[12][2] = {{x0, y0},         {x0 + 5, y0 + h / 3}, {x0 - 5, y0 + 2 * h / 3}, {x0, y0 + h},
                                {x0 + w / 3, y0 + h + 4}, {x0 + 2 * w / 3, y0 + h - 4}, {x0 + w, y0 + h},
                                {x0 + w + 5, y0 + 2 * h / 3}, {x0 + w - 5, y0 + h / 3}, {x0 + w, y0},
                                {x0 + 2 * w / 3, y0 - 4}, {x0 + w / 3, y0 + 4}};
      // Edge flag 0 starts a patch of its own, so all 12 points and 4 colours must follow; other
      // flags would take an edge from the patch before.
      put(0);
      for (auto& p : pts) {
        for (float v : p) {
          // The inverse of the shading's /Decode: 65535 steps of 1/64 from -10 reach 1013.984375.
          // For example 0 becomes 640 (bytes 02 80) and decodes back to 0. The added 10 keeps the
          // smallest coordinate, -5, from going negative, and the largest, 796, gives 51584, which
          // still fits 16 bits.
          const auto q = static_cast<uint32_t>((v + 10) * 64);
          // High byte first, the order in which PDF packs 16-bit samples.
          put(q >> 8);
          put(q);
        }
      }
      for (int k = 0; k < 4; ++k) {
        // Colours wrap round at 256: row 15 at corner 3 gives 240 + 120 = 360, stored as 104.
        put((row * 16 + k * 40) & 255);
        put((col * 21 + k * 60) & 255);
        put((row * col + k * 90) & 255);
      }
      hex += '\n';
    }
  }
  // The closing > is the end-of-data mark of ASCIIHexDecode.
  return hex + ">";
}

// One page held two ways: `doc` for the renderer in this process, and a file at `path` for mutool,
// which can only be handed a file name.
struct Scene {
  const char* name;
  std::string pdf;
  std::string path;
  kx::DocPtr doc;
};

// The file name depends on the scene name alone, so names must differ between scenes, and a later
// run writes over the same files.
Scene make_scene(const char* name, std::string pdf) {
  Scene s{name, std::move(pdf), (std::filesystem::temp_directory_path() / (std::string("kx_shading_bench_") + name +
                                                                          ".pdf")).string(), nullptr};
  // A file that cannot be created is not reported here; the mutool case reports it when the
  // command fails.
  if (FILE* f = std::fopen(s.path.c_str(), "wb")) {
    std::fwrite(s.pdf.data(), 1, s.pdf.size(), f);
    std::fclose(f);
  }
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(s.pdf)), "", kx::Limits{}, false);
  if (source.ok()) s.doc = kx::Document::from_source(std::move(source).value());
  return s;
}

// All five scenes are built at the first call and kept until the program ends. Callers fetch their
// scene before the timing loop, so building it is not measured. The position in the array is the
// benchmark's first argument, unchecked, so new scenes belong at the end unless scenes_and_dpi
// changes too.
const Scene& scene(int which) {
  static const Scene scenes[] = {
      make_scene("floor", page_pdf("0.2 0.5 0.7 rg 0 0 612 792 re f", "<< >>", "")),
      make_scene("axial",
                 page_pdf("/A sh", "<< /Shading << /A 5 0 R >> >>",
                          "{{object 5 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 612 792] "
                          "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.2] /C1 [0.1 0.3 0.95] /N 1 >> "
                          ">> endobj\n")),
      make_scene("mesh", page_pdf("/M sh", "<< /Shading << /M 5 0 R >> >>",
                                  "{{object 5 0}} << /ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 "
                                  "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [-10 1013.984375 -10 1013.984375 0 1 0 1 "
                                  "0 1] /Filter /ASCIIHexDecode /Length {{streamlen}} >>\nstream\n" +
                                      patch_grid_hex() + "\nendstream\nendobj\n")),
      make_scene("pattern",
                 page_pdf("/Pattern cs /P scn 0 0 612 792 re f", "<< /Pattern << /P 5 0 R >> >>",
                          "{{object 5 0}} << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 6 6] /XStep 6 "
                          "/YStep 6 /Length {{streamlen}} >>\nstream\n0.8 0.2 0.1 rg 0 0 3 3 re f 0.1 0.2 0.8 rg 3 3 3 3 "
                          "re f\nendstream\nendobj\n")),
      make_scene("radial",
                 page_pdf("/R sh", "<< /Shading << /R 5 0 R >> >>",
                          "{{object 5 0}} << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [200 300 20 306 396 520] "
                          "/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.2] "
                          "/C1 [0.1 0.3 0.95] /N 1 >> >> endobj\n")),
  };
  return scenes[which];
}

void ours(benchmark::State& state) {
  const Scene& s = scene(static_cast<int>(state.range(0)));
  kx::RenderOptions options;
  // PDF units are 1/72 inch, so 150 dpi is a scale of about 2.083 and the page comes out about
  // 1275 by 1650 pixels.
  options.scale = static_cast<float>(state.range(1)) / 72.0f;
  uint64_t pixels = 0;
  for (auto _ : state) {
    // The renderer is made anew in each iteration and its construction is timed, while the opened
    // document is shared by all iterations.
    kx::Result<kx::Pixmap> pm = kx::Renderer(s.doc).render_page(0, options);
    if (!pm) {
      state.SkipWithError(pm.error().to_string().c_str());
      return;
    }
    // Widened before multiplying, so that the product is worked out in 64 bits.
    pixels += uint64_t{pm->width} * pm->height;
  }
  state.SetLabel(s.name);
  state.SetItemsProcessed(static_cast<int64_t>(pixels));
}

void mutool(benchmark::State& state) {
  const Scene& s = scene(static_cast<int>(state.range(0)));
  // timeout ends a hung run after 60 seconds with a non-zero status, which counts as a failure
  // below. The image goes to /dev/null, so that disk writes stay out of the figure.
  const std::string cmd = "timeout 60 mutool draw -q -O 0 -r " + std::to_string(state.range(1)) +
                          " -o /dev/null -F ppm '" + s.path + "' 1 >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("mutool failed or is missing");
      return;
    }
  }
  state.SetLabel(s.name);
  // The process reports no image size, so the pixels are worked out from the page: 612 * 150 / 72
  // = 1275 by 1650, or 2,103,750 a run, comparable with the count in `ours`.
  const double w = 612.0 * state.range(1) / 72, h = 792.0 * state.range(1) / 72;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * w * h));
}

void scenes_and_dpi(benchmark::internal::Benchmark* b) {
  // Scene 3, the tiling pattern, is left out of this list and added below at 150 dpi only, making
  // nine pairs in all.
  for (int which : {0, 1, 2, 4}) {
    for (int dpi : {150, 600}) b->Args({which, dpi});
  }
  b->Args({3, 150});
}

// Corpus pages drawn mostly with mesh shadings (found with mutool's trace
// device): free-form triangles, tensor patches, both under clips.
struct CorpusMeshPage {
  // Relative to the corpus directory; corpus_path adds the front part.
  const char* file;
  int page;  // 1-based
};
// The index into this table is the benchmark argument for both corpus cases, so they draw the same
// page under the same number.
constexpr CorpusMeshPage kCorpusMeshPages[] = {
    {"py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf", 95},  // 316 free-form meshes
    {"py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf", 56},  // 30 tensor-patch meshes
    {"pdfcpu/testdata/VectorApple.pdf", 1},                               // tensor patches and gradients
    {"pdfjs/issue13520.pdf", 1},                                          // tensor patches and radials
    {"pdfjs/bug1703683_page2_reduced.pdf", 1},                            // CMYK artwork, 3 meshes
};

std::string corpus_path(int64_t which) {
  return (std::filesystem::path(KX_SHARED_DIR) / "corpus" / kCorpusMeshPages[which].file).string();
}

void ours_corpus(benchmark::State& state) {
  const CorpusMeshPage& c = kCorpusMeshPages[state.range(0)];
  std::string bytes;
  // A file that cannot be opened leaves `bytes` empty, and the open below is left to refuse it.
  // Reading and opening both happen before the loop and are not timed.
  if (FILE* f = std::fopen(corpus_path(state.range(0)).c_str(), "rb")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  if (!source.ok()) {
    state.SkipWithError("corpus file missing or unreadable");
    return;
  }
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  kx::RenderOptions options;
  options.scale = 150.0f / 72;
  for (auto _ : state) {
    // render_page counts pages from 0 and the table from 1, so page 95 is passed as 94.
    kx::Result<kx::Pixmap> pm = kx::Renderer(doc).render_page(static_cast<uint32_t>(c.page - 1), options);
    if (!pm) {
      state.SkipWithError(pm.error().to_string().c_str());
      return;
    }
    // Keeps the compiler from treating the rendered pixels as unused.
    benchmark::DoNotOptimize(pm->data.data());
  }
  state.SetLabel(std::string(c.file) + " p" + std::to_string(c.page));
}

void mutool_corpus(benchmark::State& state) {
  const CorpusMeshPage& c = kCorpusMeshPages[state.range(0)];
  // mutool counts pages from 1, so the table's number goes in unchanged. A missing corpus file
  // shows up as a failed command.
  const std::string cmd = "timeout 60 mutool draw -q -O 0 -r 150 -o /dev/null -F ppm '" + corpus_path(state.range(0)) +
                          "' " + std::to_string(c.page) + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("mutool failed or is missing");
      return;
    }
  }
  state.SetLabel(std::string(c.file) + " p" + std::to_string(c.page));
}

void corpus_pages(benchmark::internal::Benchmark* b) {
  // Takes the count from the table, so a page added there is benchmarked without a change here.
  for (int i = 0; i < static_cast<int>(std::size(kCorpusMeshPages)); ++i) b->Arg(i);
}

BENCHMARK(ours_corpus)->Apply(corpus_pages)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed because the work is done in a child process, whose CPU time is not charged
// to this one. The fixed iteration count bounds how many processes are started.
BENCHMARK(mutool_corpus)->Apply(corpus_pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK(ours)->Apply(scenes_and_dpi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mutool)->Apply(scenes_and_dpi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
