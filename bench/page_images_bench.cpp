// Every drawing of a page asked for in turn (kx_doc_page_image over all
// indexes) on pages drawing 1,000 and 4,000 images, which must stay linear
// (the listing is kept for the page's revision, so the page is walked once,
// not once per index); and one walk of a page whose forms nest nine deep,
// each drawing the next ten times (a billion leaf fills, each form walked
// once).
#include <benchmark/benchmark.h>
#include <kxengine.h>

#include <string>

#include "kx/testing/nested_forms.h"
#include "kx/testing/pdf_fixture.h"

namespace {

std::string page_of_images(int count) {
  std::string content, xobjects, objects;
  for (int i = 0; i < count; ++i) {
    const int num = 10 + i;
    content += "q 2 0 0 2 " + std::to_string(i % 300) + " " + std::to_string(i / 300 * 3) + " cm /I" +
               std::to_string(i) + " Do Q\n";
    xobjects += "/I" + std::to_string(i) + " " + std::to_string(num) + " 0 R ";
    objects += "{{object " + std::to_string(num) +
               " 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
               "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << " +
             xobjects + ">> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "endstream\nendobj\n" + objects +
             "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

void BM_EveryImageOfAPage(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string bytes = page_of_images(count);
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = nullptr;
    if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc) != 0) state.SkipWithError("open failed");
    state.ResumeTiming();
    const int listed = kx_doc_page_image_count(doc, 0);
    for (int i = 0; i < listed; ++i) {
      KxRect bounds{};
      KxObj* image = kx_doc_page_image(doc, 0, i, &bounds);
      benchmark::DoNotOptimize(bounds);
      kx_obj_free(image);
    }
    state.PauseTiming();
    if (listed != count) state.SkipWithError("wrong count");
    kx_close(doc);
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EveryImageOfAPage)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_NestedFormsWalk(benchmark::State& state) {
  const std::string bytes = kx::testing::nested_forms_pdf();
  for (auto _ : state) {
    state.PauseTiming();
    KxDocument* doc = nullptr;
    if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc) != 0) state.SkipWithError("open failed");
    state.ResumeTiming();
    if (kx_doc_page_image_count(doc, 0) != 0) state.SkipWithError("images found");
    state.PauseTiming();
    kx_close(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NestedFormsWalk)->Unit(benchmark::kMillisecond);

}  // namespace
