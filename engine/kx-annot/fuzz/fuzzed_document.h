// The document the annotation fuzz targets read: the fuzzed bytes under
// limits that keep the memory and work of one input small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "kx/annot/annot_page.h"
#include "kx/core/document.h"
#include "kx/core/source.h"

namespace kx::fuzz {

// The pages whose annotations a target reads.
constexpr uint64_t kPages = 4;

// Null when the input is too large or not readable as a PDF at all.
inline DocPtr open_fuzzed_document(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return nullptr;
  Limits limits;
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  auto src = Source::open(FileData::from_bytes({data, size}), "", limits, false);
  if (!src.ok()) return nullptr;
  return Document::from_source(std::move(src).value());
}

// Runs `visit` on the context of each page a target reads (pages whose
// table cannot be read are passed over).
template <class Visit>
void for_each_annot_page(const DocProvider& provider, Visit&& visit) {
  for (uint64_t p = 0; p < kPages && p < provider.page_count(); ++p) {
    auto page = AnnotPage::open(provider, p);
    if (page.ok()) visit(*page);
  }
}

}  // namespace kx::fuzz
