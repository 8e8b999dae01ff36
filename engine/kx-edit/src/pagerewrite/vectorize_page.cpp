// A page's text turned into glyph outlines, one step.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "annotation_appearances.h"
#include "kx/core/deflate_writer.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "kx/edit/kept_copies.h"
#include "kx/edit/outline.h"
#include "kx/edit/page_content.h"
#include "kx/edit/page_rewrite.h"

namespace kx {
namespace {

constexpr std::string_view kVectorizeCacheKey = "kx.edit.vectorize_page";

// What an operation's pages share.
struct VectorizeCopies {
  OutlineCopies outlines;
  KeptObjectCopies appearances;
};

// The outlined content as it is made, deflated piece by piece: a page of
// stroked glyphs can be many times its source and is never held whole.
class DeflatedContent {
 public:
  DeflatedContent(uint64_t index, uint64_t limit) : index_(index), limit_(limit) {}

  // Refused past the limit, which every later read of the page holds it to.
  Status add(std::string_view piece) {
    size_ += piece.size();
    if (size_ > limit_) {
      return Error::limit(page_name() + ": text as outlines would pass the page content limit of " +
                          std::to_string(limit_) + " bytes; the page is left as it was");
    }
    writer_.append(as_bytes(piece));
    return ok_status();
  }

  // The page's new content stream, stored plain when empty.
  Result<Object> finish() && {
    Dict dict;
    if (size_ == 0) return stream_with_length(std::move(dict), {});
    std::optional<std::vector<uint8_t>> data = writer_.finish();
    if (!data) return Error::limit(page_name() + ": no memory to deflate the outlined content");
    dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
    return stream_with_length(std::move(dict), std::move(*data));
  }

 private:
  std::string page_name() const { return "page " + std::to_string(index_ + 1); }

  uint64_t index_;
  uint64_t limit_;
  uint64_t size_ = 0;
  DeflateWriter writer_;
};

// The page's /Contents replaced by `stream` and its /Resources by `resources`.
Status store_page_content(const Document& doc, uint64_t index, Object stream, Dict resources) {
  KX_TRY_ASSIGN(PageDict page, page_dict_at(doc, index));
  KX_TRY_ASSIGN(const ObjRef ref, doc.add_object(std::move(stream)));
  page.dict.set("Contents", Object::from_ref(ref));
  page.dict.set("Resources", Object::from_dict(std::move(resources)));
  return doc.set_object(page.ref.num, page.ref.gen, Object::from_dict(std::move(page.dict)));
}

}  // namespace

Status vectorize_page(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, strict_page_content(doc, index));
  // A failure anywhere below takes back what the call stored, and the
  // numbers of its new objects: only its stores and the operation's cache
  // (stale once they are taken back) refer to them.
  EditOpScope op(doc, kVectorizePageLabel);
  op.give_back_numbers_on_cancel();
  // Fonts loaded and copies made for earlier pages of the caller's
  // operation serve this one.
  OperationCache<VectorizeCopies> kept(doc, kVectorizeCacheKey);
  OutlineContext context(doc, std::shared_ptr<OutlineCopies>(kept.get(), &kept->outlines));
  // The limit the page's content is read with, here and by the next edit.
  DeflatedContent deflated(index, std::min(doc.limits().byte_limit, kPageContentBudget));
  KX_TRY_ASSIGN(const std::vector<OutlineXObject> xobjects,
                outline_content_streamed(context, content, page.resources,
                                         [&](std::string_view piece) { return deflated.add(piece); }));
  Dict resources = outline_resources(context, page.resources, 0);
  add_xobject_entries(doc, resources, xobjects);

  const AppearanceConverter outline = [&](const Stream& stream) {
    return outline_form(context, stream, page.resources, 1);
  };
  KX_TRY_ASSIGN(Object stream, std::move(deflated).finish());
  KX_TRY(store_page_content(doc, index, std::move(stream), std::move(resources)));
  KX_TRY(rewrite_page_annotations(doc, index, page, [&](Dict annotation) -> Result<std::optional<Dict>> {
    KX_TRY_ASSIGN(std::optional<Dict> appearances,
                  converted_appearances(doc, annotation, page.resources, outline, kept->appearances));
    if (!appearances) return std::optional<Dict>();
    annotation.set("AP", Object::from_dict(std::move(*appearances)));
    return std::optional<Dict>(std::move(annotation));
  }));
  kept.finish();
  op.commit();
  return ok_status();
}

}  // namespace kx
