// A page's text turned into glyph outlines, one step.
#include <memory>
#include <string_view>
#include <vector>

#include "annotation_appearances.h"
#include "kx/core/document.h"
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

}  // namespace

Status vectorize_page(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, strict_page_content(doc, index));
  // A failure anywhere below takes back what the call stored.
  EditOpScope op(doc, kVectorizePageLabel);
  // Fonts loaded and copies made for earlier pages of the caller's
  // operation serve this one.
  OperationCache<VectorizeCopies> kept(doc, kVectorizeCacheKey);
  OutlineContext context(doc, std::shared_ptr<OutlineCopies>(kept.get(), &kept->outlines));
  KX_TRY_ASSIGN(OutlinedContent outlined, outline_content(context, content, page.resources, 0));
  Dict resources = outline_resources(context, page.resources, 0);
  add_xobject_entries(doc, resources, outlined.xobjects);

  const AppearanceConverter outline = [&](const Stream& stream) {
    return outline_form(context, stream, page.resources, 1);
  };
  KX_TRY(set_page_content(doc, index, as_bytes(outlined.content), std::move(resources), kVectorizePageLabel));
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
