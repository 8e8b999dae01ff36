// The font usage walk and document font subsetting on arbitrary documents:
// hostile forms, patterns, Type 3 procedures, soft masks and graphics
// states must neither loop nor crash the walk, and a subsetting that is
// undone must leave no edit behind.
//
// Input: a PDF file (damaged ones are repaired on opening).
#include <cstdio>
#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/font/document_subset.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "font_usage_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::Bytes(data, size)), "", kx::Limits{}, false);
  if (!source.ok()) return 0;
  kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  if (doc->page_count() > 8) return 0;

  // Both walks run whole; a damaged file may read differently the second
  // time (objects repaired as they are met), so their results are not compared.
  (void)kx::document_font_code_usage(*doc, std::nullopt);
  (void)kx::document_font_glyph_usage(*doc, std::nullopt);

  const kx::SubsetFontsReport report = kx::subset_document_fonts(*doc);
  if (report.subset > 0) {
    check(doc->undo(), "a subsetting with edits left no step");
    check(doc->edited_objects().empty(), "undo left edits behind");
  }
  return 0;
}
