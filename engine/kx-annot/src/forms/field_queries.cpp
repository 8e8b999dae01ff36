/*
 * Answers questions about a form field or widget as UTF-8 text or flags: its value, label,
 * options, checked state and default text appearance. Entries a field may take from its ancestors
 * are read through inherited_entry, while the appearance entries /AS and /AP are read from the
 * given dictionary itself. Strings and names become text in text_of, so callers compare and show
 * converted text, not raw bytes. Nothing here changes the document, and entries that are missing
 * or of the wrong type lead to a fallback, not an error.
 */
#include "kx/annot/field_queries.h"

#include <string_view>

#include "kx/annot/annot_type.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/core/text_string.h"
#include "kx/writer/object_writer.h"

namespace kx {

namespace {

// A string decoded or a name's text; none for anything else.
std::optional<std::string> text_of(const Object& value) {
  if (const std::optional<std::string_view> s = value.as_string()) return decode_text_string(*s);
  if (const std::optional<std::string_view> name = value.as_name()) return utf8_lossy(*name);
  return std::nullopt;
}

// An option item's text: a string or a name resolved, else empty; none when
// the item does not resolve.
std::optional<std::string> option_text(const DocProvider& provider, const Object& item) {
  Result<Object> value = provider.resolve(item);
  if (!value.ok()) return std::nullopt;
  // An element that resolves to, say, a number becomes empty text and its pair is kept; only a
  // failed resolve gives none and makes the caller drop the pair.
  return text_of(*value).value_or(std::string());
}

}  // namespace

// Returns the next usable option and leaves the cursor behind it, so repeated calls walk the list;
// none means the end. The position moves before the item is examined, so a bad item is skipped and
// never retried. The items "A", 7, ["x", "X"] give A shown as A, then x shown as X.
std::optional<ChoiceOption> next_choice_option(ChoiceCursor& cursor) {
  while (cursor.position < cursor.items.size()) {
    Result<Object> item = cursor.provider.resolve(cursor.items[cursor.position++]);
    if (!item.ok()) continue;
    if (std::optional<std::string> text = text_of(*item)) return ChoiceOption{*text, *text};
    const Array* pair = item->as_array();
    if (pair == nullptr || pair->size() < 2) continue;
    std::optional<std::string> exported = option_text(cursor.provider, (*pair)[0]);
    std::optional<std::string> shown = option_text(cursor.provider, (*pair)[1]);
    if (exported && shown) return ChoiceOption{std::move(*exported), std::move(*shown)};
  }
  return std::nullopt;
}

std::string field_value_text(const DocProvider& provider, const Dict& field) {
  const Object value = inherited_entry(provider, field, "V");
  // Without a value, a check box or radio group reports its appearance state, "Off" if it has
  // none; other kinds report empty text.
  if (value.is_null()) {
    const FieldKind kind = field_kind(provider, field);
    if (kind != FieldKind::CheckBox && kind != FieldKind::RadioGroup) return {};
    const Object state = provider.get_resolved(field, "AS");
    const std::optional<std::string_view> name = state.as_name();
    return name ? utf8_lossy(*name) : std::string("Off");
  }
  // Numbers are handled before text_of, which knows only strings and names and would give none for
  // them.
  if (const std::optional<int64_t> i = value.as_int()) return std::to_string(*i);
  if (const std::optional<double> r = value.as_real()) {
    std::string text;
    write_real(text, *r);
    // Shown as a number: the point the writer keeps on huge whole values is syntax.
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
  }
  if (std::optional<std::string> text = text_of(value)) return std::move(*text);
  // Of several selected items only the first is reported; field_values_text gives them all.
  if (const Array* items = value.as_array(); items != nullptr && !items->empty()) {
    return text_of(provider.resolve(items->front()).value_or(Object::null())).value_or(std::string());
  }
  return {};
}

// Joins the selected items with line feeds and leaves out those that do not resolve to a string or
// a name. Anything but an array of two or more is left to field_value_text, which also covers
// numbers and missing values.
std::string field_values_text(const DocProvider& provider, const Dict& field) {
  const Array* items = inherited_entry(provider, field, "V").as_array();
  if (items == nullptr || items->size() < 2) return field_value_text(provider, field);
  std::string lines;
  for (const Object& item : *items) {
    const std::optional<std::string> text = text_of(provider.resolve(item).value_or(Object::null()));
    if (!text) continue;
    if (!lines.empty()) lines += '\n';
    lines += *text;
  }
  return lines;
}

std::string field_label(const DocProvider& provider, const Dict& field) {
  std::optional<std::string> label = text_of(inherited_entry(provider, field, "TU"));
  // An empty /TU counts as absent, so the qualified name stands in for it.
  if (label && !label->empty()) return std::move(*label);
  return qualified_field_name(provider, field);
}

std::vector<ChoiceOption> choice_options(const DocProvider& provider, const Dict& field) {
  const Object options = inherited_entry(provider, field, "Opt");
  const Array* items = options.as_array();
  if (items == nullptr) return {};
  std::vector<ChoiceOption> found;
  size_t bytes = 0;
  ChoiceCursor cursor{provider, *items};
  // Both limits are tested before an option is read, so the one that crosses the byte limit is
  // still kept and the total can exceed it by that option's text. Skipped items count toward
  // neither limit.
  while (found.size() < kMaxChoiceOptions && bytes <= kMaxChoiceTextBytes) {
    std::optional<ChoiceOption> option = next_choice_option(cursor);
    if (!option) break;
    bytes += option->export_value.size() + option->display_text.size();
    found.push_back(std::move(*option));
  }
  return found;
}

// The widget's own /AS decides when it is a name. Otherwise the value, possibly inherited from the
// group, is compared with this widget's on state: with /V Choice2, a button whose on state is
// Choice1 is not checked.
bool is_checked(const DocProvider& provider, const Dict& widget) {
  const Object state = provider.get_resolved(widget, "AS");
  if (const std::optional<std::string_view> name = state.as_name()) return *name != "Off";
  const Object value = inherited_entry(provider, widget, "V");
  const std::optional<std::string_view> chosen = value.as_name();
  if (!chosen) return false;
  // on_state_name returns converted text, so the value must pass through utf8_lossy too, or names
  // with bytes that are not valid UTF-8 would not match themselves.
  if (const std::optional<std::string> on = on_state_name(provider, widget)) return utf8_lossy(*chosen) == *on;
  return *chosen != "Off";
}

// Takes the first state other than Off. The down appearances in /D are searched when /N is no
// dictionary or lists nothing but Off.
std::optional<std::string> on_state_name(const DocProvider& provider, const Dict& widget) {
  const std::optional<Dict> appearances = provider.get_dict(widget, "AP");
  if (!appearances) return std::nullopt;
  for (const std::string_view key : {"N", "D"}) {
    const Object states = provider.get_resolved(*appearances, key);
    const Dict* names = states.as_dict();
    if (names == nullptr) continue;
    for (const DictEntry& entry : *names) {
      if (entry.key.view() != "Off") return utf8_lossy(entry.key.view());
    }
  }
  return std::nullopt;
}

DefaultAppearance field_default_appearance(const DocProvider& provider, const Dict& field) {
  const Object own = inherited_entry(provider, field, "DA");
  // A /DA that is present but not text is parsed as empty text; the form's /DA is consulted only
  // when the field has none.
  if (!own.is_null()) return parse_default_appearance(text_of(own).value_or(std::string()));
  const std::optional<AcroForm> form = acroform_dict(provider);
  if (!form) return default_appearance_default();
  return parse_default_appearance(text_of(provider.get_resolved(form->dict, "DA")).value_or(std::string()));
}

}  // namespace kx
