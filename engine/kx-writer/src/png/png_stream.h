// The chunk sequence of a PNG file written to any byte output: shared by
// the in-memory encoder and the file writer of pixmaps.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <span>
#include <string_view>

#include "kx/result.h"
#include "kx/writer/png_encoder.h"

namespace kx {

class PngByteOutput {
 public:
  virtual ~PngByteOutput() = default;
  virtual Status append(std::span<const uint8_t> bytes) = 0;
  // A hint that `extra` more bytes follow.
  virtual Status reserve_more(uint64_t extra) = 0;
};

Status write_png_chunk_to(PngByteOutput& out, std::string_view type, std::span<const uint8_t> a,
                          std::span<const uint8_t> b, std::span<const uint8_t> c);

// Signature, IHDR, pHYs, the IDAT chunks of the pieces, IEND.
Status write_png_stream(const PngLayout& layout, const PngOptions& options, size_t threads, PngByteOutput& out);

// Runs `body` and turns an escaping exception into an internal error
// carrying its text.
template <class Fn>
auto contain_panic(Fn&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    const std::string text = e.what();
    return Error::internal(text.empty() ? "unknown panic" : text);
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

}  // namespace kx
