// Open a document and generate appearances for the annotations of its first
// pages: through the dispatcher, and each dictionary through every built
// generator, so that any kind's entries meet every generator. Nothing may
// crash, and the content of one appearance must stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzzed_document.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/appearance_generators.h"

namespace {

constexpr size_t kMaxContent = 64u << 20;

void check(const std::optional<kx::GeneratedAppearance>& ap) {
  if (ap && ap->content.size() > kMaxContent) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kx::DocPtr doc = kx::fuzz::open_fuzzed_document(data, size);
  if (!doc) return 0;
  const kx::DocumentProvider provider(*doc);
  kx::fuzz::for_each_annot_page(provider, [&](kx::AnnotPage& page) {
    for (const kx::AnnotId id : page.annot_ids()) {
      auto dict = page.annot_dict(id);
      if (!dict.ok()) continue;
      check(kx::generate_appearance(provider, *dict));
      for (const char* kind : {"Ink", "Text", "Line", "Caret", "Stamp", "Square", "Circle", "Redact", "Polygon",
                               "PolyLine", "FreeText", "Highlight", "Underline", "StrikeOut", "Squiggly",
                               "FileAttachment"}) {
        check(kx::appearance_generator(kind)(provider, *dict));
      }
    }
  });
  kx::evict_annot_caches(provider.identity());
  return 0;
}
