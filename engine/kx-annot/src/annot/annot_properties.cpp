// The properties most annotation kinds share, read and written through the
// page context.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "annot_edit.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"
#include "kx/float_to_int.h"

namespace kx {
namespace {

// Print, NoZoom and NoRotate: a pop-up note stays readable at any zoom.
constexpr int64_t kPopupFlags = 28;
// Size of a new pop-up and its distance from the annotation's right edge, in the units of the
// stored /Rect. set_open is their only user.
constexpr float kPopupWidth = 180;
constexpr float kPopupHeight = 120;
constexpr float kPopupGap = 10;

// Kinds whose appearance shows their /Contents.
bool shows_contents(AnnotType type) {
  // set_contents passes this answer to set_text_entry, so a new kind that draws its text has to be
  // added here as well.
  return type == AnnotType::FreeText || type == AnnotType::Line || type == AnnotType::Redact ||
         type == AnnotType::Stamp;
}

// v / 10000 for a count of ten-thousandths: an integer when whole.
Object ten_thousandths(double v) {
  // Whole results are written as integers, the rest as reals: 20000 gives 2, 15000 gives 1.5.
  // Callers round v to a whole number first, which limits the result to four decimals.
  if (std::fmod(v, 10000.0) == 0) return Object::from_int(static_cast<int64_t>(v / 10000.0));
  return Object::from_real(v / 10000.0);
}

// Orders the corners so that x0 <= x1 and y0 <= y1, whichever two opposite corners the caller
// gave.
Rect normalised(const Rect& r) {
  return Rect{std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

// The dictionary of /BS as a direct copy, or a new one.
Dict border_dict(const DocProvider& provider, const Dict& annot) {
  // The result is a local copy, so changes reach the annotation only when the caller sets it back
  // under /BS.
  return provider.get_dict(annot, "BS").value_or(Dict());
}

// Name for the /S entry of /BS: dashed, bevelled, inset and underlined for 1 to 4. Any other
// number, negative ones included, falls back to solid.
std::string_view border_style_name(int32_t style) {
  switch (style) {
    case 1: return "D";
    case 2: return "B";
    case 3: return "I";
    case 4: return "U";
    default: return "S";
  }
}

}  // namespace

Status AnnotPage::set_author(AnnotId id, std::string_view text) { return set_text_entry(id, "T", text, false); }

// The kind is read first because it decides whether the text is part of what the annotation draws.
// If it can't be read, nothing is written.
Status AnnotPage::set_contents(AnnotId id, std::string_view text) {
  KX_TRY_ASSIGN(const AnnotType type, annot_type(id));
  return set_text_entry(id, "Contents", text, shows_contents(type));
}

// Clamps to 0..1 and rounds to four decimals, so 0.3f, which is slightly more than 0.3 as a
// double, is stored as 0.3. NaN and infinities count as fully opaque.
Status AnnotPage::set_opacity(AnnotId id, float opacity) {
  const double v = std::isfinite(opacity) ? std::round(std::clamp(static_cast<double>(opacity), 0.0, 1.0) * 10000.0)
                                          : 10000.0;
  return redraw_edit(id, [&](Dict& d) { d.set("CA", ten_thousandths(v)); });
}

Result<float> AnnotPage::opacity(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const std::optional<double> n = provider_->get_resolved(dict, "CA").as_number();
  // Written as a negated <= so that NaN also takes the default. The bound keeps the cast to float
  // in range; a missing or non-numeric /CA reads as opaque too.
  if (!n || !(std::fabs(*n) <= std::numeric_limits<float>::max())) return 1.0f;
  return std::clamp(static_cast<float>(*n), 0.0f, 1.0f);
}

Status AnnotPage::set_flags(AnnotId id, int32_t flags) {
  return plain_edit(id, false, [&](Dict& d) { d.set("F", Object::from_int(flags)); });
}

Result<int32_t> AnnotPage::flags(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const std::optional<int64_t> f = provider_->get_resolved(dict, "F").to_integer();
  if (!f) return 0;
  // Clamping before the cast keeps a 64-bit value from wrapping: 4294967296 reads as 2147483647,
  // and a negative value as 0.
  return static_cast<int32_t>(std::clamp<int64_t>(*f, 0, std::numeric_limits<int32_t>::max()));
}

Result<bool> AnnotPage::is_open(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  // as_bool gives an optional, and comparing it with true makes a missing or non-boolean /Open
  // read as closed.
  return provider_->get_resolved(dict, "Open").as_bool() == true;
}

// Stores the open state and keeps the pop-up in step with it. An existing pop-up gets the same
// state; a new one is created only when a markup annotation without one is opened. Closing never
// creates one.
Status AnnotPage::set_open(AnnotId id, bool open) {
  // The annotation's store, the pop-up and its link are one edit: a failure
  // on the way leaves no orphaned pop-up and no step behind.
  ProviderOp op(*provider_, kEditLabel);
  KX_TRY_ASSIGN(const uint32_t num, object_number(id));
  KX_TRY_ASSIGN(Dict dict, annot_dict(num));
  dict.set("Open", Object::from_bool(open));
  const AnnotType type = annot_subtype(*provider_, dict);
  const std::optional<ObjRef> popup = dict.get_ref("Popup");
  // Stored before the branch because both paths need the new state. The path that creates a pop-up
  // stores the dictionary again once there is a reference to link.
  KX_TRY(store_dict(num, dict));

  if (popup || !open || !is_markup(type)) {
    if (popup) {
      if (std::optional<Dict> note = provider_->object_dict(popup->num, popup->gen)) {
        note->set("Open", Object::from_bool(open));
        // The annotation's own state is what counts; a pop-up that cannot
        // be stored keeps its old state.
        (void)provider_->set_object(popup->num, popup->gen, Object::from_dict(std::move(*note)));
      }
    }
    // Needed on this early return too: leaving without the commit would abandon the state stored
    // above.
    op.commit();
    return ok_status();
  }

  const std::vector<float> r = number_array(*provider_, dict, "Rect");
  // Used when /Rect doesn't yield four numbers. It is the box that the code below would compute
  // for a right edge and top of 0.
  Rect box{kPopupGap, -kPopupHeight, kPopupGap + kPopupWidth, 0};
  if (r.size() == 4) {
    // The corners may come in either order, so the larger of each pair is taken. For [100 500 200
    // 520], right is 200 and top is 520, and the pop-up covers 210, 400 to 390, 520, its top level
    // with the annotation's.
    const float right = std::max(r[0], r[2]);
    const float top = std::max(r[1], r[3]);
    box = Rect{right + kPopupGap, top - kPopupHeight, right + kPopupGap + kPopupWidth, top};
  }
  // The note has to exist before it can be linked, since its reference is known only after
  // add_object. The two then point at each other through /Parent and /Popup, and the note is also
  // appended to the page's annotations.
  KX_TRY_ASSIGN(const ObjRef note,
                provider_->add_object(dict_object_from_entries({
                    {"Type", Object::new_name("Annot")},
                    {"Subtype", Object::new_name("Popup")},
                    {"Rect", rect_to_array(box)},
                    {"Parent", Object::from_ref(num, 0)},
                    {"Open", Object::from_bool(true)},
                    {"F", Object::from_int(kPopupFlags)},
                })));
  dict.set("Popup", Object::from_ref(note));
  KX_TRY(store_dict(num, std::move(dict)));
  KX_TRY(append_ref_unwrapped(note));
  op.commit();
  return ok_status();
}

Status AnnotPage::set_rect(AnnotId id, const Rect& display_rect) {
  // The caller's corners are put in order first, then mapped from display space to the space in
  // which /Rect is stored. rect() applies the opposite mapping when reading.
  const Rect stored = from_display().transform_rect(normalised(display_rect));
  return redraw_edit(id, [&](Dict& d) { d.set("Rect", rect_to_array(stored)); });
}

Result<Rect> AnnotPage::rect(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  return display_matrix().transform_rect(read_rect(*provider_, dict).value_or(Rect::zero()));
}

// Like rect(), but an annotation whose /Rect is missing or empty gets its box from its normal
// appearance: the form's /BBox carried through its /Matrix. With no appearance stream either, the
// empty box is what gets transformed.
Result<Rect> AnnotPage::bounds(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  Rect box = read_rect(*provider_, dict).value_or(Rect::zero());
  if (box.is_empty()) {
    if (const std::optional<Object> stream = normal_appearance_stream(*provider_, dict)) {
      // The dereference relies on normal_appearance_stream returning nothing but streams, which
      // have a dictionary.
      const Dict& form = *stream->dict_like();
      const std::vector<float> b = number_array(*provider_, form, "BBox");
      const std::vector<float> m = number_array(*provider_, form, "Matrix");
      const Rect bbox = b.size() == 4 ? Rect{b[0], b[1], b[2], b[3]} : Rect::zero();
      const Matrix matrix = m.size() == 6 ? Matrix{m[0], m[1], m[2], m[3], m[4], m[5]} : Matrix{};
      box = matrix.transform_rect(normalised(bbox));
    }
  }
  return display_matrix().transform_rect(box);
}

Status AnnotPage::set_color(AnnotId id, std::string_view key, std::span<const float> components) {
  // Checked before the edit starts, so a bad count leaves the annotation untouched. 1, 3 and 4
  // components are grey, RGB and CMYK; 0 clears the colour.
  if (components.size() == 2 || components.size() > 4) {
    return Error::invalid_argument("colour must have 0, 1, 3 or 4 components");
  }
  std::vector<float> clamped(components.begin(), components.end());
  for (float& c : clamped) c = std::clamp(c, 0.0f, 1.0f);
  return redraw_edit(id, [&](Dict& d) {
    // No components: no colour at all (an empty array would read as one).
    d.set(key, clamped.empty() ? Object::null() : floats_to_array(clamped));
  });
}

Result<std::vector<float>> AnnotPage::color_entry(AnnotId id, std::string_view key) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  // The kx:: is required: inside the class the plain name finds this member and hides the free
  // function.
  return kx::color_entry(*provider_, dict, key);
}

Status AnnotPage::set_border_width(AnnotId id, float width) {
  // Negative widths become 0 and non-finite ones 1. Four decimals are kept, so 1.5 becomes 15000
  // here and is written as 1.5.
  const double v = std::isfinite(width) ? std::round(std::max(static_cast<double>(width), 0.0) * 10000.0) : 10000.0;
  const Object w = ten_thousandths(v);
  return redraw_edit(id, [&](Dict& d) {
    Dict bs = border_dict(*provider_, d);
    bs.set("W", w);
    // An existing style is kept; solid is filled in only when there is none.
    if (bs.get("S") == nullptr) bs.set("S", Object::new_name("S"));
    d.set("BS", Object::from_dict(std::move(bs)));
    const Object border = provider_->get_resolved(d, "Border");
    // An older /Border array holds the width as its third item. It is changed along with /BS so
    // that the two agree; a shorter or missing array is left alone.
    if (const Array* items = border.as_array(); items && items->size() >= 3) {
      Array copy = *items;
      copy[2] = w;
      d.set("Border", Object::from_array(std::move(copy)));
    }
  });
}

Result<float> AnnotPage::border_width(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  return border_style(*provider_, dict).width;
}

Status AnnotPage::set_border_style(AnnotId id, int32_t style, std::span<const float> dash) {
  return redraw_edit(id, [&](Dict& d) {
    Dict bs = border_dict(*provider_, d);
    // Width 1 matches what border_style assumes for a /BS without /W.
    if (bs.get("W") == nullptr) bs.set("W", Object::from_int(1));
    bs.set("S", Object::new_name(border_style_name(style)));
    if (style == 1) {
      std::vector<float> kept;
      for (float v : dash) {
        // Negative and non-finite lengths are dropped one by one. If none is left the pattern
        // becomes [3], the same default border_style reads.
        if (std::isfinite(v) && v >= 0) kept.push_back(v);
      }
      if (kept.empty()) kept.push_back(3);
      bs.set("D", floats_to_array(kept));
    } else {
      // A pattern left from an earlier dashed style must not outlive the change to another style.
      bs.remove("D");
    }
    d.set("BS", Object::from_dict(std::move(bs)));
  });
}

Status AnnotPage::set_icon_name(AnnotId id, std::string_view name) {
  return plain_edit(id, true, [&](Dict& d) { d.set("Name", Object::new_name(name)); });
}

Result<std::string> AnnotPage::icon_name(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const Object name = provider_->get_resolved(dict, "Name");
  if (const auto bytes = name.as_name()) return utf8_lossy(*bytes);
  return std::string();
}

Status AnnotPage::set_quadding(AnnotId id, int32_t quadding) {
  return plain_edit(id, true, [&](Dict& d) { d.set("Q", Object::from_int(std::clamp(quadding, 0, 2))); });
}

Status AnnotPage::set_file_spec(AnnotId id, Object file_spec) {
  // The callback moves file_spec away, so it can deliver the value only once.
  return plain_edit(id, true, [&](Dict& d) { d.set("FS", std::move(file_spec)); });
}

Result<std::optional<Object>> AnnotPage::file_spec(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  // Returned as stored, not resolved: a reference comes back as a reference.
  const Object* fs = dict.get("FS");
  return fs != nullptr ? std::optional<Object>(*fs) : std::nullopt;
}

std::vector<AnnotId> AnnotPage::widget_ids() const {
  // One read of each object, its dictionary not copied: forms list pages of
  // thousands of widgets.
  const std::vector<Object>& items = table_->annots();
  std::vector<AnnotId> out;
  std::unordered_set<uint32_t> taken;
  taken.reserve(items.size());
  for (const Object& item : items) {
    const std::optional<ObjRef> ref = item.as_ref();
    // Entries that aren't references have no object number to serve as an id and are skipped. A
    // number listed twice is reported once, at its first place, so the result keeps the page's
    // order.
    if (!ref || !taken.insert(ref->num).second) continue;
    const Result<Object> value = provider_->object(ref->num, ref->gen);
    // dict points into value, so value must stay alive until the subtype has been read.
    const Dict* dict = value.ok() ? value->dict_like() : nullptr;
    if (dict != nullptr && annot_subtype(*provider_, *dict) == AnnotType::Widget) out.push_back(ref->num);
  }
  return out;
}

}  // namespace kx
