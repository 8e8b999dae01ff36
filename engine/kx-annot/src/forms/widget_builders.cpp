#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/default_appearance.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_text.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/formatted_value.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/widget_appearance.h"
#include "kx/core/text_string.h"

namespace kx {

namespace {

constexpr int32_t kFieldPassword = 0x2000;
constexpr int32_t kFieldComb = 0x1000000;
// Cells narrower than this get no dividers: a huge /MaxLen would otherwise
// write billions of strokes at every refresh and render.
constexpr float kMinCombCell = 1;
// The fill of a selected list row.
constexpr float kSelectedRow[] = {0.6f, 0.75f, 0.85f};

// A string decoded or a name's text; empty for anything else.
std::string text_of(const Object& value) {
  if (const std::optional<std::string_view> s = value.as_string()) return decode_text_string(*s);
  if (const std::optional<std::string_view> name = value.as_name()) return utf8_lossy(*name);
  return {};
}

std::string caption_of(const DocProvider& provider, const Dict& widget) {
  const Dict mk = provider.get_dict(widget, "MK").value_or(Dict());
  return text_of(provider.get_resolved(mk, "CA"));
}

bool usable(const Rect& r) { return r.y0 < r.y1 && r.x0 < r.x1; }

// A copy of the widget whose default appearance or quadding is replaced.
Dict with_entry(const Dict& widget, std::string_view key, Object value) {
  Dict copy = widget;
  copy.set(key, std::move(value));
  return copy;
}

Dict with_appearance(const Dict& widget, const DefaultAppearance& da) {
  return with_entry(widget, "DA", encode_text_string(format_default_appearance(da)));
}

// A list draws at most this many rows and this many bytes of their texts:
// a tall box, a tiny font or rows that all refer to one long string would
// otherwise write rows without end, each with a font made for all of them.
constexpr size_t kMaxListRows = 256;
constexpr size_t kMaxListTextBytes = 16u << 10;

// The longest start of the text, whole characters only, of at most `bytes`.
std::string capped(std::string text, size_t bytes = kMaxAppearanceTextBytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// The rows of a list box from its first shown option down, the selected
// ones highlighted; false when a row's text gets no font.
bool list_rows(const DocProvider& provider, const Dict& widget, ContentWriter& w, Dict& resources, const Rect& r) {
  std::unordered_set<std::string> selected;
  const Object value = inherited_entry(provider, widget, "V");
  if (const Array* items = value.as_array()) {
    size_t bytes = 0;
    for (size_t i = 0; i < items->size() && i < kMaxChoiceOptions && bytes <= kMaxChoiceTextBytes; ++i) {
      std::string text = text_of(provider.resolve((*items)[i]).value_or(Object::null()));
      bytes += text.size();
      selected.insert(std::move(text));
    }
  } else if (!value.is_null()) {
    selected.insert(text_of(value));
  }
  std::unordered_set<size_t> indices;
  if (const Array* items = inherited_entry(provider, widget, "I").as_array()) {
    for (const Object& item : *items) {
      const std::optional<double> x = provider.resolve(item).value_or(Object::null()).as_number();
      if (x && std::isfinite(*x) && *x >= 0) indices.insert(size_t(std::min(*x, 1e15)));
    }
  }
  DefaultAppearance da = field_default_appearance(provider, widget);
  if (!(da.size > 0)) da.size = 12;
  const float line = da.size * 1.15f;
  const Dict row_field = with_entry(with_appearance(widget, da), "Q", Object::from_int(0));
  const std::vector<ChoiceOption> options = choice_options(provider, widget);
  const std::optional<int64_t> top_index = provider.get_resolved(widget, "TI").to_integer();
  const size_t first = size_t(std::max<int64_t>(top_index.value_or(0), 0));
  // The rows shown, then one font resource made for all of their texts.
  std::vector<std::string> texts;
  size_t text_bytes = 0;
  std::string all_rows;
  for (float top = r.y1; first + texts.size() < options.size() && texts.size() < kMaxListRows; top -= line) {
    if (top - line < r.y0 - line || text_bytes >= kMaxListTextBytes) break;
    texts.push_back(capped(options[first + texts.size()].display_text, kMaxListTextBytes - text_bytes));
    text_bytes += texts.back().size();
    all_rows += texts.back() + "\n";
  }
  float top = r.y1;
  for (size_t row = 0; row < texts.size(); ++row, top -= line) {
    const float bottom = top - line;
    const ChoiceOption& option = options[first + row];
    const bool chosen = indices.contains(first + row) || selected.contains(option.export_value) ||
                        selected.contains(option.display_text);
    if (chosen) {
      w.fill_color(kSelectedRow);
      w.rect(Rect{r.x0, bottom, r.x1, top});
      w.raw_line("f");
    }
    if (!texts[row].empty() &&
        !draw_field_text(provider, row_field, w, resources, texts[row], Rect{r.x0 + 2, bottom, r.x1 - 2, top}, false,
                         false, 0, all_rows)) {
      return false;
    }
  }
  return true;
}

// A text field's value as shown, in a comb or on one or more lines.
bool text_value(const DocProvider& provider, const Dict& widget, const WidgetCharacteristics& c, int32_t flags,
                ContentWriter& w, Dict& resources, const Rect& r, const Rect& t) {
  std::string text;
  Dict field = widget;
  if (flags & kFieldPassword) {
    text.assign(utf8_scalars(field_value_text(provider, widget)).size(), '*');
  } else {
    const FormattedValue shown = field_formatted_value(provider, widget);
    text = shown.text;
    if (shown.red) {
      DefaultAppearance da = field_default_appearance(provider, widget);
      da.color = {1, 0, 0};
      field = with_appearance(widget, da);
    }
  }
  // What a FreeText lays out at most: a long value would make an appearance
  // many times its size at every refresh.
  text = capped(std::move(text));
  const std::optional<int64_t> max_length = inherited_entry(provider, widget, "MaxLen").to_integer();
  const int32_t n = int32_t(std::clamp<int64_t>(max_length.value_or(0), 0, std::numeric_limits<int32_t>::max()));
  if ((flags & (kFieldComb | kFieldMultiline | kFieldPassword)) == kFieldComb && n > 0) {
    const float cell = std::max(r.x1 - r.x0, 0.0f) / float(n);
    if (n > 1 && c.border_width > 0 && cell >= kMinCombCell) {
      w.stroke_color(c.border);
      w.operand(c.border_width);
      w.raw_line("w");
      for (int32_t k = 1; k < n; ++k) {
        const float x = r.x0 + float(k) * cell;
        w.move_to(x, c.bbox.y0);
        w.line_to(x, c.bbox.y1);
        w.raw_line("S");
      }
    }
    return !usable(r) || text.empty() || draw_field_text(provider, field, w, resources, text, r, false, true, n);
  }
  if (!usable(t) || text.empty()) return true;
  return draw_field_text(provider, field, w, resources, text, t, (flags & kFieldMultiline) != 0, false, 0);
}

}  // namespace

std::optional<WidgetAppearance> build_button_state_appearance(const DocProvider& provider, const Dict& widget,
                                                              bool on) {
  const std::optional<WidgetCharacteristics> c = widget_characteristics(provider, widget);
  if (!c) return std::nullopt;
  const bool radio = field_kind(provider, widget) == FieldKind::RadioGroup;
  ContentWriter w;
  w.raw_line("q");
  const Rect content = draw_widget_frame(w, *c, radio);
  if (on) {
    const std::u32string caption = utf8_scalars(caption_of(provider, widget));
    const char32_t symbol = !caption.empty() ? caption.front() : radio ? U'l' : U'4';
    const Rect box = usable(content) ? content : c->bbox;
    w.check_symbol(symbol, box, field_default_appearance(provider, widget).color);
  }
  w.raw_line("Q");
  return WidgetAppearance{w.take(), Dict(), c->bbox, c->matrix};
}

std::optional<WidgetAppearance> build_widget_appearance(const DocProvider& provider, const Dict& widget) {
  const FieldKind kind = field_kind(provider, widget);
  std::optional<WidgetCharacteristics> c = widget_characteristics(provider, widget);
  if (!c) return std::nullopt;
  // A push button with a caption is drawn on gray when it names no
  // background; one without (an icon's place, or a click area laid over
  // the page) stays clear rather than hiding what is under it.
  if (kind == FieldKind::Button && c->background.empty() && !caption_of(provider, widget).empty()) {
    c->background = {0.75f};
  }
  const int32_t flags = field_flags(provider, widget);
  const bool marked = kind == FieldKind::ComboBox || kind == FieldKind::ListBox || kind == FieldKind::Text;
  ContentWriter w;
  if (marked) {
    w.name("Tx");
    w.raw_line("BMC");
  }
  w.raw_line("q");
  const Rect r = draw_widget_frame(w, *c, false);
  const Rect t{r.x0 + 2, r.y0, r.x1 - 2, r.y1};
  Dict resources;
  bool drawn = true;
  switch (kind) {
    case FieldKind::Button: {
      const std::string caption = capped(caption_of(provider, widget));
      if (usable(t) && !caption.empty()) {
        drawn = draw_field_text(provider, with_entry(widget, "Q", Object::from_int(1)), w, resources, caption, t,
                                false, false, 0);
      }
      break;
    }
    case FieldKind::ComboBox: {
      std::string shown = field_value_text(provider, widget);
      for (const ChoiceOption& option : choice_options(provider, widget)) {
        if (option.export_value == shown) {
          shown = option.display_text;
          break;
        }
      }
      shown = capped(std::move(shown));
      if (usable(t) && !shown.empty()) drawn = draw_field_text(provider, widget, w, resources, shown, t, false, false, 0);
      break;
    }
    case FieldKind::ListBox: drawn = list_rows(provider, widget, w, resources, r); break;
    case FieldKind::Text: drawn = text_value(provider, widget, *c, flags, w, resources, r, t); break;
    default: break;
  }
  if (!drawn) return std::nullopt;
  w.raw_line("Q");
  if (marked) w.raw_line("EMC");
  return WidgetAppearance{w.take(), std::move(resources), c->bbox, c->matrix};
}

std::optional<WidgetAppearance> widget_appearance(const DocProvider& provider, const Dict& widget) {
  const FieldKind kind = field_kind(provider, widget);
  if (kind == FieldKind::Unknown) return std::nullopt;
  if (kind == FieldKind::CheckBox || kind == FieldKind::RadioGroup) {
    return build_button_state_appearance(provider, widget, is_checked(provider, widget));
  }
  return build_widget_appearance(provider, widget);
}

}  // namespace kx
