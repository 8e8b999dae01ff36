/*
 * Reads a document's form and takes fields out of it. walk_fields is the one traversal: it starts
 * from the dictionary acroform_dict finds, goes down through /Kids and hands each field to a
 * callback; counting, listing and lookup by name are small callbacks on top of it. Removal goes
 * the other way, from a node up its /Parent links, and writes the changed dictionaries back
 * through the provider.
 */
#include "kx/annot/form_tree.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

#include "kx/annot/annot_type.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/page_annots.h"

namespace kx {

namespace {

int32_t saturate_32(int64_t x) {
  // Clamped rather than cast: 4294967296 becomes 2147483647, where keeping the low 32 bits would
  // give 0.
  return int32_t(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The items of the array with every reference equal to `node` taken out;
// whether any was.
bool drop_references(std::vector<Object>& items, ObjRef node) {
  const auto same = [&](const Object& item) {
    const std::optional<ObjRef> ref = item.as_ref();
    return ref && ref->num == node.num && ref->gen == node.gen;
  };
  const auto end = std::remove_if(items.begin(), items.end(), same);
  const bool dropped = end != items.end();
  items.erase(end, items.end());
  return dropped;
}

// The field kids of a node: items of /Kids resolving to a dictionary (or
// stream) with /T, as stored, in order.
std::vector<Object> field_kids(const DocProvider& provider, const Dict& node) {
  std::vector<Object> kids;
  for (Object& item : dict_array(provider, node, "Kids")) {
    Result<Object> kid = provider.resolve(item);
    if (!kid.ok()) continue;
    const Dict* dict = kid->dict_like();
    // Kids without /T, such as bare widgets, are left out, so a field whose kids are all widgets
    // counts as terminal in walk_fields. The item is kept unresolved because the walk needs its
    // reference to recognise repeats.
    if (dict != nullptr && dict->get("T") != nullptr) kids.push_back(std::move(item));
  }
  return kids;
}

}  // namespace

std::optional<AcroForm> acroform_dict(const DocProvider& provider) {
  Result<Dict> catalog = provider.catalog();
  if (!catalog.ok()) return std::nullopt;
  const Object* stored = catalog->get("AcroForm");
  if (stored == nullptr) return std::nullopt;
  Result<Object> form = provider.resolve(*stored);
  if (!form.ok()) return std::nullopt;
  const Dict* dict = form->dict_like();
  if (dict == nullptr) return std::nullopt;
  // The reference is empty when /AcroForm sits directly in the catalog. Whoever changes the
  // dictionary has to store it again, as remove_form_field does with store_acroform.
  return AcroForm{stored->as_ref(), *dict};
}

void walk_fields(const DocProvider& provider, const std::function<bool(const FieldNode&)>& visit,
                 size_t max_nodes) {
  const std::optional<AcroForm> form = acroform_dict(provider);
  if (!form) return;
  struct Pending {
    Object item;
    uint32_t depth;
  };
  std::vector<Pending> stack;
  {
    const std::vector<Object> top = dict_array(provider, form->dict, "Fields");
    // Pushed in reverse so that the first field is popped first. With the kids pushed the same way
    // below, a parent is visited before its kids and siblings keep their stored order.
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, 0});
  }
  IdSet numbers;
  std::unordered_set<const void*> payloads;
  // Direct dictionaries stay alive so that their payload, their identity,
  // is not reused by another.
  std::vector<Object> held;
  size_t nodes = 0;
  bool repeated = false;
  bool bounded = false;
  while (!stack.empty()) {
    Pending top = std::move(stack.back());
    stack.pop_back();
    if (top.depth > kMaxFieldDepth) continue;
    const std::optional<ObjRef> ref = top.item.as_ref();
    if (ref) {
      // A /Kids entry that points back at an ancestor would be followed again and again without
      // this: its object number is already in the set, so the item is dropped.
      if (numbers.contains(ref->num)) continue;
      numbers.insert(ref->num);
    }
    Result<Object> resolved = provider.resolve(top.item);
    if (!resolved.ok() || !resolved->is_dict()) continue;
    if (!ref) {
      if (!payloads.insert(resolved->payload_id()).second) {
        repeated = true;
        continue;
      }
      held.push_back(*resolved);
    }
    // Tested before the visit, so a form with exactly max_nodes fields is read whole without a
    // warning. With a limit of 2, a third field sets `bounded` and ends the walk.
    if (nodes == max_nodes) {
      bounded = true;
      break;
    }
    ++nodes;
    const Dict& dict = *resolved->as_dict();
    std::vector<Object> kids = field_kids(provider, dict);
    if (!visit(FieldNode{dict, ref, kids.empty()})) break;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({std::move(*it), top.depth + 1});
  }
  if (bounded) {
    provider.warn("form fields read in part: more than " + std::to_string(max_nodes) + " fields");
  } else if (repeated) {
    provider.warn("form fields read in part: a field reached more than once");
  }
}

size_t field_count(const DocProvider& provider) {
  size_t count = 0;
  walk_fields(provider, [&](const FieldNode& node) {
    count += node.terminal;
    return true;
  });
  return count;
}

std::vector<std::string> field_names(const DocProvider& provider) {
  std::vector<std::string> names;
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.terminal) names.push_back(qualified_field_name(provider, node.dict));
    return true;
  });
  return names;
}

std::optional<ObjRef> find_field_by_name(const DocProvider& provider, std::string_view name) {
  std::optional<ObjRef> found;
  walk_fields(provider, [&](const FieldNode& node) {
    // Fields stored directly have no reference to return and are passed over. Of two fields with
    // the same name the first in walk order wins, since returning !found ends the walk.
    if (node.terminal && node.ref && qualified_field_name(provider, node.dict) == name) found = node.ref;
    return !found;
  });
  return found;
}

FieldKind field_kind(const DocProvider& provider, const Dict& field) {
  const Object type = inherited_entry(provider, field, "FT");
  const std::optional<std::string_view> name = type.as_name();
  if (!name) return FieldKind::Unknown;
  const int32_t flags = field_flags(provider, field);
  if (*name == "Btn") {
    if (flags & kFieldPushButton) return FieldKind::Button;
    return (flags & kFieldRadio) ? FieldKind::RadioGroup : FieldKind::CheckBox;
  }
  if (*name == "Ch") return (flags & kFieldCombo) ? FieldKind::ComboBox : FieldKind::ListBox;
  if (*name == "Tx") return FieldKind::Text;
  if (*name == "Sig") return FieldKind::Signature;
  return FieldKind::Unknown;
}

int32_t field_flags(const DocProvider& provider, const Dict& field) {
  const std::optional<int64_t> flags = inherited_entry(provider, field, "Ff").to_integer();
  return flags ? saturate_32(*flags) : 0;
}

ObjRef field_of_widget(const DocProvider& provider, ObjRef widget) {
  const std::optional<Dict> dict = provider.object_dict(widget.num, widget.gen);
  // A widget with its own /T is a field in itself. Getting the widget's own reference back is how
  // duplicate_widget recognises a merged field.
  if (!dict || dict->get("T") != nullptr) return widget;
  const Object* parent = dict->get("Parent");
  const std::optional<ObjRef> ref = parent != nullptr ? parent->as_ref() : std::nullopt;
  return ref.value_or(widget);
}

Status remove_form_field(const DocProvider& provider, ObjRef node) {
  std::optional<AcroForm> form = acroform_dict(provider);
  if (!form) return ok_status();
  // Climbs for as long as a removal leaves the parent without kids. If C is the only kid of B and
  // B the only kid of A, C leaves B, B leaves A, and A leaves /Fields. The step limit ends a loop
  // of /Parent links.
  for (int step = 0; step < 64; ++step) {
    const Dict dict = provider.object_dict(node.num, node.gen).value_or(Dict());
    const Object* link = dict.get("Parent");
    const std::optional<ObjRef> parent_ref = link != nullptr ? link->as_ref() : std::nullopt;
    if (!parent_ref) {
      std::vector<Object> fields = dict_array(provider, form->dict, "Fields");
      drop_references(fields, node);
      form->dict.set("Fields", Object::from_array(std::move(fields)));
      if (form->dict.get("CO") != nullptr) {
        std::vector<Object> order = dict_array(provider, form->dict, "CO");
        drop_references(order, node);
        form->dict.set("CO", Object::from_array(std::move(order)));
      }
      return store_acroform(provider, form->ref, std::move(form->dict));
    }
    std::optional<Dict> parent = provider.object_dict(parent_ref->num, parent_ref->gen);
    if (!parent) return ok_status();
    std::vector<Object> kids = dict_array(provider, *parent, "Kids");
    drop_references(kids, node);
    // Read before the move on the next line, after which `kids` no longer tells whether the parent
    // was emptied.
    const bool emptied = kids.empty();
    parent->set("Kids", Object::from_array(std::move(kids)));
    KX_TRY(provider.set_dict(parent_ref->num, parent_ref->gen, std::move(*parent)));
    if (!emptied) return ok_status();
    node = *parent_ref;
  }
  return ok_status();
}

}  // namespace kx
