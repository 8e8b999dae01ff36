// Resources that go with outlined content: Font gone, Form XObjects
// rewritten into new objects once per run; the fonts Tf names.
#include "kx/edit/page_content.h"
#include "kx/core/document.h"
#include "text_outliner_p.h"

namespace kx {

// The walk keeps references to `context` and `resources`, so both must outlive it.
Result<OutlinedContent> outline_content(OutlineContext& context, Bytes content, const Dict& resources,
                                        uint32_t depth) {
  TextOutliner walk(context, resources, depth, false);
  KX_TRY(walk.run(content));
  return std::move(walk).finish();
}

// Always the top level, hence depth 0. Pieces reach `sink` while the walk is still running, so an
// error can come back after part of the text has been handed over.
Result<std::vector<OutlineXObject>> outline_content_streamed(OutlineContext& context, Bytes content,
                                                             const Dict& resources, const OutlineSink& sink) {
  TextOutliner walk(context, resources, 0, false);
  walk.stream_to(sink);
  KX_TRY(walk.run(content));
  return std::move(walk).finish_streamed();
}

namespace {

// The rewritten copy of the form `ref` drawn under `resources`, made when
// it is not yet; none when it stays referenced as it was.
std::optional<ObjRef> rewritten_form(OutlineContext& context, ObjRef ref, const Dict& resources, uint32_t depth) {
  Result<Object> form = context.doc.object(ref.num);
  if (!form || !form->is_stream()) return std::nullopt;
  const Stream& stream = *form->as_stream();
  const Object* subtype = stream.dict.get("Subtype");
  if (!subtype || !subtype->is_name("Form")) return std::nullopt;
  // A form that inherits its resources is made under the ones it is drawn with.
  std::optional<std::string> inherited = inherited_resources_key(context.doc, stream.dict, resources);
  if (!inherited) return std::nullopt;
  // One form drawn under two different inherited resources needs two copies, so the key pairs the
  // reference with the resource text.
  auto key = std::make_pair(ref, std::move(*inherited));
  if (std::optional<std::optional<ObjRef>> kept = context.copies->forms.find(key)) return *kept;
  // Tested after the lookup, so a copy made at a shallower level still serves here. A form met at
  // the limit keeps its old reference, and that outcome is not kept: a shallower use may yet
  // convert it.
  if (depth >= kMaxOutlineDepth) return std::nullopt;
  // A form whose resources lead back to itself would come round again through outline_form and
  // outline_resources; the inner entry keeps the reference to the old form instead.
  for (const ObjRef& open : context.form_stack) {
    if (open == ref) return std::nullopt;
  }
  context.form_stack.push_back(ref);
  std::optional<Object> copy = outline_form(context, stream, resources, depth + 1);
  context.form_stack.pop_back();
  if (!copy) return std::nullopt;
  Result<ObjRef> stored = context.doc.add_object(std::move(*copy));
  if (!stored) return std::nullopt;
  context.copies->forms.keep(std::move(key), *stored);
  return *stored;
}

}  // namespace

Dict outline_resources(OutlineContext& context, const Dict& resources, uint32_t depth) {
  Dict out = resources;
  // TextOutliner drops each Tf it reads, so the content it writes selects no font.
  out.remove("Font");
  const std::optional<Dict> xobjects = context.doc.get_dict(resources, "XObject");
  if (!xobjects) return out;
  Dict rewritten = Dict::with_capacity(xobjects->size());
  // Each name is kept, copied or not, so the Do operators written through unchanged still find
  // their object.
  for (const DictEntry& entry : *xobjects) {
    std::optional<ObjRef> copy;
    if (const std::optional<ObjRef> ref = entry.value.as_ref()) copy = rewritten_form(context, *ref, resources, depth);
    rewritten.insert_name(entry.key, copy ? Object::from_ref(*copy) : entry.value);
  }
  out.set("XObject", Object::from_dict(std::move(rewritten)));
  return out;
}

std::optional<Object> outline_form(OutlineContext& context, const Stream& form, const Dict& parent_resources,
                                   uint32_t depth) {
  Result<std::vector<uint8_t>> data = context.doc.stream_data(form);
  if (!data) return std::nullopt;
  const Dict resources = context.doc.get_dict(form.dict, "Resources").value_or(parent_resources);
  Result<OutlinedContent> content = outline_content(context, *data, resources, depth);
  if (!content) return std::nullopt;
  Dict new_resources = outline_resources(context, resources, depth);
  // Added last: given to outline_resources, the forms the walk has just made would themselves be
  // taken for forms to rewrite.
  add_xobject_entries(context.doc, new_resources, content->xobjects);
  Dict dict = form.dict;
  dict.set("Resources", Object::from_dict(std::move(new_resources)));
  // The new data is plain until compressed below: the old filters go.
  for (const std::string_view key : {"Filter", "DecodeParms", "DL"}) dict.remove(key);
  const std::string& bytes = content->content;
  return deflated_stream(std::move(dict), Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The entries go into a copy written directly into `resources`, so an XObject dictionary held by
// reference is left as it is for its other users. When the old one does not resolve, only the new
// names are there.
void add_xobject_entries(const Document& doc, Dict& resources, std::span<const OutlineXObject> xobjects) {
  if (xobjects.empty()) return;
  Dict dict;
  if (const Object* existing = resources.get("XObject")) {
    if (Result<Object> resolved = doc.resolve(*existing); resolved) {
      if (const Dict* d = resolved->dict_like()) dict = *d;
    }
  }
  for (const OutlineXObject& x : xobjects) dict.set(x.name, Object::from_ref(x.ref));
  resources.set("XObject", Object::from_dict(std::move(dict)));
}

TextFont resolve_text_font(OutlineContext& context, const Dict& resources, std::string_view name) {
  const std::optional<Dict> fonts = context.doc.get_dict(resources, "Font");
  if (!fonts) return {};
  const Object* entry = fonts->get(name);
  if (!entry) return {};
  const std::optional<ObjRef> ref = entry->as_ref();
  if (!ref) {
    const Dict* direct = entry->as_dict();
    return {direct ? context.copies->direct_font(context.doc, *direct) : RenderFont::load_shared(context.doc, *entry),
            *entry};
  }
  return {context.copies->font(context.doc, *ref, *entry), *entry};
}

RenderFontPtr OutlineCopies::stand_in_font(const Document& doc) {
  // Runs once per OutlineCopies, with whichever document asks first; later callers, from other
  // threads too, get that same result, even a null one.
  std::call_once(stand_in_loaded_, [&] {
    // The dictionary the renderer's own stand-in is loaded from.
    Dict dict;
    dict.set("Type", Object::new_name("Font"));
    dict.set("Subtype", Object::new_name("Type1"));
    dict.set("BaseFont", Object::new_name("Times-Roman"));
    stand_in_ = RenderFont::load_shared(doc, Object::from_dict(std::move(dict)));
  });
  return stand_in_;
}

RenderFontPtr OutlineCopies::direct_font(const Document& doc, const Dict& entry) {
  const Object font = Object::from_dict(entry.clone());
  // A direct dictionary has no reference to be known by, so its written text is the key and two
  // equal dictionaries share one font. Without a text nothing is cached and each call loads anew.
  std::optional<std::string> text = resources_key(entry);
  if (!text) return RenderFont::load_shared(doc, font);
  {
    std::lock_guard lock(mutex_);
    if (auto found = direct_fonts_.find(*text); found != direct_fonts_.end()) return found->second;
  }
  // Loaded outside the lock so that a slow font does not hold up other threads. Two may load the
  // same font at once: each returns its own, and the later insert stays in the map.
  RenderFontPtr loaded = RenderFont::load_shared(doc, font);
  std::lock_guard lock(mutex_);
  direct_fonts_.insert_or_assign(std::move(*text), loaded);
  return loaded;
}

RenderFontPtr OutlineCopies::font(const Document& doc, ObjRef ref, const Object& entry) {
  {
    std::lock_guard lock(mutex_);
    if (auto found = fonts_.find(ref); found != fonts_.end()) return found->second;
  }
  RenderFontPtr font = RenderFont::load_shared(doc, entry);
  std::lock_guard lock(mutex_);
  fonts_.insert_or_assign(ref, font);
  return font;
}

}  // namespace kx
