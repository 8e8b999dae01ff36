#include "kx/annot/formatted_value.h"

#include <optional>
#include <vector>

#include "kx/annot/field_actions.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/field_scripts.h"
#include "kx/annot/form_script.h"
#include "kx/annot/form_tree.h"

namespace kx {

FormattedValue field_formatted_value(const DocProvider& provider, const Dict& field) {
  std::string value = field_value_text(provider, field);
  // Only the format trigger decides what is shown (reading the keystroke
  // and validate scripts as well cost as much again), and the kind is asked
  // for only when there is a format to apply.
  const std::vector<Dict> dicts = field_action_dicts(provider, field);
  if (dicts.empty()) return FormattedValue{std::move(value), false};
  const std::optional<std::string> script = field_trigger_script(provider, dicts, "F");
  if (!script) return FormattedValue{std::move(value), false};
  const std::optional<FormatAction> format = format_action_of(find_af_calls(tokenize_script(*script)));
  if (!format) return FormattedValue{std::move(value), false};
  const FieldKind kind = field_kind(provider, field);
  if (kind != FieldKind::ComboBox && kind != FieldKind::Text) return FormattedValue{std::move(value), false};
  return format_field_value(*format, value);
}

std::string formatted_value_callback(const DocProvider& provider, const Dict& widget) {
  return field_formatted_value(provider, widget).text;
}

}  // namespace kx
