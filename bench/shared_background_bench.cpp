// A document whose pages all draw one large colour JPEG background, turned
// gray page by page through the C interface: inside one operation (as the
// program converts a whole document) the background is converted once and
// the time per page stays flat as pages grow; each page in an operation of
// its own converts it again. Prints the time per page and how many gray
// copies of the background the pages end up drawing.
// Usage: shared_background_bench [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench_args.h"
#include "elapsed.h"
#include "kxengine.h"
#include "median.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;

// Colour gradients under noise: a JPEG of about a megabyte.
std::vector<uint8_t> background_pixels() {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 27) - 16;
      uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + noise, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + noise, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(128 + noise * 3, 0, 255));
    }
  }
  return px;
}

// `pages` pages each drawing the background and a red title.
KxDocument* make_document(int pages, const std::vector<uint8_t>& pixels, size_t* jpeg_bytes) {
  KxDocument* doc = nullptr;
  if (kx_doc_new(&doc) != 0) return nullptr;
  KxObj* image = kx_doc_add_image_pixels(doc, kWidth, kHeight, 3, pixels.data(), 0, 1, 90);
  if (!image) return nullptr;
  KxBuffer raw{};
  if (kx_stream_raw(image, &raw) == 0) *jpeg_bytes = raw.len;
  kx_free_buffer(&raw);
  const std::string content = "q 612 0 0 792 0 0 cm /Bg Do Q 1 0 0 rg 72 700 200 20 re f";
  for (int i = 0; i < pages; ++i) {
    KxObj* resources = kx_obj_new_dict();
    KxObj* xobjects = kx_dict_put_dict(resources, "XObject");
    kx_dict_put(xobjects, "Bg", image);
    KxObj* page = kx_doc_new_page(doc, 612, 792, resources, reinterpret_cast<const uint8_t*>(content.data()),
                                  content.size());
    kx_doc_insert_page(doc, -1, page);
    kx_obj_free(page);
    kx_obj_free(xobjects);
    kx_obj_free(resources);
  }
  kx_obj_free(image);
  return doc;
}

// The distinct objects the pages draw as their background.
size_t background_copies(KxDocument* doc, int pages) {
  std::set<int> copies;
  for (int i = 0; i < pages; ++i) {
    KxObj* page = kx_doc_page_obj(doc, i);
    KxObj* bg = kx_dict_getp(page, "Resources/XObject/Bg");
    if (bg) copies.insert(kx_obj_num(bg));
    kx_obj_free(bg);
    kx_obj_free(page);
  }
  return copies.size();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = kx_bench::runs_and_files(argc, argv).runs;
  const std::vector<uint8_t> pixels = background_pixels();
  std::printf("medians of %d runs\n\n%-16s %6s %10s %12s %8s\n", runs, "operations", "pages", "total ms",
              "ms per page", "copies");
  for (const bool one_operation : {true, false}) {
    for (const int pages : {100, 250, 500}) {
      if (!one_operation && pages > 100) continue;  // one decode per page: the shape shows at 100
      std::vector<double> times;
      size_t copies = 0, jpeg_bytes = 0;
      for (int r = 0; r < runs; ++r) {
        KxDocument* doc = make_document(pages, pixels, &jpeg_bytes);
        if (!doc) return 1;
        const auto start = std::chrono::steady_clock::now();
        if (one_operation) kx_doc_begin_op(doc, "Convert document to gray");
        for (int i = 0; i < pages; ++i) {
          if (kx_doc_page_recolor_gray(doc, i) != 0) std::fprintf(stderr, "page %d: %s\n", i + 1, kx_last_error());
        }
        if (one_operation) kx_doc_end_op(doc);
        times.push_back(kx_bench::seconds_since(start) * 1000);
        copies = background_copies(doc, pages);
        kx_close(doc);
      }
      const double ms = median(times);
      std::printf("%-16s %6d %10.1f %12.2f %8zu   (background %.2f MiB JPEG)\n",
                  one_operation ? "one for all" : "one per page", pages, ms, ms / pages, copies,
                  static_cast<double>(jpeg_bytes) / (1 << 20));
    }
  }
  return 0;
}
