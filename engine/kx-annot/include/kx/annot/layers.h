// Layers (optional content): the default configuration of /OCProperties
// read as rows for a layers panel, and one group switched on or off.
// A group's state is the renderer's own reading of the configuration, so a
// row is on exactly when its content is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/optional_content.h"
#include "kx/result.h"

namespace kx {

class DocProvider;

// The walk of /D /Order: arrays nested deeper than this are not walked.
inline constexpr uint32_t kLayerMaxDepth = 32;
// No row is added once this many exist.
inline constexpr size_t kLayerMaxRows = 100'000;
// At most this many items (of /Order and its arrays, or of /OCGs, or of the
// /RBGroups arrays) are read in one walk.
inline constexpr size_t kLayerMaxItems = 1'000'000;

// The default configuration as read.
struct LayerConfig {
  Dict properties;  // the catalog's /OCProperties
  Dict config;      // its /D; empty when missing or not a dictionary
  OffSet off;       // the renderer's off set
  RefSet locked;    // the references of /D /Locked
  RefSet radio;     // every reference member of an array of /D /RBGroups
  // /RBGroups held more than kLayerMaxItems items: `radio` is in part.
  bool radio_in_part = false;
};

enum class LayerKind : uint8_t { label, group };

// One row of the layers list.
struct LayerRow {
  std::string text;  // a group's /Name, a label's string, as UTF-8
  LayerKind kind = LayerKind::label;
  ObjRef ref;        // the group; meaningless for a label
  uint32_t depth = 0;
  // 0 a label, 1 a group, 2 a group of a radio-button group.
  uint8_t control = 0;
  bool on = true;       // a label reads on
  bool locked = false;  // a label reads unlocked

  bool operator==(const LayerRow&) const = default;
};

// None when the catalog cannot be read or has no /OCProperties dictionary.
std::optional<LayerConfig> read_layer_config(const DocProvider& provider);

// The rows in display order: /D /Order walked (strings are labels, an array
// after a group holds its children, an array led by a string is a labelled
// level), or the groups of /OCGs at depth 0 when /Order has no items. Each
// group has one row, at its first place; each array is walked once. Never
// fails; a walk cut by the bounds above leaves one document warning.
std::vector<LayerRow> list_layers(const DocProvider& provider);

// Switches the group of row `index` (as list_layers gives the rows now) on
// or off in /D /ON and /OFF, as one step "Switch layer": switched on, the
// other members of its radio-button groups go off. Locked groups switch
// too. Every page is marked changed. Invalid argument "layer {index} out of
// range", "layer row is a label"; not found "no /OCProperties"; the
// provider's errors, with nothing stored.
Status set_layer(const DocProvider& provider, size_t index, bool on);

}  // namespace kx
