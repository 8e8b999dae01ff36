/*
 * Stores a glyph's advance and its outline, in a form that depends on a shared memory budget.
 * store() keeps a ready Path while the budget lasts and packs the outline into bytes after that;
 * path() hands out the kept Path or unpacks a new one. The packing and unpacking functions rely on
 * one byte layout and must change together.
 */
#include "kx/font/glyph_record.h"

#include <cmath>
#include <cstring>

namespace kx {

// Adds all the bytes or leaves the counter alone. The test subtracts from the budget because
// current + bytes could overflow, and the first half keeps that subtraction from wrapping. A
// failed exchange reloads current, so the next round tests the new total.
bool reserve_outline_bytes(std::atomic<uint64_t>& counter, uint64_t bytes) {
  uint64_t current = counter.load(std::memory_order_relaxed);
  for (;;) {
    if (bytes > kGlyphOutlineBudget || current > kGlyphOutlineBudget - bytes) return false;
    if (counter.compare_exchange_weak(current, current + bytes, std::memory_order_relaxed)) return true;
  }
}

namespace {

// The doubled value must be a whole 16-bit number, so the range is -16384 to 16383.5: 100.5 is
// kept as 201, while 100.25 does not fit. NaN fails the comparisons.
bool fits_half_units(float v) {
  float twice = v * 2.0f;
  return twice >= -32768.0f && twice <= 32767.0f && twice == std::nearbyint(twice);
}

size_t point_count(const Path& path) {
  size_t n = 0;
  for (const PathSeg& seg : path) n += seg.point_count();
  return n;
}

}  // namespace

// The block holds one kind byte per segment, then the coordinates: 3 segments with 2 points take 3
// + 2 * 2 * 2 = 11 bytes in half units, or 19 as floats. One coordinate that does not fit turns
// the whole outline to floats, as there is one form per block.
PackedOutline pack_glyph_outline(const Path& path) {
  bool half = true;
  for (const PathSeg& seg : path) {
    for (const Point& p : seg.points()) half = half && fits_half_units(p.x) && fits_half_units(p.y);
  }
  PackedOutline out;
  out.form = half ? GlyphOutlineForm::PackedHalfUnits : GlyphOutlineForm::PackedFloat;
  const size_t width = half ? 2 : 4;
  out.block.resize(path.size() + point_count(path) * 2 * width);
  uint8_t* kinds = out.block.data();
  uint8_t* coords = kinds + path.size();
  auto put = [&](float v) {
    if (half) {
      // Bytes go low first on any machine: -1.5 becomes -3, or 0xFFFD, stored as FD FF.
      uint16_t u = uint16_t(int16_t(std::nearbyint(v * 2.0f)));
      coords[0] = uint8_t(u);
      coords[1] = uint8_t(u >> 8);
    } else {
      uint32_t u;
      std::memcpy(&u, &v, 4);
      for (int i = 0; i < 4; ++i) coords[i] = uint8_t(u >> (8 * i));
    }
    coords += width;
  };
  for (const PathSeg& seg : path) {
    *kinds++ = uint8_t(seg.kind);
    for (const Point& p : seg.points()) {
      put(p.x);
      put(p.y);
    }
  }
  return out;
}

Path unpack_glyph_outline(Bytes block, uint32_t segment_count, GlyphOutlineForm form) {
  const size_t kinds = std::min<size_t>(block.size(), segment_count);
  const bool half = form == GlyphOutlineForm::PackedHalfUnits;
  const size_t width = half ? 2 : 4;
  size_t at = kinds;
  auto next = [&]() -> float {
    // The offset never passes the block's end, so the subtraction cannot wrap. Once the bytes run
    // short, this and all later coordinates read as 0.
    if (block.size() - at < width) {
      at = block.size();
      return 0.0f;
    }
    const uint8_t* p = block.data() + at;
    at += width;
    if (half) return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) * 0.5f;
    uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  };
  Path path = Path::with_capacity(kinds);
  for (size_t i = 0; i < kinds; ++i) {
    const uint8_t kind = block[i];
    PathSeg seg;
    seg.kind = kind <= 3 ? PathSegKind(kind) : PathSegKind::Close;
    for (size_t k = 0; k < seg.point_count(); ++k) {
      seg.pts[k].x = next();
      seg.pts[k].y = next();
    }
    path.push(seg);
  }
  return path;
}

// Fills plain fields without a lock, so it must finish before another thread reads the record. A
// NaN or infinite advance becomes 0.
void GlyphRecord::store(Path outline, float advance, std::atomic<uint64_t>& outline_bytes) {
  advance_ = std::isfinite(advance) ? advance : 0.0f;
  segments_ = uint32_t(outline.size());
  if (outline.empty()) {
    form_ = GlyphOutlineForm::None;
    return;
  }
  if (reserve_outline_bytes(outline_bytes, uint64_t{outline.size()} * kGlyphSegmentCost)) {
    // The copy is reserved for the exact segment count, so spare capacity of the incoming path is
    // not kept with it.
    Path fitted = Path::with_capacity(outline.size());
    for (const PathSeg& seg : outline) fitted.push(seg);
    full_ = std::make_shared<const Path>(std::move(fitted));
    form_ = GlyphOutlineForm::Full;
    return;
  }
  PackedOutline packed = pack_glyph_outline(outline);
  packed_length_ = uint32_t(packed.block.size());
  packed_ = std::make_unique<uint8_t[]>(packed.block.size());
  std::memcpy(packed_.get(), packed.block.data(), packed.block.size());
  form_ = packed.form;
}

// A full outline is shared, but a packed one is unpacked anew on each call, so a caller that needs
// it repeatedly does well to keep the result. Null stands for an empty outline.
std::shared_ptr<const Path> GlyphRecord::path() const {
  switch (form_) {
    case GlyphOutlineForm::Full:
      return full_;
    case GlyphOutlineForm::PackedFloat:
    case GlyphOutlineForm::PackedHalfUnits:
      return std::make_shared<const Path>(
          unpack_glyph_outline(Bytes(packed_.get(), packed_length_), segments_, form_));
    case GlyphOutlineForm::None:
      break;
  }
  return nullptr;
}

}  // namespace kx
