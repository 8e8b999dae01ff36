// Reading loca entries in either format, and whether a format fits the data.
#pragma once

#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kx/core/shared_bytes.h"
#include "sfnt_read.h"

namespace kx::sfnt {

inline uint64_t loca_entry_count(Bytes loca, bool long_format) { return loca.size() / (long_format ? 4 : 2); }

// Entry i as a byte offset into glyf; an entry beyond the table reads as 0.
inline uint64_t loca_entry(Bytes loca, bool long_format, uint64_t i) {
  if (long_format) return u32(loca, 4 * i).value_or(0);
  return uint64_t{u16(loca, 2 * i).value_or(0)} * 2;
}

#if defined(__SSE2__)
// Entries 1.. of a short loca (entry 0 checked), eight at a time while a
// whole group of eight lies at or below `last`: the first entry left to
// check, or 0 when one falls or passes `limit`.
inline uint64_t loca_short_rises(const uint8_t* p, uint64_t last, uint64_t limit) {
  const __m128i sign = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  // v * 2 > limit exactly when v > limit / 2; no 16-bit value passes 0x1FFFF.
  const uint64_t half = std::min<uint64_t>(limit / 2, 0xFFFF);
  const __m128i bound = _mm_xor_si128(_mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(half))), sign);
  __m128i bad = _mm_setzero_si128();
  uint64_t i = 1;
  const auto swapped = [&](const uint8_t* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_xor_si128(_mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8)), sign);
  };
  for (; i + 7 <= last; i += 8) {
    const __m128i v = swapped(p + 2 * i);
    const __m128i previous = swapped(p + 2 * (i - 1));
    bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpgt_epi16(previous, v), _mm_cmpgt_epi16(v, bound)));
  }
  return _mm_movemask_epi8(bad) != 0 ? 0 : i;
}

// The same for a long loca, four entries at a time.
inline uint64_t loca_long_rises(const uint8_t* p, uint64_t last, uint64_t limit) {
  const __m128i sign = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
  const uint64_t capped = std::min<uint64_t>(limit, 0xFFFFFFFF);
  const __m128i bound = _mm_xor_si128(_mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(capped))), sign);
  const __m128i low = _mm_set1_epi32(0xFF);
  __m128i bad = _mm_setzero_si128();
  uint64_t i = 1;
  const auto swapped = [&](const uint8_t* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b0 = _mm_and_si128(x, low);
    const __m128i b1 = _mm_and_si128(_mm_srli_epi32(x, 8), low);
    const __m128i b2 = _mm_and_si128(_mm_srli_epi32(x, 16), low);
    const __m128i b3 = _mm_srli_epi32(x, 24);
    const __m128i v = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(b0, 24), _mm_slli_epi32(b1, 16)),
                                   _mm_or_si128(_mm_slli_epi32(b2, 8), b3));
    return _mm_xor_si128(v, sign);
  };
  for (; i + 3 <= last; i += 4) {
    const __m128i v = swapped(p + 4 * i);
    const __m128i previous = swapped(p + 4 * (i - 1));
    bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpgt_epi32(previous, v), _mm_cmpgt_epi32(v, bound)));
  }
  return _mm_movemask_epi8(bad) != 0 ? 0 : i;
}
#endif

// At least two entries, and entries 0..min(count - 1, max_index) never
// decrease and stay at or below `limit`.
inline bool loca_fits(Bytes loca, bool long_format, uint64_t max_index, uint64_t limit) {
  uint64_t count = loca_entry_count(loca, long_format);
  if (count < 2) return false;
  uint64_t last = std::min(count - 1, max_index);
  // Every entry up to `last` lies inside the table: read without checks (a
  // face of 17,000 glyphs is walked whole at every load), several entries
  // at a time where the instruction set allows.
  const uint8_t* p = loca.data();
  if ((long_format ? uint64_t{be32(p)} : uint64_t{be16(p)} * 2) > limit) return false;
  uint64_t i = 1;
#if defined(__SSE2__)
  if (!long_format) {
    i = loca_short_rises(p, last, limit);
  } else {
    i = loca_long_rises(p, last, limit);
  }
  if (i == 0) return false;
#endif
  for (; i <= last; ++i) {
    const uint64_t v = long_format ? be32(p + 4 * i) : uint64_t{be16(p + 2 * i)} * 2;
    const uint64_t previous = long_format ? be32(p + 4 * (i - 1)) : uint64_t{be16(p + 2 * (i - 1))} * 2;
    if (v < previous || v > limit) return false;
  }
  return true;
}

// The loca format the outline reader ends up with: the one head claims (1
// long, any other value short) unless only the other format fits the data,
// as the rebuild of a damaged font settles it.
inline bool effective_long_loca(uint16_t claimed_format, Bytes loca, uint64_t maxp_glyphs, uint64_t glyf_size) {
  const bool claimed_long = claimed_format == 1;
  const uint64_t count = loca_entry_count(loca, claimed_long);
  const uint64_t max_index = maxp_glyphs != 0 ? maxp_glyphs : (count == 0 ? 0 : count - 1);
  const uint64_t limit = glyf_size + 4;
  if (!loca_fits(loca, claimed_long, max_index, limit) && loca_fits(loca, !claimed_long, max_index, limit)) {
    return !claimed_long;
  }
  return claimed_long;
}

// Where glyph g lies in glyf, read as the outline reader reads damaged
// tables: a start beyond glyf, or an end beyond it on any glyph but the
// last the table describes (whose end is cut at glyf's end), gives an empty
// glyph; an end before the start leaves the record's own length to decide,
// up to glyf's end (`bounded` false).
struct GlyphSpan {
  uint64_t offset = 0;
  uint64_t size = 0;
  bool bounded = true;
};

inline GlyphSpan glyph_span(Bytes loca, bool long_format, uint64_t g, uint64_t glyf_size) {
  const uint64_t count = loca_entry_count(loca, long_format);
  if (g >= count) return {};
  const uint64_t start = loca_entry(loca, long_format, g);
  uint64_t end = g + 1 < count ? loca_entry(loca, long_format, g + 1) : start;
  if (start > glyf_size) return {};
  if (end > glyf_size) {
    if (g + 2 != count) return {};
    end = glyf_size;
  }
  if (end < start) return {start, glyf_size - start, false};
  return {start, end - start, true};
}

}  // namespace kx::sfnt
