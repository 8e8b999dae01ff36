// Creating an annotation with its defaults, deleting one with its pop-up and
// replies, and finding the topmost annotation under a point.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "annot_edit.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/form_support.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/widget_services.h"

namespace kx {
namespace {

// Flag bits that keep an annotation from being shown: Hidden, NoView.
constexpr int64_t kHiddenFlags = 2 | 32;
constexpr int64_t kPrintFlag = 4;

// Lets the defaults be written as braced lists. The span borrows the list's storage, which lasts
// until the call returns.
Object numbers(std::initializer_list<float> components) {
  return floats_to_array(std::span<const float>(components.begin(), components.size()));
}

Object solid_border() { return dict_object_from_entries({{"W", Object::from_int(1)}, {"S", Object::new_name("S")}}); }

// The entries after the common ones, by kind.
void add_kind_defaults(Dict& d, AnnotType kind) {
  switch (kind.code) {
    case AnnotType::Text:
      d.set("C", numbers({1, 1, 0}));
      d.set("Name", Object::new_name("Note"));
      d.set("Open", Object::from_bool(false));
      break;
    case AnnotType::Link:
      // A width of zero means that no border is drawn around the link.
      d.set("Border", numbers({0, 0, 0}));
      break;
    case AnnotType::FreeText:
      // Selects the font resource Helv at 12 units and gray level 0, which is black.
      d.set("DA", Object::new_string("/Helv 12 Tf 0 g"));
      d.set("Q", Object::from_int(0));
      d.set("BS", solid_border());
      d.set("C", numbers({0, 0, 0}));
      break;
    case AnnotType::Line: case AnnotType::Square: case AnnotType::Circle: case AnnotType::Polygon:
    case AnnotType::PolyLine: case AnnotType::Ink:
      // Red shapes with a solid border one unit wide, then their geometry.
      d.set("C", numbers({1, 0, 0}));
      d.set("BS", solid_border());
      // Square and Circle have no entry of their own here, since /Rect is their geometry. The zero
      // line has the four numbers that AnnotPage::line() demands, so a new Line can be read before
      // it is placed.
      if (kind == AnnotType::Line) {
        d.set("L", numbers({0, 0, 0, 0}));
        d.set("LE", Object::from_array({Object::new_name("None"), Object::new_name("None")}));
      } else if (kind == AnnotType::Polygon || kind == AnnotType::PolyLine) {
        d.set("Vertices", Object::from_array({}));
      } else if (kind == AnnotType::Ink) {
        d.set("InkList", Object::from_array({}));
      }
      break;
    case AnnotType::Highlight:
      d.set("C", numbers({1, 1, 0}));
      break;
    case AnnotType::Underline: case AnnotType::Squiggly: case AnnotType::StrikeOut:
      d.set("C", numbers({1, 0, 0}));
      break;
    case AnnotType::Redact:
      d.set("C", numbers({1, 0, 0}));
      d.set("IC", numbers({0, 0, 0}));
      break;
    case AnnotType::Stamp:
      d.set("C", numbers({0.75f, 0, 0}));
      d.set("Name", Object::new_name("Draft"));
      break;
    case AnnotType::Caret:
      d.set("C", numbers({0, 0, 1}));
      break;
    case AnnotType::FileAttachment:
      d.set("C", numbers({0.3f, 0.3f, 0.8f}));
      d.set("Name", Object::new_name("PushPin"));
      break;
    // The remaining kinds keep just the common entries.
    default:
      break;
  }
}

// Text markups and Redact are hit inside their quadrilaterals.
bool hit_by_quads(AnnotType kind) {
  return kind == AnnotType::Highlight || kind == AnnotType::Underline || kind == AnnotType::Squiggly ||
         kind == AnnotType::StrikeOut || kind == AnnotType::Redact;
}

// The point is in PDF space, like the stored geometry. The tests run from kind to flags to shape,
// so a hidden annotation lets the one beneath it be found.
bool is_hit(const DocProvider& provider, const Dict& dict, Point p, bool skip_links_and_widgets) {
  const AnnotType kind = annot_subtype(provider, dict);
  if (kind == AnnotType::Popup) return false;
  if (skip_links_and_widgets && (kind == AnnotType::Link || kind == AnnotType::Widget)) return false;
  const std::optional<int64_t> flags = provider.get_resolved(dict, "F").to_integer();
  // With F at 6 the mask 34 leaves 2 and the annotation is passed over; with the default 4 it
  // leaves 0. An entry that is not a number counts as no flags.
  if (flags && (*flags & kHiddenFlags) != 0) return false;
  if (hit_by_quads(kind)) {
    const std::vector<Quad> quads = quad_points(provider, dict);
    // Once there are quadrilaterals they decide alone, so the gaps between marked lines of text do
    // not hit. Without them the rectangle below is used.
    if (!quads.empty()) {
      return std::any_of(quads.begin(), quads.end(), [&](const Quad& q) { return q.contains(p.x, p.y); });
    }
  }
  const std::optional<Rect> r = read_rect(provider, dict);
  // The upper edges are outside: for 0, 0, 10, 10 an x of 0 hits and an x of 10 does not. A
  // rectangle without area, such as that of a new annotation, cannot be hit.
  return r && r->x0 <= p.x && p.x < r->x1 && r->y0 <= p.y && p.y < r->y1;
}

// The generation the page lists the object under; 0 when it is not listed.
uint16_t listed_generation(const std::vector<Object>& items, uint32_t num) {
  for (const Object& item : items) {
    if (const std::optional<ObjRef> ref = item.as_ref(); ref && ref->num == num) return ref->gen;
  }
  return 0;
}

}  // namespace

// The annotation starts with a zero rectangle and takes its place on the page when its geometry is
// set. Markup kinds also get an author entry, full opacity and a creation date equal to /M, as
// both share one time value.
Result<AnnotId> AnnotPage::create(AnnotType kind) {
  if (kind.name().empty()) return Error::invalid_argument("unknown annotation type");
  const Object now = encode_text_string(pdf_date(now_seconds()));
  Dict d = dict_from_entries({
      {"Type", Object::new_name("Annot")},
      {"Subtype", Object::new_name(kind.name())},
      {"Rect", rect_to_array(Rect{0, 0, 0, 0})},
      {"F", Object::from_int(kPrintFlag)},
      {"M", now},
  });
  if (is_markup(kind)) {
    d.set("CreationDate", now);
    d.set("T", Object::new_string(""));
    d.set("CA", Object::from_int(1));
  }
  add_kind_defaults(d, kind);
  return add_annot(std::move(d));
}

Status AnnotPage::delete_annot(AnnotId id) {
  // A widget's field is unlinked first, by the form code.
  const WidgetServices& services = widget_services();
  {
    // This test comes before object_number, which may rewrite the page to promote direct
    // dictionaries. A refused deletion therefore leaves the document as it was.
    KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
    if (annot_subtype(*provider_, dict) == AnnotType::Widget && services.remove_field == nullptr) {
      return Error::unsupported("form field removal is not available in this build");
    }
  }
  KX_TRY_ASSIGN(const uint32_t num, object_number(id));
  // Promotion may have changed the list, so the walk and the rewrite below both start from the
  // current table.
  KX_TRY_ASSIGN(table_, current_table());
  KX_TRY_ASSIGN(const Dict dict, annot_dict(num));

  // Every annotation of the page under the one it answers (/IRT) or belongs
  // to (/Parent), read once; widgets belong to form fields instead.
  std::unordered_map<uint32_t, std::vector<uint32_t>> children;
  {
    std::unordered_set<uint32_t> seen;
    for (const Object& item : table_->annots()) {
      const std::optional<ObjRef> ref = item.as_ref();
      if (!ref || !seen.insert(ref->num).second) continue;
      const std::optional<Dict> child = provider_->object_dict(ref->num, ref->gen);
      if (!child) continue;
      const Object* link = child->get("IRT");
      // A reply names its target in /IRT, and a pop-up names its owner in /Parent. A null /IRT
      // counts as missing.
      if (link == nullptr || link->is_null()) link = child->get("Parent");
      const std::optional<ObjRef> parent = link != nullptr ? link->as_ref() : std::nullopt;
      if (!parent || annot_subtype(*provider_, *child) == AnnotType::Widget) continue;
      children[parent->num].push_back(ref->num);
    }
  }

  // The annotation, its pop-up, then breadth first what hangs on them.
  IdSet doomed;
  // Serves as both the queue and the final deletion list, while doomed remembers what was queued.
  // Replies that point at each other in a circle therefore still end the walk.
  std::vector<uint32_t> order;
  const auto add = [&](uint32_t n) {
    if (doomed.contains(n)) return;
    doomed.insert(n);
    order.push_back(n);
  };
  add(num);
  // The pop-up is taken from the annotation's own entry, so it goes even when the page does not
  // list it.
  if (const std::optional<ObjRef> popup = dict.get_ref("Popup")) add(popup->num);
  // An index is used because add() can reallocate the vector during the loop. With pop-up 11 and
  // reply 12 on annotation 10, and reply 13 on 12, the order becomes 10, 11, 12, 13.
  for (size_t next = 0; next < order.size(); ++next) {
    const auto found = children.find(order[next]);
    if (found == children.end()) continue;
    for (const uint32_t child : found->second) add(child);
  }

  ProviderOp op(*provider_, kEditLabel);
  if (annot_subtype(*provider_, dict) == AnnotType::Widget) {
    // A failure here returns before the commit, so the operation takes back the field code's
    // changes too.
    KX_TRY(services.remove_field(*provider_, ObjRef{num, listed_generation(table_->annots(), num)}));
  }
  // This reference points into table_, so it must be used up before set_annots replaces the table.
  const std::vector<Object>& items = table_->annots();
  std::vector<Object> kept;
  kept.reserve(items.size());
  size_t pos = 0;
  while (std::optional<Object> item = next_unlisted_item(items, pos, doomed)) kept.push_back(std::move(*item));
  KX_TRY(set_annots(std::move(kept)));
  // The objects are nulled after the page has stopped listing them. The marks go too, so that none
  // outlives its annotation.
  for (const uint32_t n : order) {
    // A number that is no object any more is already gone.
    (void)provider_->set_object(n, 0, Object::null());
    clear_engine_appearance(*provider_, n);
    clear_caller_appearance(*provider_, n);
  }
  op.commit();
  return ok_status();
}

// Reads the current table and falls back on the held one when that fails. A page matrix that
// cannot be inverted is treated as the identity, so the search still runs.
std::optional<AnnotId> AnnotPage::annot_at(float x, float y, bool skip_links_and_widgets) const {
  Result<PageAnnotsPtr> now = current_table();
  const PageAnnots& table = now.ok() ? **now : *table_;
  const Matrix to_pdf = table.page().device_matrix(1).invert().value_or(Matrix{});
  const Point p = to_pdf.transform_point({x, y});
  const std::vector<Object>& items = table.annots();
  // Later items are painted over earlier ones, so the search runs backwards and the first hit is
  // the topmost.
  for (size_t i = items.size(); i-- > 0;) {
    if (const Dict* direct = items[i].as_dict()) {
      // A direct dictionary has no object number; its position in the list gives it an id instead.
      const std::optional<AnnotId> id = synthetic_id(i);
      if (id && is_hit(*provider_, *direct, p, skip_links_and_widgets)) return id;
      continue;
    }
    const std::optional<ObjRef> ref = items[i].as_ref();
    if (!ref) continue;
    const std::optional<Dict> dict = provider_->object_dict(ref->num, ref->gen);
    if (dict && is_hit(*provider_, *dict, p, skip_links_and_widgets)) return AnnotId{ref->num};
  }
  return std::nullopt;
}

}  // namespace kx
