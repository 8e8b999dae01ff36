// The default configuration of /OCProperties: the off set as the renderer
// reads it, the locked and the radio-button groups.
#include <optional>

#include "kx/annot/doc_provider.h"
#include "kx/annot/layers.h"
#include "kx/render/optional_content.h"
#include "layer_walks.h"

namespace kx {

namespace {

// A value that fails to resolve reads as null, so one broken reference drops out instead of ending
// the whole read.
Object resolved_or_null(const DocProvider& provider, const Object& value) {
  Result<Object> resolved = provider.resolve(value);
  return resolved ? std::move(resolved).value() : Object::null();
}

}  // namespace

bool for_each_radio_group(const DocProvider& provider, const Dict& config,
                          const std::function<void(const Array&)>& visit) {
  const Object groups = provider.get_resolved(config, "RBGroups");
  const Array* items = groups.as_array();
  if (items == nullptr) return true;
  ArrayIdentities seen;
  // Counts the entries of /RBGroups and the members of their arrays together. With a limit of 10,
  // two groups of 4 members use 1 + 4 + 1 + 4 = 10 and pass; a third entry makes 11 and cuts the
  // pass.
  size_t read = 0;
  for (const Object& item : *items) {
    if (++read > kLayerMaxItems) return false;
    const Object group = resolved_or_null(provider, item);
    const Array* members = group.as_array();
    if (members == nullptr || !seen.first_visit(item, group)) continue;
    // Added before the visit, so a group that breaks the limit is not visited at all, never in
    // part.
    read += members->size();
    if (read > kLayerMaxItems) return false;
    visit(*members);
  }
  return true;
}

// None means that the catalog or /OCProperties could not be read; a missing /D gives an empty
// configuration instead.
std::optional<LayerConfig> read_layer_config(const DocProvider& provider) {
  Result<Dict> catalog = provider.catalog();
  if (!catalog) return std::nullopt;
  std::optional<Dict> properties = provider.get_dict(*catalog, "OCProperties");
  if (!properties) return std::nullopt;
  LayerConfig out;
  out.properties = std::move(*properties);
  out.config = provider.get_dict(out.properties, "D").value_or(Dict());
  // The renderer's own rule over its own document, or the same rule read
  // through this provider.
  if (const Document* doc = provider.engine_document()) {
    out.off = oc_off_set(*doc);
  } else {
    out.off = oc_off_set(out.properties, [&provider](const Object& value) { return resolved_or_null(provider, value); });
  }
  const Object locked = provider.get_resolved(out.config, "Locked");
  if (const Array* items = locked.as_array()) {
    for (const Object& item : *items) {
      if (const std::optional<ObjRef> ref = item.as_ref()) out.locked.insert(*ref);
    }
  }
  // Members gathered before a cut stay in the set; the flag tells layer_rows that it may be
  // incomplete.
  out.radio_in_part = !for_each_radio_group(provider, out.config, [&out](const Array& members) {
    for (const Object& member : members) {
      if (const std::optional<ObjRef> ref = member.as_ref()) out.radio.insert(*ref);
    }
  });
  return out;
}

}  // namespace kx
