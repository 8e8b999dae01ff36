#include "kx/annot/flatten.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/content_writer.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/stored_appearance.h"
#include "kx/annot/widget_services.h"

namespace kx {
namespace {

constexpr int64_t kHiddenFlag = 2;
constexpr int64_t kNoViewFlag = 32;

// What becomes of one /Annots entry.
enum class Fate : uint8_t { Stay, Remove, PopupOf };

struct Entry {
  Fate fate = Fate::Stay;
  std::optional<ObjRef> parent;  // PopupOf: the pop-up's /Parent
};

struct Drawing {
  std::string name;
  ObjRef stream;
};

// The XObject names of one page's drawings: "KxAnnot" and the object number,
// or, when the page's resources already hold that name (a file written
// earlier, renumbered since), the first free one after it. An existing
// entry is never replaced, so no drawing the page already shows is swapped.
class DrawingNames {
 public:
  explicit DrawingNames(const std::optional<Dict>& existing) : existing_(existing) {}

  std::string take(uint32_t num) {
    const std::string base = "KxAnnot" + std::to_string(num);
    std::string name = base;
    for (uint64_t k = 2; taken(name); ++k) name = base + "_" + std::to_string(k);
    used_.insert(name);
    return name;
  }

 private:
  bool taken(const std::string& name) const {
    return used_.contains(name) || (existing_ && existing_->get(name) != nullptr);
  }

  const std::optional<Dict>& existing_;
  std::unordered_set<std::string> used_;
};

int64_t annot_flags(const DocProvider& provider, const Dict& dict) {
  return provider.get_resolved(dict, "F").to_integer().value_or(0);
}

bool finite(const Rect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// The reference of the annotation's normal appearance stream (of a state
// dictionary, the state /AS names); a stream held directly is made an
// object first. None when there is no usable stream.
Result<std::optional<ObjRef>> appearance_stream_ref(const DocProvider& provider, const Dict& annot) {
  const std::optional<Dict> ap = provider.get_dict(annot, "AP");
  if (!ap || ap->get("N") == nullptr) return std::optional<ObjRef>();
  Object stored = *ap->get("N");
  KX_TRY_ASSIGN(Object value, provider.resolve(stored));
  if (value.is_dict()) {
    const Object state = provider.get_resolved(annot, "AS");
    const auto name = state.as_name();
    const Object* entry = name ? value.as_dict()->get(*name) : nullptr;
    if (entry == nullptr) return std::optional<ObjRef>();
    stored = *entry;
    KX_TRY_ASSIGN(value, provider.resolve(stored));
  }
  if (!value.is_stream()) return std::optional<ObjRef>();
  if (const std::optional<ObjRef> ref = stored.as_ref()) return ref;
  KX_TRY_ASSIGN(const ObjRef added, provider.add_object(std::move(value)));
  return std::optional<ObjRef>(added);
}

// The PDF rule for an appearance in its rectangle: the form's box, through
// its matrix, scaled and moved onto the rectangle.
Matrix placement(const Rect& rect, const Rect& bbox, const Matrix& matrix) {
  const Rect t = matrix.transform_rect(bbox);
  const float tw = t.x1 - t.x0;
  const float th = t.y1 - t.y0;
  float sx = 1, sy = 1;
  if (tw > 0 && th > 0) {
    sx = std::max(rect.x1 - rect.x0, 0.0f) / tw;
    sy = std::max(rect.y1 - rect.y0, 0.0f) / th;
  }
  return Matrix{sx, 0, 0, sy, rect.x0 - t.x0 * sx, rect.y0 - t.y0 * sy};
}

// One page's run: the drawing of its flattened annotations and their names.
struct PageDrawing {
  ContentWriter content;
  std::vector<Drawing> drawn;
};

// Draws the annotation's appearance into the page's drawing; false when it
// has no usable one.
Result<bool> draw_annotation(const DocProvider& provider, const Dict& annot, uint32_t num, DrawingNames& names,
                             PageDrawing& out) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return false;
  KX_TRY_ASSIGN(const std::optional<ObjRef> ref, appearance_stream_ref(provider, annot));
  if (!ref) return false;
  KX_TRY_ASSIGN(const Object stream_object, provider.object(ref->num, ref->gen));
  const Stream* stream = stream_object.as_stream();
  if (stream == nullptr) return false;

  std::optional<Rect> bbox = provider.get_resolved(stream->dict, "BBox").as_rect();
  if (!bbox || !finite(*bbox)) bbox = rect;
  std::optional<Matrix> matrix = provider.get_resolved(stream->dict, "Matrix").as_matrix();
  if (!matrix || !matrix->is_finite()) matrix = Matrix{};

  // Do draws only forms that say they are forms and have a box.
  if (stream->dict.get("Subtype") == nullptr || stream->dict.get("BBox") == nullptr) {
    Dict repaired = stream->dict;
    repaired.set("Type", Object::new_name("XObject"));
    repaired.set("Subtype", Object::new_name("Form"));
    if (repaired.get("BBox") == nullptr) repaired.set("BBox", rect_to_array(*bbox));
    KX_TRY(provider.set_object(ref->num, ref->gen, Object::from_stream(stream->with_dict(std::move(repaired)))));
  }

  const std::string name = names.take(num);
  ContentWriter& w = out.content;
  w.raw_line("q");
  w.transform(placement(*rect, *bbox, *matrix));
  w.name(name);
  w.raw_line("Do");
  w.raw_line("Q");
  out.drawn.push_back({name, *ref});
  return true;
}

Status write_page_entry(const DocProvider& provider, uint64_t index, std::string_view key, Object value) {
  KX_TRY_ASSIGN(const ObjRef ref, provider.page_object(index));
  std::optional<Dict> dict = provider.object_dict(ref.num, ref.gen);
  if (!dict) return Error::not_found("page dictionary");
  dict->set(key, std::move(value));
  return provider.set_dict(ref.num, ref.gen, std::move(*dict));
}

Status flatten_page(const DocProvider& provider, uint64_t index, bool annotations, bool widgets) {
  KX_TRY_ASSIGN(const Page page, provider.page(index));
  if (page.annots.empty()) return ok_status();
  KX_TRY_ASSIGN(AnnotPage context, AnnotPage::open(provider, index));
  const std::optional<Dict> xobjects = provider.get_dict(page.resources, "XObject");
  DrawingNames names(xobjects);
  PageDrawing drawing;

  std::vector<Entry> entries(page.annots.size());
  std::unordered_set<uint32_t> seen;
  for (size_t i = 0; i < page.annots.size(); ++i) {
    const std::optional<ObjRef> ref = page.annots[i].as_ref();
    if (!ref) continue;
    const std::optional<Dict> dict = provider.object_dict(ref->num, ref->gen);
    if (!dict) continue;
    const AnnotType type = annot_subtype(provider, *dict);
    const bool widget = type == AnnotType::Widget;
    // A Redact mark is still to be applied, and a NoView annotation is
    // meant for print only: page content would show both on screen. A
    // link has nothing to draw, and taking it would lose the jump.
    const int64_t flags = annot_flags(provider, *dict);
    if ((widget ? !widgets : !annotations) || type == AnnotType::Redact || type == AnnotType::Link ||
        (flags & kNoViewFlag) != 0) {
      continue;
    }
    if (type == AnnotType::Popup) {
      entries[i] = {Fate::PopupOf, dict->get_ref("Parent")};
      continue;
    }
    entries[i].fate = Fate::Remove;
    // A repeated reference is drawn once.
    if (!seen.insert(ref->num).second) continue;
    // A widget drawn into the page is no longer a field of the form.
    if (widget) KX_TRY(widget_services().remove_field(provider, *ref));
    if ((flags & kHiddenFlag) != 0) continue;
    // Annotations that arrive without an appearance get the one the
    // renderer would show for them, instead of vanishing.
    KX_TRY(refresh_appearance(context, ref->num, false));
    const std::optional<Dict> refreshed = provider.object_dict(ref->num, ref->gen);
    if (!refreshed) continue;
    KX_TRY(draw_annotation(provider, *refreshed, ref->num, names, drawing));
  }

  // Pop-ups go with their annotations and stay with those that stay.
  std::unordered_set<uint64_t> staying;
  const auto key = [](ObjRef r) { return (uint64_t{r.num} << 16) | r.gen; };
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::optional<ObjRef> ref = page.annots[i].as_ref();
    if (ref && entries[i].fate == Fate::Stay) staying.insert(key(*ref));
  }
  std::vector<Object> remaining;
  bool removed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    Fate fate = entries[i].fate;
    if (fate == Fate::PopupOf) {
      const std::optional<ObjRef>& parent = entries[i].parent;
      fate = parent && staying.contains(key(*parent)) ? Fate::Stay : Fate::Remove;
    }
    if (fate == Fate::Stay) {
      remaining.push_back(page.annots[i]);
    } else {
      removed = true;
    }
  }
  if (!removed) return ok_status();

  if (!drawing.drawn.empty()) {
    Dict placed = xobjects.value_or(Dict());
    for (const Drawing& d : drawing.drawn) placed.set(d.name, Object::from_ref(d.stream));
    Dict resources = page.resources;
    resources.set("XObject", Object::from_dict(std::move(placed)));
    KX_TRY(write_page_entry(provider, index, "Resources", Object::from_dict(std::move(resources))));
    KX_TRY(wrap_page_content(provider, index, drawing.content.bytes()));
  }
  KX_TRY(write_page_entry(provider, index, "Annots",
                          remaining.empty() ? Object::null() : Object::from_array(std::move(remaining))));
  provider.touch_page(index);
  return ok_status();
}

}  // namespace

Status flatten_annotations(const DocProvider& provider, bool annotations, bool widgets) {
  if (!annotations && !widgets) return ok_status();
  // Flattening a widget unlinks its field from the form, which the form code does.
  if (widgets && widget_services().remove_field == nullptr) {
    return Error::unsupported("flattening form fields is not available in this build");
  }
  ProviderOp op(provider, kFlattenLabel);
  const uint64_t count = provider.page_count();
  for (uint64_t i = 0; i < count; ++i) KX_TRY(flatten_page(provider, i, annotations, widgets));
  op.commit();
  return ok_status();
}

Status wrap_page_content(const DocProvider& provider, uint64_t page_index, std::string_view content) {
  KX_TRY_ASSIGN(const Page page, provider.page(page_index));
  KX_TRY_ASSIGN(const ObjRef ref, provider.page_object(page_index));
  Dict dict = page.dict;
  Array contents;
  const Object old = provider.get_resolved(dict, "Contents");
  if (const Array* items = old.as_array()) {
    contents.reserve(items->size() + 2);
    contents.insert(contents.end(), items->begin(), items->end());
  } else if (old.is_stream()) {
    const Object& stored = *dict.get("Contents");
    if (stored.is_ref()) {
      contents.push_back(stored);
    } else {
      // Content streams are objects: a stream held in the page itself
      // could not stand inside an array.
      KX_TRY_ASSIGN(const ObjRef added, provider.add_object(old));
      contents.push_back(Object::from_ref(added));
    }
  }
  KX_TRY_ASSIGN(const ObjRef open, provider.add_stream(Dict(), as_bytes("q\n"), false));
  std::string drawing = "\nQ\n";
  drawing += content;
  KX_TRY_ASSIGN(const ObjRef close, provider.add_stream(Dict(), as_bytes(drawing), true));
  contents.insert(contents.begin(), Object::from_ref(open));
  contents.push_back(Object::from_ref(close));
  dict.set("Contents", Object::from_array(std::move(contents)));
  KX_TRY(provider.set_dict(ref.num, ref.gen, std::move(dict)));
  provider.touch_page(page_index);
  return ok_status();
}

}  // namespace kx
