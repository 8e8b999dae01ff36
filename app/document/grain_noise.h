#pragma once
// The paper's grain in a rebuilt cover: a fixed generator, so the same spot
// always gets the same grain and a live preview does not flicker.

#include <cstdint>

class GrainNoise {
public:
  double next(double amplitude) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
      m_state = m_state * kMultiplier + kIncrement;
      sum += double(m_state >> 8) / double(1u << 24);
    }
    return (sum - 2) * 1.732 * amplitude;
  }

  // Where the generator stands after `draws` more calls of next(), reached
  // in a few steps: a strip of rows filled on another thread starts there.
  void skip(uint64_t draws) {
    uint32_t multiplier = 1;
    uint32_t increment = 0;
    uint32_t stepMultiplier = kMultiplier;
    uint32_t stepIncrement = kIncrement;
    for (uint64_t steps = draws * 4; steps > 0; steps >>= 1) {
      if (steps & 1) {
        multiplier *= stepMultiplier;
        increment = increment * stepMultiplier + stepIncrement;
      }
      stepIncrement = (stepMultiplier + 1) * stepIncrement;
      stepMultiplier *= stepMultiplier;
    }
    m_state = multiplier * m_state + increment;
  }

private:
  static constexpr uint32_t kMultiplier = 1664525u;
  static constexpr uint32_t kIncrement = 1013904223u;
  uint32_t m_state = 12345;
};
