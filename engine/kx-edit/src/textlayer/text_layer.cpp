#include "kx/edit/text_layer.h"

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "kx/edit/content_entries.h"
#include "kx/edit/page_content.h"
#include "kx/writer/invisible_font.h"
#include "kx/writer/invisible_font_dicts.h"

namespace kx {
namespace {

// The invisible font's glyph box, 1000 units tall, stands on the baseline:
// the line layout sizes a line's glyphs from its baseline to its top.
constexpr int32_t kFontDescent = 0;

// The first "KxOcr<n>" the page's fonts do not use yet: two layers added
// in one open operation each get a font of their own.
std::string free_font_name(const Dict& fonts) {
  for (size_t n = 1;; ++n) {
    std::string name = "KxOcr" + std::to_string(n);
    if (!fonts.get(name)) return name;
  }
}

// The layer's resources are a copy of the page's with its font added: a
// page whose own resources or fonts cannot be read would lose them (its
// scanned image among them), so it is refused instead.
Status check_resources_readable(const Document& doc, const Dict& page, const Dict& resources) {
  const Error unreadable = Error::syntax("page resources cannot be read");
  // A reference to nothing is no dictionary at all, which loses nothing.
  const auto readable = [&](const Object* entry) {
    if (!entry) return true;
    Result<Object> value = doc.resolve(*entry);
    return value && (value->is_null() || value->is_dict());
  };
  if (!readable(page.get("Resources")) || !readable(resources.get("Font"))) return unreadable;
  return ok_status();
}

Result<ObjRef> add_font(const Document& doc, const TextLayerCharMap& chars) {
  const std::vector<uint8_t> program = invisible_font_program(kFontDescent);
  Dict file_dict;
  file_dict.set("Length1", Object::from_int(static_cast<int64_t>(program.size())));
  KX_TRY_ASSIGN(const ObjRef file, doc.add_stream(std::move(file_dict), program, true));
  KX_TRY_ASSIGN(const ObjRef gid_map, doc.add_stream(Dict(), cid_to_gid_map(chars), true));
  const std::string cmap = write_tounicode_cmap(chars.chars());
  KX_TRY_ASSIGN(const ObjRef to_unicode, doc.add_stream(Dict(), as_bytes(cmap), true));
  KX_TRY_ASSIGN(const ObjRef descriptor,
                doc.add_object(Object::from_dict(invisible_font_descriptor(file, kFontDescent))));
  KX_TRY_ASSIGN(const ObjRef descendant, doc.add_object(Object::from_dict(invisible_cid_font(descriptor, gid_map))));
  return doc.add_object(Object::from_dict(invisible_type0_font(descendant, to_unicode)));
}

// The `q` the content leaves open: each needs its `Q` before the layer, or
// a matrix the old content set and never restored moves the words.
Result<uint64_t> open_saves(const Document& doc, const Page& page) {
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, doc.page_content_bytes(page));
  uint64_t depth = 0;
  KX_TRY(for_each_content_entry(content, [&](const ContentEntry& e) {
    if (e.op == "q") ++depth;
    if (e.op == "Q" && depth > 0) --depth;
    return ok_status();
  }));
  return depth;
}

// [q, the old content, Q, the layer], so that the old content's state
// changes cannot reach the layer; only the layer without old content.
Result<Array> layered_contents(const Document& doc, const Page& record, const Dict& page, ObjRef text) {
  const Object* old = page.get("Contents");
  if (!old || old->is_null()) return Array{Object::from_ref(text)};
  KX_TRY_ASSIGN(const uint64_t left_open, open_saves(doc, record));
  std::string closing = "\nQ\n";
  for (uint64_t i = 0; i < left_open; ++i) closing += "Q\n";
  KX_TRY_ASSIGN(const ObjRef save, doc.add_stream(Dict(), as_bytes(std::string_view("q\n")), false));
  KX_TRY_ASSIGN(const ObjRef restore, doc.add_stream(Dict(), as_bytes(closing), false));
  Array contents{Object::from_ref(save)};
  KX_TRY_ASSIGN(const Object resolved, doc.resolve(*old));
  if (const Array* items = resolved.as_array()) {
    contents.insert(contents.end(), items->begin(), items->end());
  } else {
    contents.push_back(*old);
  }
  contents.push_back(Object::from_ref(restore));
  contents.push_back(Object::from_ref(text));
  return contents;
}

}  // namespace

Result<uint32_t> add_text_layer(const Document& doc, uint64_t index, std::span<const TextLayerWord> words) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  const std::optional<Matrix> to_page = page.device_matrix(1).invert();
  if (!to_page) return Error::invalid_argument("page has a degenerate geometry");
  KX_TRY_ASSIGN(PageDict target, page_dict_at(doc, index));
  KX_TRY(check_resources_readable(doc, target.dict, page.resources));
  Dict fonts = doc.get_dict(page.resources, "Font").value_or(Dict());
  const std::string font = free_font_name(fonts);
  const TextLayerContent layer = build_text_layer(words, *to_page, font);
  // No word to write: no font, no empty step.
  if (layer.words == 0) return 0u;

  EditOpScope op(doc, "Add text layer");
  KX_TRY_ASSIGN(const ObjRef font_ref, add_font(doc, layer.chars));
  fonts.set(font, Object::from_ref(font_ref));
  Dict resources = page.resources;
  resources.set("Font", Object::from_dict(std::move(fonts)));
  KX_TRY_ASSIGN(const ObjRef text, doc.add_stream(Dict(), as_bytes(layer.content), true));
  KX_TRY_ASSIGN(Array contents, layered_contents(doc, page, target.dict, text));
  target.dict.set("Resources", Object::from_dict(std::move(resources)));
  target.dict.set("Contents", Object::from_array(std::move(contents)));
  KX_TRY(doc.set_object(target.ref.num, target.ref.gen, Object::from_dict(std::move(target.dict))));
  op.commit();
  return layer.words;
}

}  // namespace kx
