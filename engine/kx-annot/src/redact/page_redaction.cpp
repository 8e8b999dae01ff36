// A page's content rewritten without what lies under the areas, stored as
// one new content stream; old streams stay in the file unreferenced until a
// full save drops them (a redacted document is never saved incrementally).
#include "content_rewrite.h"
#include "kx/core/page.h"

namespace kx {
namespace {

Error unreadable_page_error() { return Error::syntax("page content that cannot be read whole cannot be redacted"); }

// The page's content streams decoded and joined, each followed by a line
// feed. A stream that does not decode fails: what it holds would stay.
Result<std::vector<uint8_t>> page_content(const DocProvider& provider, const Dict& page) {
  std::vector<uint8_t> content;
  const Object contents = provider.get_resolved(page, "Contents");
  const auto append = [&](const Stream& stream, bool separate) -> Status {
    Result<std::vector<uint8_t>> data = provider.stream_data_whole(stream);
    if (!data.ok()) return unreadable_page_error();
    content.insert(content.end(), data->begin(), data->end());
    if (separate) content.push_back('\n');
    return ok_status();
  };
  if (const Stream* stream = contents.as_stream()) {
    KX_TRY(append(*stream, false));
  } else if (const Array* items = contents.as_array()) {
    for (const Object& item : *items) {
      Result<Object> resolved = provider.resolve(item);
      if (!resolved.ok()) return unreadable_page_error();
      if (const Stream* stream = resolved->as_stream()) KX_TRY(append(*stream, true));
    }
  }
  return content;
}

}  // namespace

Result<RedactionCounts> redact_page_content(const DocProvider& provider, uint64_t page_index,
                                            const RedactionAreas& areas, uint32_t flags,
                                            std::optional<FillColor> fill) {
  if ((flags & redact_flags::kFillColor) == 0) fill.reset();
  if (areas.empty()) return RedactionCounts{};
  KX_TRY_ASSIGN(const Page page, provider.page(page_index));
  KX_TRY_ASSIGN(const ObjRef ref, provider.page_object(page_index));
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, page_content(provider, page.dict));

  RedactionContext context(provider, areas, fill, flags);
  if (const std::optional<int64_t> key = provider.get_resolved(page.dict, "StructParents").as_int()) {
    context.page_struct_parents = *key;
  }
  KX_TRY_ASSIGN(ContentRewrite rewrite, rewrite_content(context, content, page.resources, Matrix::identity()));
  KX_TRY(clean_structure_texts(provider, context.lost_mcids));

  std::optional<Dict> dict = provider.object_dict(ref.num, ref.gen);
  if (!dict) return Error::not_found("page dictionary");
  KX_TRY_ASSIGN(const ObjRef stored, provider.add_stream(Dict(), as_bytes(rewrite.bytes), true));
  dict->set("Contents", Object::from_ref(stored));
  // A thumbnail is a picture of the page as it was.
  dict->remove("Thumb");
  if (rewrite.resources) {
    dict->set("Resources", Object::from_dict(std::move(*rewrite.resources)));
  } else if (dict->get("Resources") == nullptr) {
    dict->set("Resources", Object::from_dict(page.resources));
  }
  KX_TRY(provider.set_dict(ref.num, ref.gen, std::move(*dict)));
  provider.touch_page(page_index);
  return context.counts;
}

}  // namespace kx
