// Switching one layer: /D /ON and /OFF rewritten, the other members of the
// group's radio-button groups turned off, every page drawn again.
#include <optional>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/layers.h"
#include "layer_walks.h"

namespace kx {

namespace {

inline constexpr std::string_view kSwitchLabel = "Switch layer";

// The groups whose state the switch sets: the row's own first, then (when
// it goes on) the other members of every radio-button group holding it.
std::vector<ObjRef> groups_to_change(const DocProvider& provider, const LayerConfig& config, ObjRef chosen,
                                     bool on) {
  std::vector<ObjRef> out{chosen};
  if (!on || !config.radio.contains(chosen)) return out;
  for_each_radio_group(provider, config.config, [&](const Array& members) {
    bool holds = false;
    for (const Object& member : members) holds = holds || member.as_ref() == chosen;
    if (!holds) return;
    for (const Object& member : members) {
      const std::optional<ObjRef> ref = member.as_ref();
      if (ref && *ref != chosen) out.push_back(*ref);
    }
  });
  return out;
}

// The items of the key's array without the references of `drop`; other
// items keep their order.
Array without(const DocProvider& provider, const Dict& config, std::string_view key, const RefSet& drop) {
  Array out;
  const Object value = provider.get_resolved(config, key);
  const Array* items = value.as_array();
  if (items == nullptr) return out;
  for (const Object& item : *items) {
    const std::optional<ObjRef> ref = item.as_ref();
    if (!ref || !drop.contains(*ref)) out.push_back(item);
  }
  return out;
}

// The new /D stored where the old one was found: under its own reference,
// in /OCProperties under its reference, or in the catalog.
Status store_config(const DocProvider& provider, Dict properties, Dict config) {
  KX_TRY_ASSIGN(Dict catalog, provider.catalog());
  const Object* stored_config = properties.get("D");
  if (stored_config != nullptr && stored_config->is_ref()) {
    const ObjRef ref = *stored_config->as_ref();
    if (provider.object_dict(ref.num, ref.gen)) return provider.set_dict(ref.num, ref.gen, std::move(config));
  }
  properties.set("D", Object::from_dict(std::move(config)));
  const Object* stored_properties = catalog.get("OCProperties");
  if (stored_properties != nullptr && stored_properties->is_ref()) {
    const ObjRef ref = *stored_properties->as_ref();
    return provider.set_dict(ref.num, ref.gen, std::move(properties));
  }
  catalog.set("OCProperties", Object::from_dict(std::move(properties)));
  return provider.set_catalog(std::move(catalog));
}

}  // namespace

Status set_layer(const DocProvider& provider, size_t index, bool on) {
  const std::optional<LayerConfig> config = read_layer_config(provider);
  const std::vector<LayerRow> rows = config ? layer_rows(provider, *config, false) : std::vector<LayerRow>();
  if (index >= rows.size()) return Error::invalid_argument("layer " + std::to_string(index) + " out of range");
  const LayerRow& row = rows[index];
  if (row.kind == LayerKind::label) return Error::invalid_argument("layer row is a label");
  if (!config) return Error::not_found("no /OCProperties");

  const bool base_off = provider.get_resolved(config->config, "BaseState").is_name("OFF");
  const std::vector<ObjRef> changes = groups_to_change(provider, *config, row.ref, on);
  RefSet changed;
  for (const ObjRef ref : changes) changed.insert(ref);
  Array new_on = without(provider, config->config, "ON", changed);
  Array new_off = without(provider, config->config, "OFF", changed);
  for (const ObjRef ref : changes) {
    if (!on || ref != row.ref) {
      new_off.push_back(Object::from_ref(ref));
    } else if (base_off) {
      new_on.push_back(Object::from_ref(ref));
    }
  }
  Dict new_config = config->config;
  new_config.set("ON", Object::from_array(std::move(new_on)));
  new_config.set("OFF", Object::from_array(std::move(new_off)));

  ProviderOp op(provider, kSwitchLabel);
  KX_TRY(store_config(provider, config->properties, std::move(new_config)));
  for (uint64_t page = 0, count = provider.page_count(); page < count; ++page) provider.touch_page(page);
  op.commit();
  return ok_status();
}

}  // namespace kx
