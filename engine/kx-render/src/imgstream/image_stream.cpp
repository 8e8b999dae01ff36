/*
 * Turns an image stream's encoded bytes into samples by two routes. decode_image_samples takes the
 * whole stream at once: the document runs the filters, and where that stops at an image filter,
 * the matching codec finishes the work. ImageStreamReader instead hands the bytes out piece by
 * piece, for a stream with no filter or a single Flate filter, by undoing predictors on top of a
 * FlateReader. Its open decides whether that route applies and fixes the row layout that later
 * reads rely on. Reads carry their position and the previous row forward, so pieces come strictly
 * in order, and read_image_data gathers them into one buffer.
 */
#include "kx/render/image_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "image_codecs.h"
#include "kx/core/document.h"
#include "kx/core/filters.h"

namespace kx {

namespace {

constexpr uint64_t kPlainAllocMax = 0x3FFFFFF;
constexpr uint64_t kImageBufferMax = uint64_t{1} << 30;
constexpr uint64_t kShortCheckFloor = 0x1000000;
// Bytes of samples read between two questions to the render's monitor.
constexpr size_t kReadPiece = size_t{1} << 18;

std::optional<int64_t> integer_of(const Object& value) { return value.to_integer(); }

// Consulted when a codec's component count differs from the caller's, or when a JPX raster asks to
// keep its colour. Kinds other than these three give None.
ColourOverride override_of(ColorKind kind) {
  switch (kind.tag()) {
    case ColorKind::Tag::Gray: return ColourOverride::Gray;
    case ColorKind::Tag::Rgb: return ColourOverride::Rgb;
    case ColorKind::Tag::Cmyk: return ColourOverride::Cmyk;
    default: return ColourOverride::None;
  }
}

// The filter name with invalid UTF-8 replaced, for messages.
std::string lossy_name(const Name& name) { return name.to_string_lossy(); }

// A codec's raster as the image's samples; the document hears of a raster
// the data made larger than the image, kept to the image's size, and of one
// refused for its size.
Result<image_codecs::Samples> told(const Document& doc, std::string_view filter, uint32_t width, uint32_t height,
                                   Result<image_codecs::Samples> raster) {
  const std::string image = "image " + std::to_string(width) + "x" + std::to_string(height) + ": ";
  if (!raster) {
    if (raster.error().kind() == ErrorKind::LimitExceeded) doc.warn(image + raster.error().message());
    return raster;
  }
  // One oversized axis is enough: a 100x50 image whose data claims 100x64 is reported, and its
  // raster still goes back unchanged.
  if (raster->coded_width > width || raster->coded_height > height) {
    doc.warn(image + std::string(filter) + " data claims " + std::to_string(raster->coded_width) + "x" +
             std::to_string(raster->coded_height) + "; decoded within the image's size");
  }
  return raster;
}

// Colour and alpha are not carried over, so callers take them from the raster first and set them
// on the result.
ImageSamples from_codec(image_codecs::Samples&& raster) {
  ImageSamples s;
  s.width = raster.width;
  s.height = raster.height;
  s.components = raster.components;
  s.bits = raster.bits;
  s.data = DecodedBytes(std::move(raster.pixels));
  return s;
}

// The parameter dictionary of the image's only filter: /DecodeParms (or
// /DP) resolved, or the first element of an array of them. false: an entry
// failed to resolve.
bool stream_parms(const Document& doc, const Dict& dict, std::optional<Dict>& out) {
  const Object* value = dict.get_first({"DecodeParms", "DP"});
  if (!value) return true;
  auto resolved = doc.resolve(*value);
  if (!resolved.ok()) return false;
  if (const Dict* d = resolved->as_dict()) {
    out = *d;
    return true;
  }
  if (const Array* a = resolved->as_array(); a && !a->empty()) {
    auto first = doc.resolve((*a)[0]);
    if (!first.ok()) return false;
    // A first element that is not a dictionary leaves out unset but still counts as success; only
    // a failed lookup gives false.
    if (const Dict* d = first->as_dict()) out = *d;
  }
  return true;
}

// A predictor key, references followed.
int64_t resolved_int_or(const Document& doc, const Dict& parms, std::string_view key, int64_t fallback) {
  const Object* value = parms.get(key);
  if (!value) return fallback;
  auto resolved = doc.resolve(*value);
  if (!resolved.ok()) return fallback;
  return integer_of(*resolved).value_or(fallback);
}

}  // namespace

// The buffer comes back zero-filled, and read_image_data and RowReducer rely on that: whatever
// short data never reaches stays 0.
Result<std::vector<uint8_t>> alloc_image_buffer(uint64_t size) {
  // Compared in 64 bits before the cast to size_t, so a huge size cannot be cut down to a small
  // one where size_t is narrower.
  if (size > kImageBufferMax) return Error::limit("image buffer of " + std::to_string(size) + " bytes");
  if (size <= kPlainAllocMax) return std::vector<uint8_t>(static_cast<size_t>(size));
  try {
    return std::vector<uint8_t>(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    // Above kPlainAllocMax a failed allocation becomes an ordinary error result instead of an
    // exception that leaves this function.
    return Error::limit("out of memory for " + std::to_string(size) + " bytes");
  }
}

// An absent key, a failed lookup and a value that is no integer all give nullopt, so callers
// cannot tell them apart.
std::optional<int64_t> dict_int(const Document& doc, const Dict& dict, std::initializer_list<std::string_view> keys) {
  const Object* value = dict.get_first(keys);
  if (!value) return std::nullopt;
  auto resolved = doc.resolve(*value);
  if (!resolved.ok()) return std::nullopt;
  return integer_of(*resolved);
}

// Takes the value as it stands: there is no Document here to follow a reference through, unlike in
// resolved_int_or.
int64_t dict_int_or(const Dict* parms, std::string_view key, int64_t fallback) {
  if (!parms) return fallback;
  const Object* value = parms->get(key);
  if (!value) return fallback;
  return integer_of(*value).value_or(fallback);
}

bool filter_is(const Document& doc, const Dict& dict, std::string_view name) {
  const Object* value = dict.get_first({"Filter", "F"});
  if (!value) return false;
  auto resolved = doc.resolve(*value);
  if (!resolved.ok()) return false;
  if (resolved->is_name()) return resolved->is_name(name);
  if (const Array* a = resolved->as_array(); a && !a->empty()) {
    // Filters are undone in array order, so the last one is what yields the samples.
    auto last = doc.resolve(a->back());
    return last.ok() && last->is_name(name);
  }
  return false;
}

// components and bits describe what the caller expects. They label the result only when the
// filters decode completely; after a codec, the raster's own size, components and bits are used,
// and components just decides about the colour override.
Result<ImageSamples> decode_image_samples(const Document& doc, const Stream& stream, uint32_t width,
                                          uint32_t height, uint64_t components, uint32_t bits, bool smask_in_data,
                                          uint32_t level, const Limits& limits, RenderMonitor* monitor) {
  KX_TRY_ASSIGN(DecodedStream decoded, doc.decode_stream_shared(stream));
  if (!decoded.image_filter) {
    ImageSamples s;
    s.data = std::move(decoded.data);
    s.components = components;
    s.width = width;
    s.height = height;
    s.bits = bits;
    return s;
  }
  // stop refers into decoded and bytes views its data, so decoded has to stay alive until the
  // codec has returned.
  const ImageFilterStop& stop = *decoded.image_filter;
  const Dict* parms = stop.parms ? &*stop.parms : nullptr;
  const std::string_view name = expand_filter_abbreviation(stop.name.view());
  const Bytes bytes = decoded.data.span();

  if (name == "DCTDecode") {
    // 2 means the parameters give no usable answer, as distinct from an explicit 0 or 1. Any
    // nonzero integer, such as 5, becomes 1.
    uint8_t transform = 2;
    if (const Object* ct = parms ? parms->get("ColorTransform") : nullptr) {
      if (auto v = ct->to_integer()) transform = *v != 0 ? 1 : 0;
    }
    // The level is capped before it is narrowed: 256 becomes 3, where a bare cast to eight bits
    // would make it 0.
    KX_TRY_ASSIGN(image_codecs::Samples raster,
                  told(doc, name, width, height,
                       image_codecs::dct(bytes, transform, static_cast<uint8_t>(std::min<uint32_t>(level, 3)), width,
                                         height, limits, monitor)));
    const ColorKind kind = raster.colour;
    ImageSamples s = from_codec(std::move(raster));
    // A raster with the expected number of components needs no override. With 4 components where 3
    // were expected, the codec's colour kind takes over.
    s.colour = s.components == components ? ColourOverride::None : override_of(kind);
    return s;
  }
  if (name == "JPXDecode") {
    KX_TRY_ASSIGN(image_codecs::Samples raster,
                  image_codecs::jpx(bytes, width, height, smask_in_data,
                                    static_cast<uint8_t>(std::min<uint32_t>(level, 255)), limits, monitor));
    const ColorKind kind = raster.colour;
    const bool keep = raster.keep_colour;
    std::optional<std::vector<uint8_t>> alpha;
    // Swapped out before the raster is handed to from_codec, which would drop it.
    alpha.swap(raster.alpha);
    ImageSamples s = from_codec(std::move(raster));
    // keep_colour forces the raster's own colour even when the component counts agree.
    s.colour = (s.components == components && !keep) ? ColourOverride::None : override_of(kind);
    s.alpha.swap(alpha);
    return s;
  }
  if (name == "CCITTFaxDecode") {
    image_codecs::Ccitt p;
    const int64_t k = dict_int_or(parms, "K", 0);
    // Only the sign of a negative K is kept, so -7 becomes -1. Positive values are capped, which
    // also makes the narrowing to 32 bits lossless.
    p.k = k < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(k, 1048576));
    p.end_of_line = parms && parms->get_bool("EndOfLine").value_or(false);
    p.encoded_byte_align = parms && parms->get_bool("EncodedByteAlign").value_or(false);
    p.columns = static_cast<uint32_t>(std::clamp<int64_t>(dict_int_or(parms, "Columns", 1728), 1, 1048576));
    // Without a Rows entry the image's own height is used. Unlike Columns, 0 is let through here.
    p.rows = static_cast<uint32_t>(std::clamp<int64_t>(dict_int_or(parms, "Rows", height), 0, 16777216));
    // The one flag that defaults to true, also when there is no parameter dictionary at all.
    p.end_of_block = parms ? parms->get_bool("EndOfBlock").value_or(true) : true;
    p.black_is_1 = parms && parms->get_bool("BlackIs1").value_or(false);
    p.damaged_rows_before_error =
        static_cast<uint32_t>(std::clamp<int64_t>(dict_int_or(parms, "DamagedRowsBeforeError", 0), 0, 1048576));
    KX_TRY_ASSIGN(image_codecs::Samples raster,
                  told(doc, name, width, height, image_codecs::ccitt(bytes, p, width, height, limits, monitor)));
    return from_codec(std::move(raster));
  }
  if (name == "JBIG2Decode") {
    // Owns the decoded globals that global_view points into, so it has to outlive the jbig2 call.
    std::optional<std::vector<uint8_t>> globals;
    if (const Object* g = parms ? parms->get("JBIG2Globals") : nullptr) {
      auto resolved = doc.resolve(*g);
      // A reference that fails to resolve, or leads to something other than a stream, leaves the
      // globals unset and decoding goes on. A globals stream whose data cannot be had ends the
      // decode with that error.
      if (resolved.ok()) {
        if (const Stream* gs = resolved->as_stream()) {
          KX_TRY_ASSIGN(std::vector<uint8_t> data, doc.stream_data(*gs));
          globals = std::move(data);
        }
      }
    }
    std::optional<std::span<const uint8_t>> global_view;
    if (globals) global_view = std::span<const uint8_t>(*globals);
    KX_TRY_ASSIGN(image_codecs::Samples raster,
                  told(doc, name, width, height,
                       image_codecs::jbig2(bytes, global_view, width, height, limits, monitor)));
    return from_codec(std::move(raster));
  }
  return Error::unsupported("image filter " + lossy_name(stop.name));
}

// ---- FlateReader -------------------------------------------------------------

FlateReader::FlateReader(Bytes encoded) : encoded_(encoded) {
  start_ = deflate_data_start(encoded);
  const Bytes rest = encoded.subspan(start_);
  zlib_ = deflate_mode_of(rest) == DeflateMode::Zlib;
  start(zlib_ ? DeflateMode::Zlib : DeflateMode::Raw);
}

// Needs no inflater: read copies straight from encoded_, with consumed_ as its position.
FlateReader FlateReader::copying(Bytes data) {
  FlateReader r;
  r.encoded_ = data;
  r.state_ = State::Copy;
  return r;
}

// Clears both counters, so a restart begins at start_ again and reuses the existing inflater. If
// none can be created the reader is Finished at once, and reads return 0 bytes.
void FlateReader::start(DeflateMode mode) {
  consumed_ = 0;
  produced_ = 0;
  if (inflater_) {
    inflater_->reset(mode);
  } else {
    auto created = Inflater::create(mode);
    if (!created.ok()) {
      state_ = State::Finished;
      return;
    }
    inflater_.emplace(std::move(created).value());
  }
  state_ = State::Inflating;
}

// Returns fewer bytes than asked only when nothing more will come, whether through the end of the
// data or an error. Errors are not reported separately, so callers judge by the count.
size_t FlateReader::read(std::span<uint8_t> out) {
  if (state_ == State::Copy) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), encoded_.size() - consumed_));
    // The test keeps memcpy from being called with the null pointer an empty span may hold.
    if (n) std::memcpy(out.data(), encoded_.data() + consumed_, n);
    consumed_ += n;
    return n;
  }
  size_t written = 0;
  while (written < out.size() && state_ == State::Inflating) {
    const Bytes input = encoded_.subspan(start_ + static_cast<size_t>(consumed_));
    auto step = inflater_->inflate(input, out.subspan(written));
    if (!step.ok()) {
      state_ = State::Finished;
      break;
    }
    consumed_ += step->consumed;
    // Counted before the status is looked at, so bytes written by a step that ends in an error are
    // still delivered.
    produced_ += step->written;
    written += step->written;
    if (step->status == Inflater::Status::StreamEnd) {
      state_ = State::Finished;
    } else if (step->status == Inflater::Status::DataError) {
      // Switching is possible only while no byte has come out, since a restart later would mix two
      // decodings. retried_ limits it to one switch, so the loop cannot alternate for ever.
      if (produced_ == 0 && !retried_) {
        // Some writers label raw deflate as zlib and the other way round.
        retried_ = true;
        zlib_ = !zlib_;
        start(zlib_ ? DeflateMode::Zlib : DeflateMode::Raw);
      } else {
        state_ = State::Finished;
      }
    } else if (step->consumed == 0 && step->written == 0) {
      // Neither input nor output moved, as with truncated data. Another call would get the same
      // input and loop without end.
      state_ = State::Finished;
    }
  }
  return written;
}

// ---- Predictors ----------------------------------------------------------------

void undo_tiff_row(std::span<uint8_t> row, size_t bpp) {
  if (bpp == 0) return;
  uint8_t* p = row.data();
  const size_t n = row.size();
  if (bpp >= 16) {
    // Sixteen independent lanes at a time: no lane reads a byte written in the same step.
    size_t i = bpp;
    for (; i + 16 <= n; i += 16)
      for (size_t j = 0; j < 16; ++j) p[i + j] = static_cast<uint8_t>(p[i + j] + p[i + j - bpp]);
    for (; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + p[i - bpp]);
    return;
  }
  for (size_t i = bpp; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + p[i - bpp]);
}

// Works in place from left to right, so bytes behind i are already restored. previous must be the
// restored row above, or zeros for the first row. Only the length common to both spans is touched.
void undo_png_row(uint8_t type, std::span<uint8_t> row, std::span<const uint8_t> previous, size_t bpp) {
  uint8_t* p = row.data();
  const uint8_t* up = previous.data();
  const size_t n = std::min(row.size(), previous.size());
  const size_t lead = std::min(bpp, n);
  switch (type) {
    case 1:
      undo_tiff_row(row.first(n), bpp);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + up[i]);
      break;
    case 3:
      // The first bpp bytes have no left neighbour; it counts as 0, which leaves half of the byte
      // above.
      for (size_t i = 0; i < lead; ++i) p[i] = static_cast<uint8_t>(p[i] + (up[i] >> 1));
      // The sum is formed as int: 200 and 100 average to 150, while an 8-bit sum would wrap to 44
      // first.
      for (size_t i = lead; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + ((p[i - bpp] + up[i]) >> 1));
      break;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? p[i - bpp] : 0;
        const int b = up[i];
        const int c = i >= bpp ? up[i - bpp] : 0;
        const int pb = std::abs(b - c);        // |p - a| with p = a + b - c
        const int pa = std::abs(a - c);        // |p - b|
        const int pc = std::abs(a + b - 2 * c);
        // Note that pb is the distance to a, and pa the one to b. For a=10, b=20, c=12 the
        // distances are 8, 2 and 6, so b is taken. Ties go to a, then b, an order PNG fixes.
        const int pred = (pb <= pa && pb <= pc) ? a : (pa <= pc ? b : c);
        p[i] = static_cast<uint8_t>(p[i] + pred);
      }
      break;
    default:
      break;  // 0 and unknown types: the row as stored
  }
}

// ---- ImageStreamReader ---------------------------------------------------------

std::optional<ImageStreamReader> ImageStreamReader::open(const Document& doc, const Stream& stream, Bytes encoded) {
  // 0 no filter, 1 FlateDecode, 2 anything else.
  int filter = 0;
  auto classify = [](const Object& name) { return name.is_name("FlateDecode") || name.is_name("Fl") ? 1 : 2; };
  if (const Object* f = stream.dict.get_first({"Filter", "F"})) {
    auto resolved = doc.resolve(*f);
    if (!resolved.ok()) return std::nullopt;
    if (resolved->is_null()) {
    } else if (resolved->is_name()) {
      filter = classify(*resolved);
    } else if (const Array* a = resolved->as_array()) {
      // A chain of filters is turned down, while an empty array counts as no filter.
      if (a->size() > 1) return std::nullopt;
      if (a->size() == 1) {
        auto item = doc.resolve((*a)[0]);
        if (!item.ok() || !item->is_name()) return std::nullopt;
        filter = classify(*item);
      }
    } else {
      return std::nullopt;
    }
  }
  std::optional<Dict> parms;
  // Checked even for unfiltered data, so parameters that fail to resolve rule this route out there
  // too.
  if (!stream_parms(doc, stream.dict, parms)) return std::nullopt;
  if (filter == 0) return ImageStreamReader(FlateReader::copying(encoded));
  if (filter == 2) return std::nullopt;

  ImageStreamReader r{FlateReader(encoded)};
  if (!parms) return r;
  const int64_t predictor = resolved_int_or(doc, *parms, "Predictor", 1);
  const uint64_t colors = static_cast<uint64_t>(std::clamp<int64_t>(resolved_int_or(doc, *parms, "Colors", 1), 1, 32));
  int64_t bpc = resolved_int_or(doc, *parms, "BitsPerComponent", 8);
  if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) bpc = 8;
  const uint64_t columns =
      static_cast<uint64_t>(std::clamp<int64_t>(resolved_int_or(doc, *parms, "Columns", 1), 1, 16777216));
  // Rounded up to whole bytes: 3 colours, 5 columns and 4 bits are 60 bits, so 8 bytes. The clamps
  // above hold the product to 2^33 bits, which makes a row 1 GiB at most.
  r.row_bytes_ = (colors * columns * static_cast<uint64_t>(bpc) + 7) / 8;
  if (predictor == 2) {
    // undo_tiff_row adds whole bytes, which matches the samples only at 8 bits each.
    if (bpc != 8) return std::nullopt;
    r.mode_ = Mode::Tiff;
    r.bpp_ = colors;
  } else if (predictor >= 10) {
    r.mode_ = Mode::Png;
    // PNG filters look back by whole bytes: 3 colours of 4 bits are 12 bits, so 2 bytes, and
    // pixels smaller than a byte use 1.
    r.bpp_ = std::max<uint64_t>(1, (colors * static_cast<uint64_t>(bpc) + 7) / 8);
  } else {
    return r;
  }
  // The first row is predicted from an all-zero row above it. current_ has one byte more than a
  // row for the PNG filter type.
  r.previous_.assign(r.row_bytes_, 0);
  r.current_.assign(r.row_bytes_ + 1, 0);
  return r;
}

// Overwrites current_, so it may run only once position_ has reached fill_. Raw mode must not come
// here, as open gives the row buffers a size only for the two predictor modes.
bool ImageStreamReader::next_row() {
  if (mode_ == Mode::Tiff) {
    const size_t n = flate_.read(std::span<uint8_t>(current_.data(), row_bytes_));
    if (n == 0) return false;
    undo_tiff_row(std::span<uint8_t>(current_.data(), n), bpp_);
    position_ = 0;
    fill_ = n;
    return true;
  }
  const size_t n = flate_.read(std::span<uint8_t>(current_.data(), row_bytes_ + 1));
  // A lone filter-type byte carries no samples, so it counts as the end.
  if (n < 2) return false;
  // A short last row is filtered as if zero-padded; only what was read goes out.
  std::fill(current_.begin() + static_cast<ptrdiff_t>(n), current_.end(), uint8_t{0});
  const std::span<uint8_t> row(current_.data() + 1, row_bytes_);
  undo_png_row(current_[0], row, previous_, bpp_);
  // The restored bytes are kept, not the stored ones, because the next row is predicted from them.
  std::memcpy(previous_.data(), row.data(), row_bytes_);
  // Starts behind the filter-type byte. fill_ includes that byte, so n - 1 sample bytes go out.
  position_ = 1;
  fill_ = n;
  return true;
}

// Requests need not match rows. With 100-byte rows, a request for 250 bytes takes two rows and
// half of a third, and the next call goes on with the other half.
size_t ImageStreamReader::read(std::span<uint8_t> out) {
  size_t written = 0;
  if (mode_ == Mode::Raw) {
    written = flate_.read(out);
  } else {
    while (written < out.size()) {
      if (position_ >= fill_ && !next_row()) break;
      const size_t n = std::min(out.size() - written, fill_ - position_);
      std::memcpy(out.data() + written, current_.data() + position_, n);
      position_ += n;
      written += n;
    }
  }
  delivered_ += written;
  return written;
}

std::optional<std::pair<uint32_t, uint32_t>> jpx_image_size(Bytes data) {
  auto size = image_codecs::jpx_size(data);
  if (!size.ok()) return std::nullopt;
  return *size;
}

Result<std::vector<uint8_t>> read_image_data(ImageStreamReader& reader, uint64_t size, RenderMonitor* monitor) {
  KX_TRY_ASSIGN(std::vector<uint8_t> buffer, alloc_image_buffer(size));
  size_t n = 0;
  while (n < buffer.size()) {
    if (monitor && monitor->should_stop()) return Error::other("image decode stopped by the caller");
    const size_t piece = std::min<size_t>(buffer.size() - n, kReadPiece);
    const size_t got = reader.read(std::span<uint8_t>(buffer).subspan(n, piece));
    n += got;
    // A short read means the end of the data; the rest of the buffer keeps its zeros.
    if (got < piece) break;
  }
  // Above 16 MiB at least a sixteenth must be there: 32 MiB needs 2 MiB. Smaller images are
  // accepted however short.
  if (size > kShortCheckFloor && n < size / 16) return Error::syntax("image data far shorter than its size");
  return buffer;
}

}  // namespace kx
