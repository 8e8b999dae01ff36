// The text pages kept with one display list: one per flags value (bit 3
// cleared), at most eight, made by the list's own extraction context.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "kx/render/display_list.h"
#include "kx/text/extraction_context.h"
#include "text/text_page.h"

namespace kx::capi {

struct ListTextPages {
  static constexpr size_t kMaxPages = 8;
  std::mutex lock;
  text::DocTextContext context;
  std::vector<std::pair<unsigned, TextPagePtr>> pages;

  TextPagePtr find(unsigned key) {
    std::lock_guard guard(lock);
    for (const auto& [flags, page] : pages) {
      if (flags == key) return page;
    }
    return nullptr;
  }
};

// The list's record, made on first use.
inline std::shared_ptr<ListTextPages> list_text_pages(DisplayList& list) {
  return std::static_pointer_cast<ListTextPages>(
      list.extension([] { return std::static_pointer_cast<void>(std::make_shared<ListTextPages>()); }));
}

}  // namespace kx::capi
