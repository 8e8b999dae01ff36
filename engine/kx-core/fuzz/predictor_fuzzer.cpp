// Predictors with parameters chosen by the input: undoing a predictor and
// filtering the result again with the forward filter gives the input back.
//
// Input: predictor, colors, bits per component, 2 bytes of columns, then the data.
#include <cstdio>
#include <cstdlib>

#include "../tests/filters/filter_test_util.h"
#include "kx/core/predictor.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "predictor_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 5 || size > (1u << 20)) return 0;
  // The raw values may lie outside what a predictor accepts, so everything below uses the clamped
  // fields of p, not the input bytes. Columns are little-endian: bytes 16 and 2 give 528.
  const kx::PredictorParams p =
      kx::PredictorParams::clamped(bytes[0] % 17, bytes[1] % 36, bytes[2] % 18, bytes[3] | bytes[4] << 8);
  const std::vector<uint8_t> data(bytes + 5, bytes + size);

  kx::Result<std::vector<uint8_t>> out = kx::apply_predictor(data, p, kx::Limits{});
  check(out.ok(), "predictor failed");
  // A row longer than the data becomes one partial row.
  const size_t row_len = static_cast<size_t>(std::min<uint64_t>(p.row_length(), data.size()));
  if (p.predictor >= 10) {
    check(out->size() < data.size() || data.empty(), "PNG output not shorter than its input");
    std::vector<int> types;
    // Each row starts with its type byte, which the output drops, so the types are collected here
    // for the forward filter. With 11 bytes and a row length of 4 they lie at 0, 5 and 10.
    for (size_t i = 0; i < data.size(); i += row_len + 1) types.push_back(data[i]);
    if (out->empty()) return 0;
    const std::vector<uint8_t> again =
        kx::filter_test::png_filter(*out, row_len, static_cast<size_t>(p.bytes_per_pixel()), types);
    // A type byte at the very end has no row data and cannot come back: those 11 bytes decode to 8
    // and filter back to 10, hence the allowed difference of one.
    check(std::equal(again.begin(), again.end(), data.begin()) && data.size() - again.size() <= 1,
          "PNG rows do not filter back to the input");
  } else if (p.predictor == 2) {
    const std::vector<uint8_t> again =
        kx::filter_test::tiff_filter(*out, static_cast<size_t>(p.row_length()), static_cast<unsigned>(p.colors),
                                     static_cast<unsigned>(p.bits_per_component), static_cast<size_t>(p.columns));
    check(again == data, "TIFF rows do not filter back to the input");
  } else {
    check(*out == data, "data changed without a predictor");
  }
  return 0;
}
