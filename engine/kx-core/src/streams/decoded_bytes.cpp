// The shared and owned forms of decoded bytes.
#include "kx/core/filter_pipeline.h"

namespace kx {

// Gives one view of decoded bytes whether they are shared or owned, and hands them over in either
// form.
Bytes DecodedBytes::span() const {
  if (const SharedBytes* shared = std::get_if<SharedBytes>(&data_)) return shared->span();
  const std::vector<uint8_t>& owned = std::get<std::vector<uint8_t>>(data_);
  return {owned.data(), owned.size()};
}

// An owned vector is moved out; shared bytes are copied, and a failed allocation becomes a limit
// error.
Result<std::vector<uint8_t>> DecodedBytes::take_owned() && {
  if (std::vector<uint8_t>* owned = std::get_if<std::vector<uint8_t>>(&data_)) return std::move(*owned);
  const Bytes bytes = std::get<SharedBytes>(data_).span();
  try {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  } catch (const std::exception&) {
    return Error::limit("out of memory while decoding");
  }
}

// Needs no copy of shared bytes; an owned vector is moved into the new holder.
SharedBytes DecodedBytes::take_shared() && {
  if (SharedBytes* shared = std::get_if<SharedBytes>(&data_)) return std::move(*shared);
  return SharedBytes::adopt(std::move(std::get<std::vector<uint8_t>>(data_)));
}

}  // namespace kx
