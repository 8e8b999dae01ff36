// What a widget or field says of itself, read without writing: its value
// as text, its label, the options of a choice field, whether a button is
// on and the name of its on state, and its default appearance. None fails:
// what cannot be read gives the stated fallback.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kx/annot/default_appearance.h"
#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"

namespace kx {

// One option of a choice field.
struct ChoiceOption {
  std::string export_value;
  std::string display_text;

  bool operator==(const ChoiceOption&) const = default;
};

// A place in the items of a resolved /Opt array.
struct ChoiceCursor {
  const DocProvider& provider;
  std::span<const Object> items;
  size_t position = 0;
};

// The next option from the cursor on: a string or name item is both texts,
// an array of two or more items gives its first and second; other items
// and items that do not resolve are passed over. None at the end.
std::optional<ChoiceOption> next_choice_option(ChoiceCursor& cursor);

// The inherited /V as text: a number in plain decimals, a string decoded,
// a name's text, an array's first string or name. Without /V a check box
// or radio button shows its own /AS (or "Off"), anything else "".
std::string field_value_text(const DocProvider& provider, const Dict& field);
// As field_value_text, but every value of an array (a list box's several
// choices), one per line.
std::string field_values_text(const DocProvider& provider, const Dict& field);
// The inherited /TU when it is text that is not empty, else the qualified name.
std::string field_label(const DocProvider& provider, const Dict& field);
// choice_options reads at most this many options and this many bytes of
// their texts: items may all refer to one long string.
inline constexpr size_t kMaxChoiceOptions = 65536;
inline constexpr size_t kMaxChoiceTextBytes = 1u << 20;

// The options of the inherited /Opt, in order, up to the bounds above (the
// option that passes the bytes is the last).
std::vector<ChoiceOption> choice_options(const DocProvider& provider, const Dict& field);
// The widget's own /AS decides when it is a name; else the inherited /V
// against the widget's on-state name (or against "Off" without one).
bool is_checked(const DocProvider& provider, const Dict& widget);
// The first key other than "Off" of the widget's /AP /N, else of /AP /D.
std::optional<std::string> on_state_name(const DocProvider& provider, const Dict& widget);
// The inherited /DA parsed; without one the form's /DA, without a form Helv
// at automatic size in black.
DefaultAppearance field_default_appearance(const DocProvider& provider, const Dict& field);

}  // namespace kx
