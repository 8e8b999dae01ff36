// An LZW decoder that can stop anywhere and take up again: codes are read
// most significant bit first, input and output come in pieces of any size,
// and a string that does not fit the output is handed out over later calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "kx/result.h"

namespace kx::filters {

class LzwDecoder {
 public:
  struct Step {
    size_t consumed = 0;  // input bytes taken (all of them unless the output filled or the data ended)
    size_t written = 0;   // output bytes produced
  };

  // `early_change` is 0 or 1. Fails only when memory runs out.
  static Result<LzwDecoder> create(int early_change);

  LzwDecoder(LzwDecoder&&) noexcept;
  LzwDecoder& operator=(LzwDecoder&&) noexcept;
  ~LzwDecoder();

  // Decodes from the front of `input` into the front of `output`. Bits of a
  // code not yet complete are kept for the next call.
  Step decode(std::span<const uint8_t> input, std::span<uint8_t> output);

  // The end code, or a code the table cannot know (damaged data), was read:
  // no more output comes.
  bool ended() const;

 private:
  struct State;
  explicit LzwDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kx::filters
