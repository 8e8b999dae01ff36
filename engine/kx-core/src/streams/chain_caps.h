// The output caps of a filter chain and what a cut at one means, shared by
// the buffered pipeline and the streamed one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "kx/core/filter_pipeline.h"
#include "kx/core/filters.h"
#include "kx/wrapping.h"
#include "object_numbers.h"

namespace kx::streams {

// Room for a PNG predictor's type bytes on top of an image's size.
inline constexpr uint64_t kPredictorSlack = 4096;

struct FilterCap {
  uint64_t wanted = 0;  // what the filter's input asks for, within the ceiling
  uint64_t cap = 0;     // that cut at the byte limit
};

inline FilterCap cap_within(uint64_t target, uint64_t ceiling, const Limits& limits) {
  const uint64_t wanted = std::min(target, ceiling);
  return {wanted, std::min(wanted, limits.byte_limit)};
}

// A filter decoding `input_size` bytes: four times as many, at least the floor.
inline uint64_t size_target(uint64_t input_size) {
  return std::max(saturating_mul(input_size, 4), kDecodeFloorBytes);
}

// The final filter of an image: the image's size, doubled with some room
// when a predictor follows.
inline uint64_t image_target(uint64_t image_size, bool predictor) {
  return predictor ? saturating_add(saturating_mul(image_size, 2), kPredictorSlack) : image_size;
}

// A filter's output was cut at its cap: an error when the byte limit cut it
// below what it wanted; true when the cut deserves the warning (a cap of the
// filter's own size rule, not an image's or the caller's ceiling).
inline Result<bool> cut_outcome(const FilterCap& cap, uint64_t ceiling, const Limits& limits, bool image) {
  if (cap.cap == limits.byte_limit && limits.byte_limit < cap.wanted) return Error::limit("decoded stream too large");
  return cap.wanted < ceiling && cap.cap == cap.wanted && !image;
}

inline std::string cut_warning(uint64_t cap) {
  return "stream decoding to more than " + std::to_string(cap >> 20) + " MiB was truncated";
}

inline ImageFilterStop image_stop(const FilterSpec& filter) {
  const std::string_view full = expand_filter_abbreviation(filter.name.view());
  return {full == filter.name.view() ? filter.name : Name::intern(full), filter.parms};
}

}  // namespace kx::streams
