// Reduction of huge images while their rows stream in: the power-of-two
// factors an image may be reduced by for the device size it is drawn at (for
// the row reducer, and for the JPX and DCT codecs, which reduce by
// themselves), and `RowReducer`, which averages blocks of source samples
// (at most 8 columns and 8 rows of each) straight into the reduced output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "kx/render/image_rows.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx {

class ImageStreamReader;

// Per-axis reduction factors, powers of two; (1, 1) is none.
struct ReductionFactors {
  uint32_t fx = 1;
  uint32_t fy = 1;
  bool none() const { return fx == 1 && fy == 1; }
  bool operator==(const ReductionFactors&) const = default;
};

// A target (device pixels along an axis) counts when finite and above 0.
inline bool target_counts(float t) { return t > 0 && t <= 3.4e38f; }

// The factor of one axis aiming at `margin` times the target.
uint32_t axis_reduction(double size, float target, double margin);

// Decoded images below this many bytes are kept at full size however small
// they are drawn; larger ones drawn small are decoded reduced.
inline constexpr uint64_t kImageReduceFloor = 0x100000;

// Factors for an image of `decoded_bytes` bytes at full size: none below
// kImageReduceFloor; twice the device resolution, or the device resolution
// when that still leaves more than 16 MiB.
ReductionFactors reduction_factors(float target_x, float target_y, uint64_t width, uint64_t height,
                                   uint64_t decoded_bytes);
// One factor for both axes of a JPX decode.
uint32_t jpx_reduction_factor(float target_x, float target_y, uint64_t width, uint64_t height,
                              uint64_t decoded_bytes);
// The DCT scale exponent 0..3 (decode at 1/2^e of the size).
uint32_t dct_scale_exponent(float target_x, float target_y, uint64_t width, uint64_t height,
                            uint64_t decoded_bytes);

// A reduced image: 8-bit components, rows of width x components bytes.
struct ReducedSamples {
  std::vector<uint8_t> bytes;
  uint32_t width = 0;
  uint32_t height = 0;
  // A stencil kept 1 bit a pixel instead (1: covered), rows padded to
  // whole bytes.
  bool packed_bits = false;
};

class RowReducer {
 public:
  enum class Mode : uint8_t { Averaging, FirstSample };

  // A reducer of `components` components at `bits` per component, whose
  // samples go through `tables`. The output buffer is allocated here.
  static Result<RowReducer> create(uint32_t width, uint32_t height, uint32_t components, uint32_t bits,
                                   uint32_t fx, uint32_t fy, DecodeTables tables, Mode mode);
  // An Indexed reducer that averages palette colours: 3 output components.
  static Result<RowReducer> create_indexed(uint32_t width, uint32_t height, uint32_t bits, uint32_t fx, uint32_t fy,
                                           DecodeTables tables, std::shared_ptr<const std::vector<uint8_t>> palette);

  // The next source row (shorter rows and empty rows read as zero samples).
  void push_row(std::span<const uint8_t> row);
  // (ceil(width / fx), ceil(height / fy)).
  std::pair<uint32_t, uint32_t> output_size() const { return {out_width_, out_height_}; }
  uint32_t components() const { return out_components_; }
  // Emits the pending group and hands over the output.
  std::vector<uint8_t> finish();

  // Reads `rows` rows of `row_bytes` from the reader into the reducer.
  // Short data ends in zero rows; less than a sixteenth of more than 16 MiB
  // is the error "image data far shorter than its size". `monitor`, when
  // given, is asked every quarter megabyte of rows whether to stop.
  static Result<ReducedSamples> feed_stream(ImageStreamReader& reader, uint64_t row_bytes, RowReducer& reducer,
                                            RenderMonitor* monitor = nullptr);

 private:
  RowReducer() = default;
  void compute_sums(std::span<const uint8_t> row);
  void emit_row();

  // Per output column: the source columns sampled, as a range of `positions_`.
  std::vector<uint32_t> positions_;
  std::vector<uint32_t> position_start_;  // out_width + 1 offsets
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> column_sums_;
  std::vector<uint32_t> group_sums_;
  std::vector<uint8_t> previous_;
  bool have_previous_ = false;
  DecodeTables tables_;
  uint32_t width_ = 0, height_ = 0, components_ = 1, bits_ = 8;
  uint32_t fx_ = 1, fy_ = 1, out_width_ = 0, out_height_ = 0, row_step_ = 1;
  uint32_t out_components_ = 1;
  std::shared_ptr<const std::vector<uint8_t>> palette_;
  uint64_t rows_seen_ = 0;
  uint32_t rows_accumulated_ = 0;
  Mode mode_ = Mode::Averaging;
  bool identity_ = false;
  std::vector<uint8_t> output_;
};

// Reads `rows` rows of `row_bytes` from the reader and hands each to
// `push_row`, with the short-data rules and the monitor of
// RowReducer::feed_stream.
Status feed_rows(ImageStreamReader& reader, uint64_t row_bytes, uint64_t rows,
                 const std::function<void(std::span<const uint8_t>)>& push_row, RenderMonitor* monitor = nullptr);

// A one-byte-a-pixel buffer reduced by averaging (rows beyond the buffer read as empty).
Result<ReducedSamples> reduce_gray_buffer(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                          uint32_t fx, uint32_t fy);
// The same for a mask; none when the buffer holds fewer than width x height bytes.
std::optional<Result<ReducedSamples>> reduce_mask_buffer(std::span<const uint8_t> bytes, uint32_t width,
                                                         uint32_t height, ReductionFactors factors);

}  // namespace kx
