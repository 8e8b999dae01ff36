// Optional content in the interpreter: /OC entries of marked content,
// XObjects and annotations tested against the layers of the render caches,
// the hidden depth that BDC /OC raises, and the image reports of a sink.
#include <vector>

#include "kx/core/document.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

constexpr uint32_t kMaxExpressionDepth = 32;
// Depth alone does not bound the work: an array that refers to itself twice would branch again at
// every level. The budget counts all nodes of one expression together.
constexpr uint32_t kExpressionBudget = 4096;

// The OCMD's groups: the reference items of /OCGs when it resolves to an
// array, else /OCGs itself when stored as a single reference.
std::vector<ObjRef> membership_groups(const Document& doc, const Dict& ocmd) {
  std::vector<ObjRef> groups;
  Result<Object> ocgs = doc.get_resolved(ocmd, "OCGs");
  if (ocgs && ocgs->is_array()) {
    for (const Object& item : *ocgs->as_array()) {
      // Items that are not references are left out and so count neither as on nor as off.
      if (const std::optional<ObjRef> ref = item.as_ref()) groups.push_back(*ref);
    }
  } else if (const Object* stored = ocmd.get("OCGs"); stored && stored->is_ref()) {
    groups.push_back(*stored->as_ref());
  }
  return groups;
}

}  // namespace

// Takes the entry unresolved, since layers are known as off by their reference. Whatever can't be
// resolved or is no dictionary counts as visible, so damaged optional content is drawn rather than
// lost.
bool RenderInterpreter::oc_visible(const Object& entry) const {
  Result<Object> resolved = doc_->resolve(entry);
  if (!resolved) return true;
  const Dict* dict = resolved->dict_like();
  if (!dict) return true;
  const OffSet& off = caches_->off_set();
  if (dict->get_type() != std::optional<std::string_view>("OCMD")) {
    // A group: only a referenced one can be off.
    const std::optional<ObjRef> ref = entry.as_ref();
    return !(ref && off.contains(*ref));
  }
  if (const Object* expression = dict->get("VE")) {
    Result<Object> value = doc_->resolve(*expression);
    if (value && !value->is_null()) {
      uint32_t budget = kExpressionBudget;
      // The stored object is passed, not the resolved value: an expression that is just a
      // reference to one group can only be looked up by that reference. An undecidable result
      // falls through to the groups and policy below.
      const OcVisibility v = eval_visibility_expression(*expression, 0, budget);
      if (v != OcVisibility::Undecidable) return v == OcVisibility::Visible;
    }
  }
  const std::vector<ObjRef> groups = membership_groups(*doc_, *dict);
  // Without this return an empty list would be hidden under the default policy, as its on_count is
  // 0.
  if (groups.empty()) return true;
  size_t off_count = 0;
  for (const ObjRef ref : groups) off_count += off.contains(ref) ? 1 : 0;
  // With three groups of which one is off, off_count is 1 and on_count 2: AllOn and AllOff hide
  // the content, AnyOff and the default show it.
  const size_t on_count = groups.size() - off_count;
  Result<Object> policy = doc_->get_resolved(*dict, "P");
  const std::string_view p = policy ? policy->as_name().value_or("") : "";
  if (p == "AllOn") return off_count == 0;
  if (p == "AnyOff") return off_count > 0;
  if (p == "AllOff") return on_count == 0;
  return on_count > 0;  // AnyOn, and any other or no policy
}

// An expression is an array headed by an operator name, or a reference. A reference to a
// dictionary is a leaf, tested against the off set; one to anything else is followed a level
// deeper, so chains of references also end at the depth limit.
OcVisibility RenderInterpreter::eval_visibility_expression(const Object& expression, uint32_t depth,
                                                           uint32_t& budget) const {
  if (depth > kMaxExpressionDepth || budget == 0) return OcVisibility::Undecidable;
  --budget;
  if (const Array* items = expression.as_array(); items && !items->empty() && (*items)[0].is_name()) {
    // Every operand is evaluated (and charged), also after the answer is known.
    size_t visible = 0;
    size_t hidden = 0;
    bool undecidable = false;
    for (size_t i = 1; i < items->size(); ++i) {
      switch (eval_visibility_expression((*items)[i], depth + 1, budget)) {
        case OcVisibility::Visible: ++visible; break;
        case OcVisibility::Hidden: ++hidden; break;
        case OcVisibility::Undecidable: undecidable = true; break;
      }
    }
    // One undecidable operand spoils the whole expression, even an Or that already has a visible
    // one, and the caller then goes by the groups instead.
    if (undecidable) return OcVisibility::Undecidable;
    const size_t operands = items->size() - 1;
    const Object& op = (*items)[0];
    if (op.is_name("Or") && operands >= 1) return visible > 0 ? OcVisibility::Visible : OcVisibility::Hidden;
    // Without the operand count an And with no operands would be visible, since nothing in it is
    // hidden.
    if (op.is_name("And") && operands >= 1) return hidden == 0 ? OcVisibility::Visible : OcVisibility::Hidden;
    if (op.is_name("Not") && operands == 1) return visible == 1 ? OcVisibility::Hidden : OcVisibility::Visible;
    return OcVisibility::Undecidable;
  }
  if (const std::optional<ObjRef> ref = expression.as_ref()) {
    Result<Object> resolved = doc_->resolve(expression);
    if (!resolved) return OcVisibility::Undecidable;
    if (resolved->dict_like()) {
      return caches_->off_set().contains(*ref) ? OcVisibility::Hidden : OcVisibility::Visible;
    }
    return eval_visibility_expression(*resolved, depth + 1, budget);
  }
  return OcVisibility::Undecidable;
}

bool RenderInterpreter::hides_content(std::span<const Object> operands) const {
  if (operands.size() < 2 || !operands[0].is_name("OC")) return false;
  if (const std::optional<std::string_view> name = operands[1].as_name()) {
    const std::optional<Object> properties = lookup_resource("Properties", *name);
    // A name missing from Properties hides nothing.
    return properties && !oc_visible(*properties);
  }
  return !oc_visible(operands[1]);
}

void RenderInterpreter::marked_content_operator(std::string_view op, std::span<const Object> operands) {
  if (op == "EMC") {
    if (marked_content_.empty()) return;
    if (marked_content_.back() == 1 && hidden_depth_ > 0) --hidden_depth_;
    marked_content_.pop_back();
    return;
  }
  const bool hides = op == "BDC" && hides_content(operands);
  if (hides) ++hidden_depth_;
  // Sequences that hide nothing are pushed too, so that each EMC meets its own opening. For a
  // hiding BDC with a BMC inside, the stack is 1, 0: the first EMC pops the 0 and leaves the depth
  // at 1, the second brings it back to 0.
  marked_content_.push_back(hides ? 1 : 0);
}

void RenderInterpreter::report_image(std::optional<ObjRef> ref) {
  if (!sink_ || hidden_depth_ != 0) return;
  ImageReport report;
  report.ref = ref;
  report.ctm = state_.ctm;
  // The matrix of the state starts as the device matrix, so the box is in device space, not in the
  // page's units.
  report.box = state_.ctm.transform_rect(Rect{0, 0, 1, 1});
  sink_->on_image(report);
}

}  // namespace kx
