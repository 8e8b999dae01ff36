// Walks the marker segments of the main header and of each tile-part
// header; nothing is decoded and nothing large is allocated.
#include "codestream_survey.h"

#include <algorithm>

#include "jpx_boxes.h"

namespace kx::jpx {
namespace {

constexpr uint8_t kSot = 0x90, kSod = 0x93, kEoc = 0xD9, kSiz = 0x51, kCod = 0x52, kCoc = 0x53;

// A marker segment: its marker and its content after the length field.
struct Segment {
  uint8_t marker;
  std::span<const uint8_t> body;
};

// The segments from `pos` up to (not including) the first `stop` marker;
// false when the walk met something that is not a segment first.
template <class Visit>
bool walk_segments(std::span<const uint8_t> cs, uint64_t& pos, uint8_t stop, Visit&& visit) {
  const uint64_t n = cs.size();
  while (pos + 2 <= n) {
    if (cs[pos] != 0xFF) return false;
    const uint8_t marker = cs[pos + 1];
    if (marker == stop) return true;
    if (pos + 4 > n) return false;
    const uint64_t length = be16(&cs[pos + 2]);
    if (length < 2 || pos + 2 + length > n) return false;
    visit(Segment{marker, cs.subspan(pos + 4, length - 2)});
    pos += 2 + length;
  }
  return false;
}

// SPcod / SPcoc: levels, code-block size, style, transform, then the
// precinct sizes when `with_precincts`.
bool read_style(std::span<const uint8_t> sp, bool with_precincts, CodingStyle& style) {
  if (sp.size() < 5) return false;
  style.levels = std::min<uint32_t>(sp[0], 32);
  style.block_width_exp = std::min<uint32_t>(sp[1] & 0x0F, 8) + 2;
  style.block_height_exp = std::min<uint32_t>(sp[2] & 0x0F, 8) + 2;
  style.precincts.clear();
  if (with_precincts) {
    const uint64_t count = uint64_t{style.levels} + 1;
    if (sp.size() < 5 + count) return false;
    style.precincts.assign(sp.begin() + 5, sp.begin() + 5 + static_cast<std::ptrdiff_t>(count));
  }
  return true;
}

std::optional<SizGeometry> read_siz(std::span<const uint8_t> b) {
  if (b.size() < 36) return std::nullopt;
  const uint8_t* p = b.data();
  SizGeometry g;
  g.x1 = be32(p + 2), g.y1 = be32(p + 6), g.x0 = be32(p + 10), g.y0 = be32(p + 14);
  g.tile_width = be32(p + 18), g.tile_height = be32(p + 22), g.tile_x0 = be32(p + 26), g.tile_y0 = be32(p + 30);
  const uint32_t count = be16(p + 34);
  if (count == 0 || b.size() < 36 + uint64_t{count} * 3) return std::nullopt;
  if (g.x0 >= g.x1 || g.y0 >= g.y1 || g.tile_width == 0 || g.tile_height == 0) return std::nullopt;
  if (g.tile_x0 > g.x0 || g.tile_y0 > g.y0 || uint64_t{g.tile_x0} + g.tile_width <= g.x0 ||
      uint64_t{g.tile_y0} + g.tile_height <= g.y0) {
    return std::nullopt;
  }
  for (uint32_t c = 0; c < count; ++c) {
    const uint8_t dx = p[36 + c * 3 + 1], dy = p[36 + c * 3 + 2];
    g.components.push_back({std::max<uint8_t>(dx, 1), std::max<uint8_t>(dy, 1)});
  }
  return g;
}

// COD or COC content applied to `styles`; a COC names one component, a COD
// sets those not named by a COC of the same header (`named`).
void apply_style(const Segment& s, std::vector<CodingStyle>& styles, std::vector<bool>& named) {
  const size_t count = styles.size();
  if (s.marker == kCod && s.body.size() >= 5) {
    CodingStyle style;
    if (!read_style(s.body.subspan(5), (s.body[0] & 1) != 0, style)) return;
    for (size_t c = 0; c < count; ++c) {
      if (!named[c]) styles[c] = style;
    }
  } else if (s.marker == kCoc) {
    const size_t index_bytes = count < 257 ? 1 : 2;
    if (s.body.size() < index_bytes + 1) return;
    const size_t c = index_bytes == 1 ? s.body[0] : be16(s.body.data());
    if (c >= count) return;
    CodingStyle style;
    if (!read_style(s.body.subspan(index_bytes + 1), (s.body[index_bytes] & 1) != 0, style)) return;
    styles[c] = style;
    named[c] = true;
  }
}

// The first SOC followed by a sound SIZ at or after `from`.
std::optional<uint64_t> find_codestream_start(std::span<const uint8_t> cs, uint64_t from) {
  constexpr uint8_t kStart[4] = {0xFF, 0x4F, 0xFF, kSiz};
  for (auto it = cs.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(from, cs.size()));;) {
    it = std::search(it, cs.end(), kStart, kStart + 4);
    if (it == cs.end()) return std::nullopt;
    const uint64_t at = static_cast<uint64_t>(it - cs.begin());
    if (at + 6 <= cs.size()) {
      const uint64_t length = be16(&cs[at + 4]);
      if (length >= 2 && at + 4 + length <= cs.size()) {
        const auto siz = read_siz(cs.subspan(at + 6, length - 2));
        if (siz && length == 38 + 3 * siz->components.size()) return at;
      }
    }
    ++it;
  }
}

void note_tile_styles(CodestreamSurvey& s, std::vector<CodingStyle> styles) {
  if (std::find(s.tile_styles.begin(), s.tile_styles.end(), styles) != s.tile_styles.end()) return;
  if (styles == s.styles) return;
  if (s.tile_styles.size() >= kMaxTileStyleSets) {
    s.tile_styles_dropped = true;
    return;
  }
  s.tile_styles.push_back(std::move(styles));
}

}  // namespace

CodestreamSurvey survey_main_header(std::span<const uint8_t> cs) {
  CodestreamSurvey s;
  if (cs.size() < 2 || cs[0] != 0xFF || cs[1] != 0x4F) return s;
  const uint64_t n = cs.size();
  uint64_t pos = 2;
  std::vector<bool> named;
  const bool header_whole = walk_segments(cs, pos, kSot, [&](const Segment& seg) {
    if (seg.marker == kSiz && !s.geometry) {
      s.geometry = read_siz(seg.body);
      if (s.geometry) {
        const SizGeometry& g = *s.geometry;
        const uint64_t across = (uint64_t{g.x1} - g.tile_x0 + g.tile_width - 1) / g.tile_width;
        const uint64_t down = (uint64_t{g.y1} - g.tile_y0 + g.tile_height - 1) / g.tile_height;
        s.tile_count = std::max<uint64_t>(across * down, 1);
        s.styles.assign(g.components.size(), CodingStyle{});
        named.assign(g.components.size(), false);
      }
    } else if (seg.marker == kCod && seg.body.size() > 4 && seg.body[4] >= 2) {
      // The MCT byte of SGcod, counted from the codestream's start.
      s.mct_patch_offset = static_cast<uint64_t>(seg.body.data() - cs.data()) + 4;
    }
    if (!s.styles.empty()) apply_style(seg, s.styles, named);
  });
  if (!header_whole) return s;
  // The chain of tile-parts from the first SOT, with the styles their
  // headers set.
  // A tile-part that runs to the data's end, or a chain that breaks, may
  // have run into a second codestream.
  const uint64_t first_sot = pos;
  const auto open_end = [&] {
    s.second_codestream = find_codestream_start(cs, first_sot);
    return s;
  };
  const auto broken = [&] {
    s.tile_parts_consistent = false;
    return open_end();
  };
  while (pos + 12 <= n && cs[pos] == 0xFF && cs[pos + 1] == kSot) {
    const uint32_t psot = be32(&cs[pos + 6]);
    if (!s.styles.empty() && s.styles.size() <= kMostComponents) {
      std::optional<std::vector<CodingStyle>> styles;
      std::vector<bool> tile_named(s.styles.size(), false);
      uint64_t at = pos + 12;
      walk_segments(cs, at, kSod, [&](const Segment& seg) {
        if (seg.marker != kCod && seg.marker != kCoc) return;
        if (!styles) styles = s.styles;
        apply_style(seg, *styles, tile_named);
      });
      if (styles) note_tile_styles(s, std::move(*styles));
    }
    if (psot == 0) {
      s.sound = true;
      return open_end();
    }
    if (psot < 14) return broken();
    const uint64_t next = pos + psot;
    if (next + 2 > n) {
      if (next > n) s.past_end_length_offset = pos + 6;
      return open_end();
    }
    if (cs[next] == 0xFF && cs[next + 1] == kSot) {
      pos = next;
      continue;
    }
    if (!(cs[next] == 0xFF && cs[next + 1] == kEoc)) return broken();
    s.sound = true;
    return s;
  }
  return s;
}

}  // namespace kx::jpx
