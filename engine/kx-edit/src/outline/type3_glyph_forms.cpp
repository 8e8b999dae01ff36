// Type 3 glyph procedures made into Form XObjects: the procedure's text
// outlined in turn, d0 and d1 dropped, the font matrix as the form matrix.
#include <algorithm>

#include "kx/edit/page_content.h"
#include "kx/core/document.h"
#include "kx/writer/object_writer.h"
#include "text_outliner_p.h"

namespace kx {

namespace {

// Far beyond any glyph: the procedure's own marks are the only bound.
constexpr int64_t kGlyphFormReach = 100000;

// The procedure's content: outlined in turn while the depth allows, else
// as it is with only d0 and d1 dropped.
std::optional<OutlinedContent> glyph_content(OutlineContext& context, Bytes procedure, const Dict& resources,
                                             uint32_t depth) {
  // The walk runs one level deeper, since a procedure can itself show text in a Type 3 font and
  // come back here.
  if (depth < kMaxOutlineDepth) {
    TextOutliner walk(context, resources, depth + 1, true);
    if (!walk.run(procedure)) return std::nullopt;
    return std::move(walk).finish();
  }
  OutlinedContent out;
  const Status written = for_each_content_entry(procedure, [&](const ContentEntry& entry) -> Status {
    if (!entry.inline_image && (entry.op == "d0" || entry.op == "d1")) return ok_status();
    return write_content_entry(out.content, entry);
  });
  if (!written) return std::nullopt;
  return out;
}

std::optional<ObjRef> make_glyph_form(OutlineContext& context, const RenderFont& font, uint32_t code,
                                      const Dict& walk_resources, uint32_t depth) {
  // Callers must pass a Type 3 font, as type3() is dereferenced at once. The range test has to
  // come before the cast to uint8_t, which would turn code 0x141 into 0x41.
  const RenderFontType3& t3 = *font.type3();
  if (code > 0xFF) return std::nullopt;
  const std::optional<std::string_view> glyph_name = t3.glyph_names.get(static_cast<uint8_t>(code));
  if (!glyph_name) return std::nullopt;
  const Object* entry = t3.char_procs.get(*glyph_name);
  if (!entry) return std::nullopt;
  Result<Object> procedure = context.doc.resolve(*entry);
  if (!procedure || !procedure->is_stream()) return std::nullopt;
  Result<std::vector<uint8_t>> data = context.doc.stream_data(*procedure->as_stream());
  if (!data) return std::nullopt;

  // A font without resources of its own borrows those of the content that shows the glyph, so the
  // form depends on them; that is why type3_glyph_form has resources_key in its key.
  const Dict resources = t3.resources ? *t3.resources : walk_resources;
  std::optional<OutlinedContent> content = glyph_content(context, *data, resources, depth);
  if (!content) return std::nullopt;
  Dict form_resources = outline_resources(context, resources, depth + 1);
  add_xobject_entries(context.doc, form_resources, content->xobjects);

  // With the font matrix as the form's Matrix, the procedure's numbers can stay in glyph space:
  // under `0.001 0 0 0.001 0 0` a mark at 500 lands at 0.5.
  const Matrix& fm = font.font_matrix();
  Array bbox;
  // Gives [-100000 -100000 100000 100000] in glyph space. A form is clipped to its BBox, so a
  // tight box could cut marks off.
  for (const int64_t v : {-kGlyphFormReach, -kGlyphFormReach, kGlyphFormReach, kGlyphFormReach}) {
    bbox.push_back(Object::from_int(v));
  }
  Array matrix;
  for (const float v : {fm.a, fm.b, fm.c, fm.d, fm.e, fm.f}) matrix.push_back(Object::from_f32(v));
  Dict dict;
  dict.set("Type", Object::new_name("XObject"));
  dict.set("Subtype", Object::new_name("Form"));
  dict.set("BBox", Object::from_array(std::move(bbox)));
  dict.set("Matrix", Object::from_array(std::move(matrix)));
  dict.set("Resources", Object::from_dict(std::move(form_resources)));
  const std::string& bytes = content->content;
  Object stream =
      deflated_stream(std::move(dict), Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  Result<ObjRef> stored = context.doc.add_object(std::move(stream));
  if (!stored) return std::nullopt;
  return *stored;
}

}  // namespace

std::optional<ObjRef> type3_glyph_form(OutlineContext& context, const RenderFont& font, uint32_t code,
                                       const Dict& walk_resources, const std::string& resources_key,
                                       uint32_t depth) {
  auto key = std::make_tuple(font.id(), code, resources_key);
  // The outer optional says whether the glyph was tried, the inner one what came of it: a glyph
  // that failed is not tried again.
  if (std::optional<std::optional<ObjRef>> kept = context.copies->glyph_forms.find(key)) return *kept;
  const std::pair<uint64_t, uint32_t> glyph{font.id(), code};
  // A procedure that shows its own glyph would otherwise be outlined inside itself. The inner call
  // returns without keeping its none, so what is stored for the key is the outer call's result.
  if (std::find(context.glyph_stack.begin(), context.glyph_stack.end(), glyph) != context.glyph_stack.end()) {
    return std::nullopt;
  }
  context.glyph_stack.push_back(glyph);
  const std::optional<ObjRef> made = make_glyph_form(context, font, code, walk_resources, depth);
  context.glyph_stack.pop_back();
  context.copies->glyph_forms.keep(std::move(key), made);
  return made;
}

}  // namespace kx
