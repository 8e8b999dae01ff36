// Open a document, refresh the appearances of the annotations of its first
// pages (unforced, then forced), flatten it, and take the flattening back.
// Nothing may crash; a run that fails must leave no operation open, and
// the drawing appended to a page must stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzzed_document.h"
#include "kx/annot/flatten.h"
#include "kx/annot/stored_appearance.h"

namespace {

constexpr size_t kMaxDrawing = 64u << 20;

void check_page(const kx::DocProvider& provider, uint64_t index) {
  auto page = provider.page(index);
  if (!page.ok()) return;
  const kx::Array* contents = page->dict.get_array("Contents");
  if (contents == nullptr || contents->empty()) return;
  auto stream = provider.resolve(contents->back());
  if (!stream.ok() || !stream->is_stream()) return;
  auto data = provider.stream_data(*stream->as_stream());
  if (data.ok() && data->size() > kMaxDrawing) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kx::DocPtr doc = kx::fuzz::open_fuzzed_document(data, size);
  if (!doc) return 0;
  const kx::DocumentProvider provider(*doc);
  kx::fuzz::for_each_annot_page(provider, [](kx::AnnotPage& page) {
    const std::vector<kx::AnnotId> ids = page.annot_ids();
    for (const kx::AnnotId id : ids) (void)kx::refresh_appearance(page, id, false);
    for (const kx::AnnotId id : ids) (void)kx::refresh_appearance(page, id, true);
  });
  // The refreshes above gave the document appearances; a clean copy of the
  // input meets flattening with its own.
  for (const kx::DocPtr& target : {doc, kx::fuzz::open_fuzzed_document(data, size)}) {
    const kx::DocumentProvider flattening(*target);
    const uint64_t steps = target->history_len();
    const kx::Status run = kx::flatten_annotations(flattening, true, false);
    if (target->op_depth() != 0) std::abort();
    if (!run.ok()) {
      if (target->history_len() != steps) std::abort();
      continue;
    }
    for (uint64_t p = 0; p < kx::fuzz::kPages && p < flattening.page_count(); ++p) check_page(flattening, p);
    (void)target->undo();
    kx::evict_annot_caches(flattening.identity());
  }
  kx::evict_annot_caches(provider.identity());
  return 0;
}
