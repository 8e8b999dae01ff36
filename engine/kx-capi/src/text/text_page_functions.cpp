// Obtaining text pages: from the document (through its cache of text
// pages) or from a display list's recording (kept with the list), and
// releasing them.
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/text/extraction_context.h"
#include "render/display_list_handle.h"
#include "text/list_text_pages.h"
#include "text/text_page.h"
#include "text/text_page_cache.h"

namespace {

using kx::Result;
using kx::capi::DocPage;
using kx::capi::Frame;
using kx::capi::ListTextPages;
using kx::capi::TextPage;
using kx::capi::TextPageCache;
using kx::capi::TextPageKey;
using kx::capi::TextPagePtr;

std::atomic<kx::capi::TextPageBuildProbe> build_probe{nullptr};

// Parses the embedded programs now, so that kx_textpage_font needs no
// document later (failures leave a font to substitution).
void preload_programs(const kx::text::TextLayout& layout, const kx::Document& doc) {
  for (const kx::text::TextFont& font : layout.fonts) kx::text::preload_font_program(font, doc);
}

Result<TextPagePtr> document_text_page(const DocPage& p, unsigned flags) {
  std::shared_ptr<TextPageCache> cache = p.handle->state<TextPageCache>([] { return std::make_shared<TextPageCache>(); });
  const kx::Document& doc = *p.doc;
  // The revision is read before extraction: an edit meanwhile files the
  // page under a revision that no longer matches, never the other way.
  TextPageKey key{p.index, doc.page_revision(p.index), cache->context().visibility_key(doc),
                  kx::capi::text_flags_key(flags)};
  if (TextPagePtr kept = cache->find(key, doc)) return kept;
  if (const auto probe = build_probe.load(std::memory_order_acquire)) probe(p.handle);
  KX_TRY_ASSIGN(kx::text::KeyedTextLayout keyed,
                kx::text::extract_text_layout(cache->context(), p.handle->document, p.index,
                                              kx::capi::text_options_from_flags(flags)));
  preload_programs(keyed.layout, doc);
  auto page = std::make_shared<const TextPage>(std::move(keyed.layout));
  // Filed under the visibility the extraction used: a layer switched
  // between the lookup and the build must not file this page under the
  // state it was looked up in.
  key.visibility = keyed.visibility_key;
  cache->insert(key, page);
  return TextPagePtr(page);
}

Result<TextPagePtr> list_text_page(const kx::DisplayListPtr& list, unsigned flags) {
  const std::shared_ptr<ListTextPages> kept = kx::capi::list_text_pages(*list);
  const unsigned key = kx::capi::text_flags_key(flags);
  if (TextPagePtr page = kept->find(key)) return page;
  const std::shared_ptr<const kx::Document> doc = list->snapshot().document;
  KX_TRY_ASSIGN(kx::text::KeyedTextLayout keyed, kx::text::extract_text_layout(kept->context, doc, 0,
                                                                            kx::capi::text_options_from_flags(flags)));
  preload_programs(keyed.layout, *doc);
  TextPagePtr page = std::make_shared<const TextPage>(std::move(keyed.layout));
  std::lock_guard guard(kept->lock);
  for (const auto& [other_flags, other] : kept->pages) {
    if (other_flags == key) return other;  // another thread stored it first
  }
  if (kept->pages.size() < ListTextPages::kMaxPages) {
    kept->pages.emplace_back(key, page);
    list->note_text_page_bytes(page->memory_estimate());
  }
  return page;
}

}  // namespace

void kx::capi::set_text_page_build_probe(TextPageBuildProbe probe) {
  build_probe.store(probe, std::memory_order_release);
}

extern "C" {

KX_API KxTextPage* kx_doc_text_page(KxDocument* doc, int page, unsigned flags) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxTextPage*> {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(TextPagePtr text_page, document_text_page(p, flags));
    return new KxTextPage(std::move(text_page), nullptr);
  });
}

KX_API KxTextPage* kx_display_list_text_page(KxDisplayList* dl, unsigned flags) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxTextPage*> {
    KX_TRY(kx::capi::check_not_null(dl, "display list"));
    KX_TRY_ASSIGN(TextPagePtr text_page, list_text_page(dl->list, flags));
    return new KxTextPage(std::move(text_page), dl->list);
  });
}

KX_API void kx_textpage_free(KxTextPage* tp) { delete tp; }

}  // extern "C"
