/*
 * Turns a pixmap into a PNG, from the choice of compression to the last chunk. The pixmap is first
 * checked and described by a layout, which borrows its pixels, so the pixmap must outlive the
 * writing. The rows are then cut into pieces that are encoded in rounds, in parallel for large
 * images, and written in image order as one zlib stream spread over IDAT chunks. The checksums of
 * the pieces are combined along the way, and the result closes the stream. Output goes through a
 * byte sink that reports failure as a value, and an error can leave chunks already written in it.
 */
#include "kx/writer/png_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "kx/core/worker_pool.h"
#include "kx/writer/png_piece.h"
#include "png_stream.h"

namespace kx {
namespace {

// The prime modulus of both Adler-32 sums.
constexpr uint32_t kAdlerBase = 65521;

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

std::string bool_text(bool b) { return b ? "true" : "false"; }

// Grows like a vector, but reports failure as a value.
class VectorPngOutput final : public PngByteOutput {
 public:
  explicit VectorPngOutput(std::vector<uint8_t>& out) : out_(out) {}
  Status append(std::span<const uint8_t> bytes) override {
    if (out_.capacity() - out_.size() < bytes.size()) {
      // At least doubles the capacity, so that many small appends do not each move the buffer.
      const size_t wanted = std::max({out_.size() + bytes.size(), out_.capacity() * 2, size_t{8}});
      KX_TRY(grow_to(wanted));
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return {};
  }
  Status reserve_more(uint64_t extra) override {
    if (out_.capacity() - out_.size() >= extra) return {};
    // Grows by a quarter of the present size or more, so that successive rounds do not each
    // reallocate. With 4000 bytes held and 100 asked for, a full buffer goes to 5000.
    const uint64_t wanted = out_.size() + std::max<uint64_t>(extra, out_.size() / 4);
    return grow_to(static_cast<size_t>(std::min<uint64_t>(wanted, out_.max_size())));
  }

 private:
  Status grow_to(size_t capacity) {
    try {
      out_.reserve(capacity);
    } catch (const std::bad_alloc&) {
      return Error::limit("cannot allocate PNG output buffer");
    } catch (const std::length_error&) {
      return Error::limit("cannot allocate PNG output buffer");
    }
    return {};
  }
  std::vector<uint8_t>& out_;
};

// True when every pixel of the RGB rows [first, end) has R = G = B.
bool rows_gray(const Pixmap& pixmap, uint32_t first, uint32_t end) {
  const size_t n = size_t{pixmap.width} * 3;
  for (uint32_t r = first; r < end; ++r) {
    const uint8_t* p = pixmap.data.data() + r * pixmap.stride;
    bool gray = true;
    // Uses & instead of && to keep the inner loop free of branches; the early exit comes once per
    // row.
    for (size_t i = 0; i < n; i += 3) gray &= (p[i] == p[i + 1]) & (p[i] == p[i + 2]);
    if (!gray) return false;
  }
  return true;
}

// One coloured pixel settles the answer, so the result does not depend on which bands still run
// after the flag is set. Relaxed stores are enough, as the flag guards no other data.
bool pixmap_gray(const Pixmap& pixmap, bool parallel) {
  const uint64_t bytes = uint64_t{pixmap.width} * pixmap.height * 3;
  if (!parallel || bytes <= kPngParallelThreshold) return rows_gray(pixmap, 0, pixmap.height);
  const size_t threads = std::max<size_t>(1, worker_thread_count());
  // About four bands per thread, of at least 32 rows each. 4000 rows on 8 threads give 126 rows a
  // band and 32 bands.
  const uint32_t rows = std::max<uint32_t>(32, static_cast<uint32_t>(pixmap.height / (threads * 4) + 1));
  const size_t count = (pixmap.height + rows - 1) / rows;
  std::atomic<bool> colour{false};
  parallel_for(
      count,
      [&](size_t i) {
        const uint32_t first = static_cast<uint32_t>(i * rows);
        const uint32_t end = std::min<uint32_t>(pixmap.height, first + rows);
        if (!rows_gray(pixmap, first, end)) colour.store(true, std::memory_order_relaxed);
      },
      &colour);
  return !colour.load();
}

uint8_t zlib_flag_byte(uint8_t level) {
  const uint32_t flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const uint32_t flg = flevel << 6;
  // The two header bytes, read as one big-endian number, must be a multiple of 31. For level 2,
  // 0x7840 leaves 1, so 30 is added and the byte is 0x5E.
  const uint32_t rem = (0x78u * 256 + flg) % 31;
  return static_cast<uint8_t>(flg + (rem ? 31 - rem : 0));
}

uint32_t pixels_per_metre(uint32_t dpi) {
  // An inch is 0.0254 m: 300 dpi becomes 11811. The bounds below keep the cast within range.
  const double v = std::round(static_cast<double>(dpi) / 0.0254);
  if (v <= 0) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(v);
}

// Rows `first` up to but not including `end`.
struct PieceSpan {
  uint32_t first;
  uint32_t end;
};

}  // namespace

// Accepts a name or a single digit in any ASCII case, with white space around it. Blank text means
// the default, and anything not recognised gives nothing.
std::optional<PngCompression> PngCompression::parse(std::string_view text) {
  // Unicode white space at either end, read from the UTF-8 bytes.
  const auto space_prefix = [](std::string_view s) -> size_t {
    // Needs a non-empty view; both loops below and the suffix search see to that.
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    static constexpr std::string_view kWide[] = {
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
        "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view w : kWide)
      if (s.substr(0, w.size()) == w) return w.size();
    if (s.size() >= 3 && s.substr(0, 2) == "\xE2\x80" && static_cast<unsigned char>(s[2]) >= 0x80 &&
        static_cast<unsigned char>(s[2]) <= 0x8A)
      return 3;
    return 0;
  };
  // Tries the last one, two and three bytes. The match must cover the whole tail, so a tail that
  // merely begins with a space, such as " a", does not count.
  const auto space_suffix = [&](std::string_view s) -> size_t {
    for (size_t len = 1; len <= 3 && len <= s.size(); ++len)
      if (space_prefix(s.substr(s.size() - len)) == len) return len;
    return 0;
  };
  while (!text.empty()) {
    const size_t n = space_prefix(text);
    if (!n) break;
    text.remove_prefix(n);
  }
  while (!text.empty()) {
    const size_t n = space_suffix(text);
    if (!n) break;
    text.remove_suffix(n);
  }
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lowered.empty() || lowered == "-1" || lowered == "default") return default_choice();
  if (lowered == "fast") return fast();
  if (lowered == "none" || lowered == "store") return stored();
  std::string_view digits = lowered;
  // One plus sign is allowed: "+5" is 5, while "++5" fails at the second sign.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // Checked at every digit, so long input cannot overflow the value. "007" is 7 and "10" is
    // refused.
    if (value >= 10) return std::nullopt;
  }
  return with_level(static_cast<uint8_t>(value));
}

PngOptions PngOptions::from_compression(PngCompression choice) {
  PngOptions o;
  switch (choice.tag) {
    case PngCompression::Tag::Default:
      // Default and Fast are the choices that set a second level; a numbered level uses just the
      // one.
      o.level = 2, o.filter_mode = kPngFilterPlanned, o.has_second_level = true, o.second_level = 7;
      break;
    case PngCompression::Tag::Fast:
      o.level = 1, o.filter_mode = kPngFilterPlanned, o.has_second_level = true, o.second_level = 4;
      break;
    case PngCompression::Tag::Stored:
      o.level = 0, o.filter_mode = 0, o.has_second_level = false, o.second_level = 0;
      break;
    case PngCompression::Tag::Level: {
      // The level is a plain field that can hold more than `parse` lets through, so it is capped
      // here too.
      const uint8_t n = std::min<uint8_t>(choice.level, 9);
      o.level = n;
      o.filter_mode = n == 0 ? 0 : n <= 5 ? 5 : kPngFilterPlanned;
      o.has_second_level = false;
      o.second_level = 0;
      break;
    }
  }
  // Zero leaves the piece size to `write_png_stream`.
  o.piece_bytes = 0;
  o.parallel = true;
  o.detect_gray = true;
  return o;
}

uint8_t PngLayout::colour_type() const {
  // Bit 0 of `colour` means alpha and bit 1 means RGB; the table turns 0 to 3 into PNG's own
  // colour types.
  static constexpr uint8_t kTypes[4] = {0, 4, 2, 6};
  return kTypes[colour & 3];
}

// Gives the checksum of two joined runs from their separate checksums and the second run's length,
// so pieces can be summed independently. A first value of 1, the checksum of no data, returns the
// second unchanged.
uint32_t adler32_combine(uint32_t first, uint32_t second, uint64_t second_length) {
  const uint32_t rem = static_cast<uint32_t>(second_length % kAdlerBase);
  const uint32_t a1 = first & 0xFFFF, b1 = first >> 16;
  const uint32_t a2 = second & 0xFFFF, b2 = second >> 16;
  // a = a1 + a2 - 1; b = b1 + b2 + rem x (a1 - 1), all modulo the base.
  uint64_t a = uint64_t{a1} + a2 + kAdlerBase - 1;
  // The base is added before `rem` is subtracted, which keeps the unsigned sum from going below
  // zero.
  uint64_t b = uint64_t{b1} + b2 + (uint64_t{rem} * a1) % kAdlerBase + kAdlerBase - rem;
  a %= kAdlerBase;
  b %= kAdlerBase;
  return static_cast<uint32_t>((b << 16) | a);
}

// The data comes in three parts so that a zlib header or trailer can share a chunk with a piece
// without copying. The CRC covers the type and the data but not the length. `type` must have at
// least four characters.
Status write_png_chunk_to(PngByteOutput& out, std::string_view type, std::span<const uint8_t> a,
                          std::span<const uint8_t> b, std::span<const uint8_t> c) {
  const uint64_t length = uint64_t{a.size()} + b.size() + c.size();
  // PNG limits a chunk's length to 2^31 - 1.
  if (length > 2147483647u) return Error::limit("PNG chunk too large");
  uint8_t head[8];
  put_be32(head, static_cast<uint32_t>(length));
  std::copy(type.begin(), type.begin() + 4, head + 4);
  // A null buffer would restart the CRC: empty parts are skipped.
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  for (std::span<const uint8_t> part : {a, b, c})
    if (!part.empty()) crc = libdeflate_crc32(crc, part.data(), part.size());
  uint8_t tail[4];
  put_be32(tail, crc);
  KX_TRY(out.append(head));
  KX_TRY(out.append(a));
  KX_TRY(out.append(b));
  KX_TRY(out.append(c));
  return out.append(tail);
}

Status write_png_chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> a,
                       std::span<const uint8_t> b, std::span<const uint8_t> c) {
  VectorPngOutput sink(out);
  return write_png_chunk_to(sink, type, a, b, c);
}

Result<PngLayout> plan_png(const Pixmap& pixmap, const PngOptions& options) {
  const ColorKind kind = pixmap.kind;
  if (uint32_t{kind.components()} + (pixmap.alpha ? 1 : 0) != pixmap.channels)
    return Error::invalid_argument("pixmap n=" + std::to_string(pixmap.channels) + " inconsistent with " +
                                   kind.name() + " alpha=" + bool_text(pixmap.alpha));
  // Refused here, so the default case of the switch below can only be Cmyk.
  if (kind.tag() == ColorKind::Tag::Lab || kind.tag() == ColorKind::Tag::Other)
    return Error::unsupported("PNG output from " + kind.name() + " pixmap");
  PngLayout layout;
  const uint64_t alpha = pixmap.alpha ? 1 : 0;
  uint64_t source_bpp = 0;
  switch (kind.tag()) {
    case ColorKind::Tag::Gray:
      layout.colour = pixmap.alpha ? 1 : 0;
      layout.bpp = 1 + alpha;
      source_bpp = 1 + alpha;
      layout.conversion = pixmap.alpha ? PngConversion::Unpremultiply : PngConversion::Copy;
      layout.unpremultiply_size = pixmap.alpha ? 2 : 0;
      break;
    case ColorKind::Tag::Rgb:
      layout.colour = pixmap.alpha ? 3 : 2;
      layout.bpp = 3 + alpha;
      source_bpp = 3 + alpha;
      layout.conversion = pixmap.alpha ? PngConversion::Unpremultiply : PngConversion::Copy;
      layout.unpremultiply_size = pixmap.alpha ? 4 : 0;
      break;
    default:  // Cmyk
      layout.colour = pixmap.alpha ? 3 : 2;
      layout.bpp = 3 + alpha;
      // `source_bpp` counts bytes per pixel in the pixmap and `layout.bpp` in the PNG. CMYK with
      // alpha reads 5 and writes 4.
      source_bpp = 4 + alpha;
      layout.conversion = PngConversion::CmykToRgb;
      layout.alpha = pixmap.alpha;
      break;
  }
  // PNG sizes stop at 2^31 - 1. A larger width or height turns negative in the cast, so one test
  // refuses it along with zero.
  const int32_t w = static_cast<int32_t>(pixmap.width);
  const int32_t h = static_cast<int32_t>(pixmap.height);
  if (w <= 0 || h <= 0)
    return Error::invalid_argument("PNG dimensions " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  const uint64_t source_row = uint64_t{pixmap.width} * source_bpp;
  const uint64_t stride = pixmap.stride;
  if (stride < source_row)
    return Error::invalid_argument("stride " + std::to_string(stride) + " smaller than row size " +
                                   std::to_string(source_row));
  // The last row needs only its pixels, not a full stride. Ten RGB pixels by 4 rows at stride 32
  // need 3 x 32 + 30 = 126 bytes.
  uint64_t needed = 0;
  if (__builtin_mul_overflow(stride, uint64_t{pixmap.height} - 1, &needed) ||
      __builtin_add_overflow(needed, source_row, &needed))
    return Error::limit("PNG image size overflow");
  if (pixmap.data.size() < needed)
    return Error::invalid_argument("pixel buffer has " + std::to_string(pixmap.data.size()) + " bytes, need " +
                                   std::to_string(needed));
  layout.pixels = pixmap.data.data();
  layout.pixels_length = pixmap.data.size();
  layout.stride = stride;
  layout.source_width = pixmap.width;
  layout.width = pixmap.width;
  layout.height = pixmap.height;
  layout.has_resolution = pixmap.xres != 0 && pixmap.yres != 0;
  layout.xres = pixmap.xres;
  layout.yres = pixmap.yres;
  // Must come after the size checks, since it reads every row. Only opaque RGB qualifies. The
  // stride stays that of the RGB source, as the rows are turned to gray later, when they are
  // encoded.
  if (options.detect_gray && layout.colour == 2 && layout.conversion == PngConversion::Copy &&
      pixmap_gray(pixmap, options.parallel)) {
    layout.conversion = PngConversion::RgbToGray;
    layout.bpp = 1;
    layout.colour = 0;
  }
  return layout;
}

Status write_png_stream(const PngLayout& layout, const PngOptions& options, size_t threads_hint, PngByteOutput& out) {
  // Each row is preceded by its filter byte.
  const uint64_t f = layout.row_bytes() + 1;
  const uint64_t total = uint64_t{layout.height} * f;
  size_t threads = 1;
  if (total > kPngParallelThreshold && options.parallel)
    threads = std::max<size_t>(1, threads_hint ? threads_hint : worker_thread_count());
  uint64_t piece_bytes = options.piece_bytes;
  // Aims at two pieces per thread, held between 512 KiB and 4 MiB. 32 MiB on 8 threads gives
  // pieces of 2 MiB.
  if (piece_bytes == 0) piece_bytes = std::clamp<uint64_t>(total / (2 * threads), 524288, 4194304);
  // A row longer than a piece still makes a piece of its own, so the loop below always advances.
  const uint32_t rows_per_piece =
      f <= piece_bytes ? static_cast<uint32_t>(std::min<uint64_t>(piece_bytes / f, layout.height)) : 1;
  std::vector<PieceSpan> pieces;
  // Counts in 64 bits, so the step past the last row cannot wrap.
  for (uint64_t first = 0; first < layout.height; first += rows_per_piece)
    pieces.push_back({static_cast<uint32_t>(first),
                      static_cast<uint32_t>(std::min<uint64_t>(first + rows_per_piece, layout.height))});

  KX_TRY(out.append(kPngSignature));
  uint8_t ihdr[13];
  put_be32(ihdr, layout.width);
  put_be32(ihdr + 4, layout.height);
  // Eight bits per sample; the three zeros below are the compression method, the filter method and
  // no interlacing.
  ihdr[8] = 8;
  ihdr[9] = layout.colour_type();
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  KX_TRY(write_png_chunk_to(out, "IHDR", ihdr, {}, {}));
  if (layout.has_resolution) {
    uint8_t phys[9];
    put_be32(phys, pixels_per_metre(layout.xres));
    put_be32(phys + 4, pixels_per_metre(layout.yres));
    phys[8] = 1;
    KX_TRY(write_png_chunk_to(out, "pHYs", phys, {}, {}));
  }
  const uint8_t zlib_header[2] = {0x78, zlib_flag_byte(options.level)};

  // A round holds at most two encoded pieces per thread, which bounds the memory in use before
  // they are written.
  const size_t round_size = threads < 2 ? 1 : 2 * threads;
  uint32_t adler = 1;
  for (size_t round_first = 0; round_first < pieces.size(); round_first += round_size) {
    const size_t count = std::min(round_size, pieces.size() - round_first);
    // Each task fills the slot of its own piece, so the output order does not depend on which
    // finishes first.
    std::vector<PngPiece> done(count);
    const auto encode = [&](size_t i) {
      const size_t index = round_first + i;
      // The last piece of the image is flagged to the encoder, because only it may end the deflate
      // stream.
      return encode_png_image(layout, pieces[index].first, pieces[index].end, index + 1 == pieces.size(), options);
    };
    if (threads >= 2 && count >= 2) {
      std::atomic<bool> stop{false};
      std::mutex error_lock;
      std::optional<Error> first_error;
      parallel_for(
          count,
          [&](size_t i) {
            auto piece = encode(i);
            if (piece.ok()) {
              done[i] = std::move(piece).value();
              return;
            }
            std::lock_guard lock(error_lock);
            // Keeps the error that takes the lock first, which need not be that of the topmost
            // piece.
            if (!first_error) first_error = std::move(piece).error();
            stop.store(true);
          },
          &stop);
      // Looked at before any of this round is written, as a failed piece leaves its slot empty and
      // would otherwise pass for one without bytes.
      if (first_error) return *first_error;
    } else {
      for (size_t i = 0; i < count; ++i) {
        KX_TRY_ASSIGN(done[i], encode(i));
      }
    }
    const bool holds_last = round_first + count == pieces.size();
    // Room for the four checksum bytes and the twelve of IEND, with some to spare.
    uint64_t reserve = holds_last ? 32 : 0;
    for (const PngPiece& piece : done) {
      // The combination depends on order, so it runs over the finished pieces from top to bottom,
      // not inside the tasks.
      adler = adler32_combine(adler, piece.adler, piece.raw_length);
      reserve += piece.bytes.size() + (piece.bytes.size() / kPngMaxIdatSlice) * 12 + 12;
    }
    KX_TRY(out.reserve_more(reserve));
    uint8_t trailer[4];
    // In earlier rounds this is only the sum so far and goes unused; the last piece writes it once
    // all pieces are included.
    put_be32(trailer, adler);
    for (size_t i = 0; i < count; ++i) {
      const bool is_first = round_first + i == 0;
      const bool is_last = round_first + i + 1 == pieces.size();
      const std::span<const uint8_t> head = is_first ? std::span<const uint8_t>(zlib_header) : std::span<const uint8_t>();
      const std::span<const uint8_t> tail = is_last ? std::span<const uint8_t>(trailer) : std::span<const uint8_t>();
      const std::vector<uint8_t>& bytes = done[i].bytes;
      if (bytes.empty()) {
        // Even a piece without bytes must carry the zlib header or checksum if it is first or
        // last. Between them it needs no chunk.
        if (is_first || is_last) KX_TRY(write_png_chunk_to(out, "IDAT", head, {}, tail));
        continue;
      }
      // Decoders join the data of all IDAT chunks, so a cut may fall anywhere. The header goes
      // with the first slice only and the checksum with the last.
      for (size_t at = 0; at < bytes.size(); at += kPngMaxIdatSlice) {
        const size_t n = std::min(kPngMaxIdatSlice, bytes.size() - at);
        const bool first_slice = at == 0;
        const bool last_slice = at + n == bytes.size();
        KX_TRY(write_png_chunk_to(out, "IDAT", first_slice ? head : std::span<const uint8_t>(),
                                  std::span<const uint8_t>(bytes.data() + at, n),
                                  last_slice ? tail : std::span<const uint8_t>()));
      }
    }
  }
  return write_png_chunk_to(out, "IEND", {}, {}, {});
}

Result<std::vector<uint8_t>> write_png(const PngLayout& layout, const PngOptions& options, size_t threads) {
  std::vector<uint8_t> bytes;
  VectorPngOutput out(bytes);
  KX_TRY(write_png_stream(layout, options, threads, out));
  // Gives back the spare capacity left by the growth in `reserve_more` and `append`.
  bytes.shrink_to_fit();
  return bytes;
}

Result<std::vector<uint8_t>> encode_png_with(const Pixmap& pixmap, const PngOptions& options) {
  return contain_panic([&]() -> Result<std::vector<uint8_t>> {
    KX_TRY_ASSIGN(const PngLayout layout, plan_png(pixmap, options));
    return write_png(layout, options);
  });
}

Result<std::vector<uint8_t>> encode_png(const Pixmap& pixmap, PngCompression choice) {
  // These options always turn on gray detection and parallel work; a caller who wants either off
  // uses `encode_png_with`.
  return encode_png_with(pixmap, PngOptions::from_compression(choice));
}

}  // namespace kx
