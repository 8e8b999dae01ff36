// Deleting a note with a chain of replies, each answering the one before:
// 5,000, 10,000 and 20,000 replies, which must stay linear (the 20,000 case
// about four times the 5,000 case). The document is opened afresh outside
// the timing for every deletion.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "kx/annot/annot_page.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace {

// The note is object 10, reply i is object 10 + i answering 9 + i.
std::string page_with_reply_chain(int replies) {
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [";
  for (int i = 0; i <= replies; ++i) t += std::to_string(10 + i) + " 0 R ";
  t += "] >> endobj\n{{object 10 0}} << /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note) >> endobj\n";
  for (int i = 1; i <= replies; ++i) {
    t += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Annot /Subtype /Text /Rect [10 10 30 30] /IRT " +
         std::to_string(9 + i) + " 0 R /Contents (reply " + std::to_string(i) + ") >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(t + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

kx::DocPtr open_kx(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return kx::Document::from_source(std::move(source).value());
}

void BM_DeleteReplyChain(benchmark::State& state) {
  const auto replies = static_cast<int>(state.range(0));
  const std::string bytes = page_with_reply_chain(replies);
  // Held across iterations so that freeing them stays outside the timing.
  std::optional<kx::AnnotPage> page;
  std::unique_ptr<kx::DocumentProvider> provider;
  kx::DocPtr doc;
  for (auto _ : state) {
    state.PauseTiming();
    page.reset();
    provider.reset();
    doc = open_kx(bytes);
    provider = std::make_unique<kx::DocumentProvider>(*doc);
    state.ResumeTiming();
    page = kx::AnnotPage::open(*provider, 0).value();
    if (!page->delete_annot(10).ok()) state.SkipWithError("delete failed");
    state.PauseTiming();
    if (!page->annots_array().empty()) state.SkipWithError("replies left");
    state.ResumeTiming();
  }
  state.SetComplexityN(replies);
  state.SetItemsProcessed(state.iterations() * (replies + 1));
}
BENCHMARK(BM_DeleteReplyChain)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
