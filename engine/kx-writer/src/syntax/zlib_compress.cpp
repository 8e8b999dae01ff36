/*
 * Compresses bytes into a zlib stream by one of two routes. Large input with at least two workers
 * is cut into pieces that zlib deflates in parallel and that are then joined under one header and
 * checksum; the rest goes through a libdeflate compressor kept per thread. The piece route also
 * serves as the fallback when libdeflate fails, and it falls back itself to stored blocks, so an
 * error from either library does not reach the caller.
 */
#include "kx/writer/zlib_compress.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "kx/core/worker_pool.h"

namespace kx {
namespace {

int clamp_level(int level) { return std::clamp(level, 1, 9); }

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per level and thread: making one costs more than
// compressing a small stream.
libdeflate_compressor* thread_compressor(int level) {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressors[10];
  auto& slot = compressors[level];
  if (!slot) slot.reset(libdeflate_alloc_compressor(level));
  return slot.get();
}

void append_stored_blocks(std::vector<uint8_t>& out, Bytes piece, bool last) {
  if (piece.empty()) {
    out.insert(out.end(), {uint8_t(last ? 1 : 0), 0, 0, 0xFF, 0xFF});
    return;
  }
  for (size_t at = 0; at < piece.size();) {
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. The
    // header holds the final bit, the length and its complement, low byte first.
    const size_t n = std::min<size_t>(piece.size() - at, 65535);
    const bool final_block = last && at + n == piece.size();
    out.insert(out.end(), {uint8_t(final_block ? 1 : 0), uint8_t(n & 0xFF), uint8_t(n >> 8), uint8_t(~n & 0xFF),
                           uint8_t((~n >> 8) & 0xFF)});
    out.insert(out.end(), piece.begin() + at, piece.begin() + at + n);
    at += n;
  }
  // An empty stored block, the same marker a sync flush leaves, ends the piece on a byte boundary
  // without closing the stream.
  if (!last) out.insert(out.end(), {0, 0, 0, 0xFF, 0xFF});
}

// Raw deflate of one piece; every piece but the last ends on a sync flush.
std::vector<uint8_t> deflate_piece(Bytes piece, int level, bool last) {
  std::vector<uint8_t> out;
  // The negative window size selects raw deflate: the zlib header and checksum are written once,
  // for the joined stream.
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    append_stored_blocks(out, piece, last);
    return out;
  }
  out.resize(piece.size() / 2 + 1024);
  z.next_in = const_cast<Bytef*>(piece.data());
  z.avail_in = static_cast<uInt>(piece.size());
  size_t used = 0;
  for (;;) {
    if (out.size() - used < 1024) out.resize(out.size() + std::max<size_t>(out.size(), 4096));
    z.next_out = out.data() + used;
    z.avail_out = static_cast<uInt>(out.size() - used);
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    used = out.size() - z.avail_out;
    if (rc == Z_STREAM_ERROR || (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)) {
      deflateEnd(&z);
      // Partial output is thrown away, so the stored blocks replace the piece instead of following
      // half of it.
      out.clear();
      append_stored_blocks(out, piece, last);
      return out;
    }
    // A flush is complete when the input is used up and output space is left over; a full buffer
    // may mean more bytes are pending. The last piece has to reach the end of the stream instead.
    if (last ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0)) break;
  }
  deflateEnd(&z);
  out.resize(used);
  return out;
}

uint8_t header_flags(int level) {
  const uint8_t flevel = level == 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const auto cmf_flg = static_cast<unsigned>((0x78 << 8) | (flevel << 6));
  // The low bits make the two header bytes a multiple of 31. At level 6, 0x7880 leaves 3, so 28 is
  // added and the header is 78 9C. The outer remainder turns 31 into 0.
  return static_cast<uint8_t>((flevel << 6) | (31 - cmf_flg % 31) % 31);
}

}  // namespace

std::vector<uint8_t> zlib_compress_pieces(Bytes data, int level) {
  level = clamp_level(level);
  // At least one piece, so that empty input still gets a final block.
  const size_t count = std::max<size_t>(1, (data.size() + kDeflatePieceSize - 1) / kDeflatePieceSize);
  struct Piece {
    std::vector<uint8_t> bytes;
    uLong adler = 1;
    size_t length = 0;
  };
  auto pieces = parallel_map(count, [&](size_t i) {
    const size_t begin = i * kDeflatePieceSize;
    const Bytes piece = data.subspan(std::min(begin, data.size()), std::min(kDeflatePieceSize, data.size() - std::min(begin, data.size())));
    Piece p;
    // Each piece starts with an empty window, so matches do not reach across a border and the
    // pieces can be deflated independently.
    p.bytes = deflate_piece(piece, level, i + 1 == count);
    p.adler = adler32(1, piece.data(), static_cast<uInt>(piece.size()));
    p.length = piece.size();
    return p;
  });
  // Two header bytes and four checksum bytes.
  size_t total = 6;
  for (const auto& p : pieces) total += p->bytes.size();
  std::vector<uint8_t> out;
  out.reserve(total);
  out.push_back(0x78);
  out.push_back(header_flags(level));
  uLong adler = 1;
  for (const auto& p : pieces) {
    out.insert(out.end(), p->bytes.begin(), p->bytes.end());
    // Merges the piece checksums without reading the data again; this needs the pieces in data
    // order and their uncompressed lengths.
    adler = adler32_combine(adler, p->adler, static_cast<z_off_t>(p->length));
  }
  // The zlib checksum is stored high byte first.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return out;
}

// The route depends on the worker count, so the same large input can give different bytes on
// different machines, though they inflate to the same data.
std::vector<uint8_t> zlib_compress(Bytes data, int level) {
  level = clamp_level(level);
  if (data.size() >= kParallelDeflateThreshold && worker_thread_count() >= 2) return zlib_compress_pieces(data, level);
  libdeflate_compressor* c = thread_compressor(level);
  if (c == nullptr) return zlib_compress_pieces(data, level);
  std::vector<uint8_t> out(libdeflate_zlib_compress_bound(c, data.size()));
  const size_t n = libdeflate_zlib_compress(c, data.data(), data.size(), out.data(), out.size());
  if (n == 0) return zlib_compress_pieces(data, level);
  // Sized to what it holds: callers keep the result (edited streams stay in
  // the document until saved), and the bound is about the input's size.
  out.resize(n);
  out.shrink_to_fit();
  return out;
}

}  // namespace kx
