/*
 * Reads the predictor settings from a parameter dictionary. Entries that are absent or not numeric
 * take the defaults of PredictorParams, and clamped() then brings the values into range.
 */
#include "kx/core/object.h"
#include "kx/core/predictor.h"
#include "parms_number.h"

namespace kx {

PredictorParams PredictorParams::from_dict(const Dict& parms) {
  const PredictorParams defaults;
  auto read = [&](std::string_view key, uint64_t fallback) {
    return filters::parms_int(parms, key).value_or(static_cast<int64_t>(fallback));
  };
  return clamped(filters::parms_int(parms, "Predictor").value_or(defaults.predictor), read("Colors", defaults.colors),
                 read("BitsPerComponent", defaults.bits_per_component), read("Columns", defaults.columns));
}

}  // namespace kx
