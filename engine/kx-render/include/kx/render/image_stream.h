// Getting the samples of an image stream out of its encoding: the whole
// decode through the document's filters and the image codecs, and a reader
// that inflates huge unfiltered or Flate images row by row (undoing the TIFF
// and PNG predictors itself) so that they can be reduced without ever being
// held at full resolution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/core/filter_inflate.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/object.h"
#include "kx/limits.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx {

class Document;

// The colour a codec says its samples are in, when it replaces the image's own.
enum class ColourOverride : uint8_t { None = 0, Gray, Rgb, Cmyk };

// Samples of an image, packed at `bits` per component, rows of
// ceil(width x components x bits / 8) bytes.
struct ImageSamples {
  DecodedBytes data;
  // One byte a pixel, from JPX data with SMaskInData.
  std::optional<std::vector<uint8_t>> alpha;
  ColourOverride colour = ColourOverride::None;
  uint64_t components = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 8;
  // Already 8-bit component values with the Decode mapping applied (reducer output).
  bool converted = false;
};

// Buffers of image samples: zero-filled, refused above 2^30 bytes ("image
// buffer of {} bytes"), and from 64 MiB on allocated so that running out of
// memory is the error "out of memory for {} bytes" rather than fatal.
Result<std::vector<uint8_t>> alloc_image_buffer(uint64_t size);

// An integer entry of an image dictionary, under the first present key of
// the list, resolved: an integer, or a finite real truncated toward zero
// (saturating); absent for anything else.
std::optional<int64_t> dict_int(const Document& doc, const Dict& dict, std::initializer_list<std::string_view> keys);
// An integer entry of a parameter dictionary as stored (no reference
// followed): integers and finite reals; the default otherwise.
int64_t dict_int_or(const Dict* parms, std::string_view key, int64_t fallback);

// Whether the image's /Filter is `name`, or an array whose last element
// resolves to it (exact bytes, abbreviations not expanded).
bool filter_is(const Document& doc, const Dict& dict, std::string_view name);

// Decodes the whole stream: the general filters through the document, then
// the image codec filter that ends the chain, if any. width, height,
// components and bits are what the image dictionary expects; `level` is the
// DCT scale exponent or the JPX resolution reduction (0: none). A render's
// `monitor` is polled by the long codec decodes (DCT, CCITT, JBIG2), which
// fail with their stop error once it asks to stop.
Result<ImageSamples> decode_image_samples(const Document& doc, const Stream& stream, uint32_t width,
                                          uint32_t height, uint64_t components, uint32_t bits, bool smask_in_data,
                                          uint32_t level, const Limits& limits, RenderMonitor* monitor = nullptr);

// The width and height in the header of JPX data (a JP2 file or a bare
// codestream), without decoding; none when there is no usable header.
std::optional<std::pair<uint32_t, uint32_t>> jpx_image_size(Bytes data);

// Inflates deflate data (zlib-wrapped or raw, told from its first bytes)
// into caller buffers, or copies unfiltered data. Corrupt data ends the
// output early, never with an error: what came out stays valid.
class FlateReader {
 public:
  // Deflate data; leading white space is skipped.
  explicit FlateReader(Bytes encoded);
  // Unfiltered data, copied out as it is.
  static FlateReader copying(Bytes data);

  // Fills `out` unless the data ends first; the count written.
  size_t read(std::span<uint8_t> out);

 private:
  enum class State : uint8_t { Inflating, Finished, Copy };
  FlateReader() = default;
  void start(DeflateMode mode);

  Bytes encoded_;
  size_t start_ = 0;
  std::optional<Inflater> inflater_;
  uint64_t consumed_ = 0;
  uint64_t produced_ = 0;
  bool zlib_ = false;
  State state_ = State::Finished;
  bool retried_ = false;
};

// Sample bytes of an unfiltered or FlateDecode image, row by row.
class ImageStreamReader {
 public:
  enum class Mode : uint8_t { Raw, Tiff, Png };

  // A reader over `encoded` (the stream's stored data, or the same bytes in
  // the file), or none when the filter chain is not a lone FlateDecode (or
  // none at all), its parameters fail to resolve, or a TIFF predictor is
  // asked for at other than 8 bits.
  static std::optional<ImageStreamReader> open(const Document& doc, const Stream& stream, Bytes encoded);

  // Fills `out` unless the data ends first; the count written (0 at the end).
  size_t read(std::span<uint8_t> out);

  // Sample bytes handed out so far.
  uint64_t delivered() const { return delivered_; }
  Mode mode() const { return mode_; }
  uint64_t row_bytes() const { return row_bytes_; }
  uint64_t bytes_per_pixel() const { return bpp_; }

 private:
  ImageStreamReader(FlateReader flate) : flate_(std::move(flate)) {}
  // Decodes the next predicted row into current_; false at the end.
  bool next_row();

  Mode mode_ = Mode::Raw;
  uint64_t bpp_ = 1;
  uint64_t row_bytes_ = 0;
  std::vector<uint8_t> previous_;
  std::vector<uint8_t> current_;
  size_t position_ = 0;
  size_t fill_ = 0;
  FlateReader flate_;
  uint64_t delivered_ = 0;
};

// Reads `size` bytes of samples; an unread tail stays zero. Less than a
// sixteenth of more than 16 MiB is the error "image data far shorter than
// its size". `monitor`, when given, is asked between pieces of a few
// megabytes whether to stop.
Result<std::vector<uint8_t>> read_image_data(ImageStreamReader& reader, uint64_t size,
                                             RenderMonitor* monitor = nullptr);

// Undoing a predictor over one decoded row (exposed for tests and benchmarks).
// TIFF, 8 bits: row[i] += row[i - bpp].
void undo_tiff_row(std::span<uint8_t> row, size_t bpp);
// PNG filter `type` over `row`, with `previous` the decoded row above (same length).
void undo_png_row(uint8_t type, std::span<uint8_t> row, std::span<const uint8_t> previous, size_t bpp);

}  // namespace kx
