#include "kx/annot/formatted_value.h"

#include "kx/annot/field_actions.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_tree.h"

namespace kx {

FormattedValue field_formatted_value(const DocProvider& provider, const Dict& field) {
  std::string value = field_value_text(provider, field);
  const FieldKind kind = field_kind(provider, field);
  if (kind == FieldKind::ComboBox || kind == FieldKind::Text) {
    const FieldActions actions = read_field_actions(provider, field);
    if (actions.format) return format_field_value(*actions.format, value);
  }
  return FormattedValue{std::move(value), false};
}

std::string formatted_value_callback(const DocProvider& provider, const Dict& widget) {
  return field_formatted_value(provider, widget).text;
}

}  // namespace kx
