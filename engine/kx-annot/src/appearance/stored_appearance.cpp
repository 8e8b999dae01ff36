/*
 * Turns drawing content into form XObjects and hangs them on an annotation as its /AP /N entry.
 * The setters build a content string with its box and resources, and one shared path stores the
 * form, then rewrites the annotation's dictionary to point at it. Edits that write more than one
 * object run inside a ProviderOp, which must reach commit() for the edit to stand, so an early
 * return on error drops the partial work. Appearances supplied by a caller are also marked under
 * the annotation's object number, after the store has succeeded.
 */
#include "kx/annot/stored_appearance.h"

#include <algorithm>
#include <cmath>

#include "kx/annot/appearance_font.h"
#include "kx/annot/form_support.h"
#include "kx/annot/pdf_values.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace {

// The /Rect as a box, or the unit box when it is not four numbers.
Rect box_of(const DocProvider& provider, const Dict& dict) {
  // /Rect may name any two opposite corners, so they are sorted: [100 50 20 80] becomes {20, 50,
  // 100, 80}.
  const std::vector<float> r = number_array(provider, dict, "Rect");
  if (r.size() != 4) return Rect{0, 0, 1, 1};
  return Rect{std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
}

// A dimension of an image dictionary; 1 when it is not a finite number.
float dimension(const DocProvider& provider, const Dict& dict, std::string_view key) {
  const std::optional<double> n = provider.get_resolved(dict, key).as_number();
  // The 1e30 bound keeps the cast inside float range. Zero and negative sizes pass through, and
  // image_appearance then stretches the image instead of fitting it.
  if (!n || !std::isfinite(*n) || std::fabs(*n) > 1e30) return 1;
  return static_cast<float>(*n);
}

// A PDF stream has to be an indirect object, so arrays and dictionaries are rebuilt with each
// stream found in them stored on its own and replaced by a reference. References already present
// are returned as they are and not followed, so a cycle through them cannot trap the recursion.
Result<Object> streams_indirect(const DocProvider& provider, const Object& value, uint32_t depth) {
  if (depth > kMaxWriteNesting) return nesting_error();
  if (const Array* items = value.as_array()) {
    Array out;
    out.reserve(items->size());
    for (const Object& item : *items) {
      KX_TRY_ASSIGN(Object processed, streams_indirect(provider, item, depth + 1));
      out.push_back(std::move(processed));
    }
    return Object::from_array(std::move(out));
  }
  if (const Dict* dict = value.as_dict()) {
    Dict out = Dict::with_capacity(dict->size());
    for (const DictEntry& e : *dict) {
      KX_TRY_ASSIGN(Object processed, streams_indirect(provider, e.value, depth + 1));
      out.insert_name(e.key, std::move(processed));
    }
    return Object::from_dict(std::move(out));
  }
  if (const Stream* stream = value.as_stream()) {
    Stream copy{stream->dict, stream->data};
    // The copy drops /Length so that an old byte count does not travel with the data into the new
    // object.
    copy.dict.remove("Length");
    KX_TRY_ASSIGN(const ObjRef ref, provider.add_object(Object::from_stream(std::move(copy))));
    return Object::from_ref(ref);
  }
  return value;
}

}  // namespace

// An image XObject paints the unit square, so the matrix alone sets its size and place. With fit,
// a 50 x 50 image in a 200 x 100 rect has scales 4 and 2; the smaller gives 100 x 100, centred
// with ox = 50 and oy = 0. Without fit, or with an unusable image size, it fills the rect.
GeneratedAppearance image_appearance(const Rect& rect, const Object& image, float iw, float ih, bool fit) {
  const float w = std::max(rect.x1 - rect.x0, 0.001f);
  const float h = std::max(rect.y1 - rect.y0, 0.001f);
  float dw = w, dh = h, ox = 0, oy = 0;
  if (iw > 0 && ih > 0 && fit) {
    const float sx = w / iw;
    const float sy = h / ih;
    // std::min returns its first argument when either is NaN, so a NaN scale is set aside by hand
    // and the other one decides.
    const float s = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::min(sx, sy);
    dw = iw * s;
    dh = ih * s;
    ox = (w - dw) / 2;
    oy = (h - dh) / 2;
  }
  ContentWriter c;
  c.raw_line("q");
  c.transform(Matrix{dw, 0, 0, dh, rect.x0 + ox, rect.y0 + oy});
  c.name("Im0");
  c.raw_line("Do");
  c.raw_line("Q");
  GeneratedAppearance out;
  out.content = c.take();
  // The key must match the name that the content passes to Do.
  out.resources.set("XObject", dict_object_from_entries({{"Im0", image}}));
  out.bbox = rect;
  return out;
}

Result<Object> make_streams_indirect(const DocProvider& provider, const Object& value) {
  return streams_indirect(provider, value, 0);
}

// Without a target a new stream is added. With one, the stream under that number and generation is
// replaced, so existing references to it now show the new appearance.
Result<ObjRef> new_form_xobject(const DocProvider& provider, std::optional<ObjRef> target,
                                const GeneratedAppearance& appearance) {
  Dict dict = dict_from_entries({
      {"Type", Object::new_name("XObject")},
      {"Subtype", Object::new_name("Form")},
      {"FormType", Object::from_int(1)},
      {"BBox", rect_to_array(appearance.bbox)},
  });
  if (!appearance.matrix.is_identity()) dict.set("Matrix", matrix_to_array(appearance.matrix));
  if (!appearance.resources.empty()) {
    // Embedded fonts first, so that a font this document already holds is reused.
    KX_TRY_ASSIGN(const Dict with_fonts, store_appearance_fonts(provider, appearance.resources));
    KX_TRY_ASSIGN(Object resources, make_streams_indirect(provider, Object::from_dict(with_fonts)));
    dict.set("Resources", std::move(resources));
  }
  // Stored once, compressed when worth it (a placeholder first would be a
  // second store and a second undo record).
  if (!target) return provider.add_packed_stream(std::move(dict), as_bytes(appearance.content));
  KX_TRY(provider.set_stream(target->num, target->gen, std::move(dict), as_bytes(appearance.content)));
  return *target;
}

// /N comes in three shapes: a reference to a stream, a direct dictionary of states, or a reference
// to such a dictionary. For states, /AS picks the entry: with /N << /On 7 0 R /Off 8 0 R >> and
// /AS /On the result is 7 0 R. A missing /AS gives nullopt, not a guessed state.
std::optional<ObjRef> normal_appearance_ref(const AnnotPage& page, AnnotId id) {
  const DocProvider& provider = page.provider();
  Result<Dict> dict = page.annot_dict(id);
  if (!dict.ok()) return std::nullopt;
  const std::optional<Dict> ap = provider.get_dict(*dict, "AP");
  if (!ap) return std::nullopt;
  // /N is read unresolved because the reference itself is the result.
  const Object* normal = ap->get("N");
  if (normal == nullptr) return std::nullopt;
  const auto state_ref = [&](const Dict& states) -> std::optional<ObjRef> {
    const auto state = provider.get_resolved(*dict, "AS").as_name();
    return state ? states.get_ref(*state) : std::nullopt;
  };
  if (const Dict* states = normal->as_dict()) return state_ref(*states);
  const std::optional<ObjRef> ref = normal->as_ref();
  if (!ref) return std::nullopt;
  Result<Object> target = provider.object(ref->num, ref->gen);
  if (!target.ok()) return std::nullopt;
  if (target->is_stream()) return ref;
  if (const Dict* states = target->as_dict()) return state_ref(*states);
  return std::nullopt;
}

Status store_normal_appearance(AnnotPage& page, AnnotId id, const GeneratedAppearance& appearance,
                               const std::optional<Rect>& rect) {
  const DocProvider& provider = page.provider();
  // The form and the annotation's store are one edit: a failed store
  // leaves no unused form behind.
  ProviderOp op(provider, kEditLabel);
  KX_TRY_ASSIGN(Dict dict, page.annot_dict(id));
  KX_TRY_ASSIGN(const ObjRef form, new_form_xobject(provider, std::nullopt, appearance));
  // The whole /AP is replaced, so former rollover and down appearances go with it.
  dict.set("AP", dict_object_from_entries({{"N", Object::from_ref(form)}}));
  // /AS selects among states, and the new /N is a single stream with none to select.
  dict.remove("AS");
  dict.set("M", encode_text_string(pdf_date(now_seconds())));
  if (rect) dict.set("Rect", rect_to_array(*rect));
  KX_TRY(page.store_dict(id, std::move(dict)));
  op.commit();
  return ok_status();
}

namespace {

// A caller's appearance is kept by later refreshes.
Status store_callers_appearance(AnnotPage& page, uint32_t num, const GeneratedAppearance& appearance) {
  // The marks change only after a successful store; on failure the earlier bookkeeping still
  // describes the appearance in place.
  KX_TRY(store_normal_appearance(page, num, appearance));
  clear_engine_appearance(page.provider(), num);
  mark_caller_appearance(page.provider(), num);
  return ok_status();
}

}  // namespace

Status set_appearance_stream(AnnotPage& page, AnnotId id, std::string_view content, const Rect& bbox,
                             const Matrix& matrix, const std::optional<Dict>& resources) {
  KX_TRY_ASSIGN(const uint32_t num, page.object_number(id));
  GeneratedAppearance appearance{std::string(content), resources.value_or(Dict()), bbox, matrix};
  return store_callers_appearance(page, num, appearance);
}

Status set_image_appearance(AnnotPage& page, AnnotId id, const Object& image, bool keep_aspect) {
  const DocProvider& provider = page.provider();
  // This outer operation also covers the image object added below, which would otherwise stay
  // behind unused if storing the appearance failed.
  ProviderOp op(provider, kEditLabel);
  KX_TRY_ASSIGN(const uint32_t num, page.object_number(id));
  KX_TRY_ASSIGN(const Dict dict, page.annot_dict(num));
  const Rect box = box_of(provider, dict);
  float width = 1, height = 1;
  if (Result<Object> resolved = provider.resolve(image); resolved.ok() && resolved->dict_like() != nullptr) {
    width = dimension(provider, *resolved->dict_like(), "Width");
    height = dimension(provider, *resolved->dict_like(), "Height");
  }
  // An image given as a reference is shared, not copied; a direct one is added first so that the
  // resources can refer to it.
  std::optional<ObjRef> ref = image.as_ref();
  if (!ref) {
    KX_TRY_ASSIGN(const ObjRef added, provider.add_object(image));
    ref = added;
  }
  KX_TRY(store_callers_appearance(page, num, image_appearance(box, Object::from_ref(*ref), width, height, keep_aspect)));
  op.commit();
  return ok_status();
}

// Returns the form's reference, not that of its /Resources, and makes sure that the form has such
// an entry. An annotation without a usable normal appearance first gets an empty one, sized to its
// /Rect.
Result<ObjRef> appearance_resources(AnnotPage& page, AnnotId id) {
  const DocProvider& provider = page.provider();
  ProviderOp op(provider, kEditLabel);
  KX_TRY_ASSIGN(const uint32_t num, page.object_number(id));
  std::optional<ObjRef> ref = normal_appearance_ref(page, num);
  if (!ref) {
    KX_TRY_ASSIGN(const Dict dict, page.annot_dict(num));
    KX_TRY(store_normal_appearance(page, num, GeneratedAppearance{{}, Dict(), box_of(provider, dict), Matrix{}}));
    // The store reports only a status, so the new form's reference is looked up again.
    ref = normal_appearance_ref(page, num);
    if (!ref) return appearance_not_created_error();
  }
  KX_TRY_ASSIGN(Object stream, provider.object(ref->num, ref->gen));
  if (!stream.is_stream()) return Error::syntax("appearance is not a stream");
  if (stream.as_stream()->dict.get("Resources") == nullptr) {
    stream.stream_mut()->dict.set("Resources", Object::from_dict(Dict()));
    KX_TRY(provider.set_object(ref->num, ref->gen, std::move(stream)));
  }
  op.commit();
  return *ref;
}

Result<DefaultAppearance> default_appearance(const AnnotPage& page, AnnotId id) {
  KX_TRY_ASSIGN(const Dict dict, page.annot_dict(id));
  return parse_default_appearance(object_text(page.provider().get_resolved(dict, "DA")));
}

Status set_default_appearance(AnnotPage& page, AnnotId id, const DefaultAppearance& da) {
  KX_TRY_ASSIGN(Dict dict, page.annot_dict(id));
  dict.set("DA", Object::new_string(format_default_appearance(da)));
  return page.store_dict_marked(id, std::move(dict));
}

}  // namespace kx
