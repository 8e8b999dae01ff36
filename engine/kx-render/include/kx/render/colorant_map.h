// The ink channels of one Separation or DeviceN colour space for the
// overprint simulation: channels 0 to 3 are the process inks Cyan, Magenta,
// Yellow and Black, spot colorants get 4 to 31 in the order a recording
// first meets them, each with the table of its colours by tint.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kx/render/canvas_records.h"
#include "kx/render/small_list.h"

namespace kx {

struct ColorantComponent {
  bool painted = false;  // false for the colorant None
  uint8_t channel = 0;   // not read when not painted
};

// Immutable once built; shared by the colour states and fills that use it.
struct ColorantMap {
  // One per colorant name of the space, in order.
  SmallList<ColorantComponent, 4> components;
  // One per distinct spot channel the space uses, in order of first use
  // (built once per space and recording, so a plain vector will do).
  std::vector<std::pair<uint8_t, std::shared_ptr<const SpotTable>>> spots;
};

using ColorantMapPtr = std::shared_ptr<const ColorantMap>;

// A spot colorant of a recording: its name's bytes and its tint table.
struct SpotColorant {
  std::string name;
  std::shared_ptr<const SpotTable> table;
};

}  // namespace kx
