/*
 * Decides whether optional content is shown. compute_hidden_ocgs reduces the document's default
 * configuration to a set of hidden groups, and is_visible judges a group or membership dictionary
 * against it. Group membership is tested by reference, so a group given directly cannot be found
 * hidden. Malformed or unresolvable input mostly counts as visible, so that content is not lost to
 * a damaged dictionary.
 */
#include "kx/text/optional_content.h"

#include "kx/core/document.h"

namespace kx::text {

std::vector<ObjRef> read_reference_array(const Document& doc, const Dict& dict, std::string_view key) {
  std::vector<ObjRef> out;
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value || !value->is_array()) return out;
  for (const Object& item : *value->as_array()) {
    // Items that are not references are skipped; a missing or wrong value gives an empty list.
    if (const auto r = item.as_ref()) out.push_back(*r);
  }
  return out;
}

HiddenOcgSet compute_hidden_ocgs(const Document& doc) {
  std::unordered_set<ObjRef, ObjRefHash> hidden;
  Result<Dict> catalog = doc.catalog();
  if (!catalog) return {};
  std::optional<Dict> properties = doc.get_dict(*catalog, "OCProperties");
  if (!properties) return {};
  std::optional<Dict> config = doc.get_dict(*properties, "D");
  if (!config) return {};
  Result<Object> base_state = doc.get_resolved(*config, "BaseState");
  // With a base state of OFF each listed group starts hidden unless ON names it.
  if (base_state && base_state->is_name("OFF")) {
    std::unordered_set<ObjRef, ObjRefHash> on;
    for (const ObjRef& r : read_reference_array(doc, *config, "ON")) on.insert(r);
    for (const ObjRef& r : read_reference_array(doc, *properties, "OCGs")) {
      if (!on.count(r)) hidden.insert(r);
    }
  }
  // Applied last, so a group in both ON and OFF ends up hidden.
  for (const ObjRef& r : read_reference_array(doc, *config, "OFF")) hidden.insert(r);
  return HiddenOcgSet(std::move(hidden));
}

bool HiddenOcgSet::is_visible(const Document& doc, const Object& value, VisibilityMemo* memo) const {
  const std::optional<ObjRef> ref = value.as_ref();
  // The memo is keyed by reference alone, so it holds only for one document and one hidden set.
  if (ref && memo) {
    const auto it = memo->find(*ref);
    if (it != memo->end()) return it->second;
  }
  const bool visible = judge(doc, value);
  if (ref && memo) memo->emplace(*ref, visible);
  return visible;
}

bool HiddenOcgSet::judge(const Document& doc, const Object& value) const {
  Result<Object> resolved = doc.resolve(value);
  if (!resolved) return true;
  const Dict* dict = resolved->dict_like();
  if (!dict) return true;
  const std::optional<std::string_view> type = dict->get_type();
  if (type != "OCMD") {
    // A group: with nothing hidden every group is on.
    if (const auto r = value.as_ref()) return !contains(*r);
    return true;
  }
  // A membership dictionary is judged even when nothing is hidden: its
  // policy or expression can hide content whose groups are all on.
  if (const Object* ve = dict->get("VE")) {
    Result<Object> expression = doc.resolve(*ve);
    if (expression) {
      const Visibility v = eval_expression(doc, *ve);
      // An undecided expression falls through to the groups and policy below.
      if (v != Visibility::Undecided) return v == Visibility::Visible;
    }
  }
  std::vector<ObjRef> groups;
  Result<Object> ocgs = doc.get_resolved(*dict, "OCGs");
  if (ocgs && ocgs->is_array()) {
    // Reads the key again to collect the references; a single group is taken from the raw value,
    // since resolving it loses the reference.
    groups = read_reference_array(doc, *dict, "OCGs");
  } else if (const Object* raw = dict->get("OCGs"); raw && raw->is_ref()) {
    groups.push_back(*raw->as_ref());
  }
  if (groups.empty()) return true;
  size_t on = 0;
  for (const ObjRef& g : groups) on += contains(g) ? 0 : 1;
  const size_t off = groups.size() - on;
  Result<Object> policy = doc.get_resolved(*dict, "P");
  const std::string_view p = policy ? policy->as_name().value_or("") : "";
  if (p == "AllOn") return off == 0;
  if (p == "AnyOff") return off > 0;
  if (p == "AllOff") return on == 0;
  // Any other or missing policy means one visible group is enough. With one group on and one off,
  // this and AnyOff show the content, while AllOn and AllOff hide it.
  return on > 0;
}

Visibility HiddenOcgSet::eval_expression(const Document& doc, const Object& expression, uint32_t depth) const {
  // One budget is shared by the whole tree, so a wide expression is bounded as well as a deep one.
  uint32_t budget = kNodeBudget;
  return eval_node(doc, expression, depth, budget);
}

Visibility HiddenOcgSet::eval_node(const Document& doc, const Object& expression, uint32_t depth,
                                   uint32_t& budget) const {
  if (depth > kMaxExpressionDepth || budget == 0) return Visibility::Undecided;
  --budget;
  Result<Object> resolved = doc.resolve(expression);
  if (!resolved) return Visibility::Undecided;
  // A reference to anything but an array is a group, the leaf of the expression; a referenced
  // array is a nested expression.
  if (const auto r = expression.as_ref(); r && !resolved->is_array()) {
    return contains(*r) ? Visibility::Hidden : Visibility::Visible;
  }
  const Array* items = resolved->as_array();
  if (!items || items->empty() || !(*items)[0].is_name()) return Visibility::Undecided;
  const std::string_view op = *(*items)[0].as_name();
  std::vector<Visibility> operands;
  for (size_t i = 1; i < items->size(); ++i) {
    const Visibility v = eval_node(doc, (*items)[i], depth + 1, budget);
    // One undecided operand makes the whole expression undecided, even where Or already has a
    // visible one.
    if (v == Visibility::Undecided) return Visibility::Undecided;
    operands.push_back(v);
  }
  if (operands.empty()) return Visibility::Undecided;
  const auto any = [&](Visibility want) {
    for (Visibility v : operands) {
      if (v == want) return true;
    }
    return false;
  };
  if (op == "Or") return any(Visibility::Visible) ? Visibility::Visible : Visibility::Hidden;
  if (op == "And") return any(Visibility::Hidden) ? Visibility::Hidden : Visibility::Visible;
  // Negates the first operand and ignores further ones.
  if (op == "Not") return operands[0] == Visibility::Visible ? Visibility::Hidden : Visibility::Visible;
  return Visibility::Undecided;
}

}  // namespace kx::text
