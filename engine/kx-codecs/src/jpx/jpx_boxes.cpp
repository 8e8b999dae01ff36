// Locating the JPEG 2000 data, the signature repair, the SIZ header and the
// canvas clamp.
#include "jpx_boxes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kx/codecs/jpx.h"

namespace kx {
namespace jpx {
namespace {

// Finds the JPEG 2000 data inside a byte buffer and reads what is needed from its headers without
// decoding. Either a JP2 file or a bare codestream is accepted: locate_jpx_data skips leading
// bytes, repair_jp2_signature rebuilds a damaged first box, and find_box walks the boxes for the
// later steps. On top of these, read_jpx_header takes the canvas from SIZ and jpx_canvas_clamp
// compares it with the sizes stated elsewhere. Apart from the repaired copy, byte results are
// views into the caller's data, which must outlive them.
constexpr uint8_t kSignatureBox[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr size_t kSearchWindow = 4096;

// First position in data[0, window) where `pattern` lies wholly inside it.
std::optional<size_t> find_in_window(std::span<const uint8_t> data, std::span<const uint8_t> pattern) {
  const size_t window = std::min(data.size(), kSearchWindow);
  if (window < pattern.size()) return std::nullopt;
  auto end = data.begin() + static_cast<std::ptrdiff_t>(window);
  auto it = std::search(data.begin(), end, pattern.begin(), pattern.end());
  if (it == end) return std::nullopt;
  return static_cast<size_t>(it - data.begin());
}

}  // namespace

bool starts_with_signature_box(std::span<const uint8_t> data) {
  return data.size() >= 12 && std::memcmp(data.data(), kSignatureBox, 12) == 0;
}

bool starts_with_codestream(std::span<const uint8_t> data) {
  return data.size() >= 4 && std::memcmp(data.data(), kCodestreamStart, 4) == 0;
}

// The loop condition keeps 8 readable bytes at `pos`, enough for the 32-bit length and the
// four-character type. Lengths count the header itself.
std::optional<std::span<const uint8_t>> find_box(std::span<const uint8_t> data, std::string_view type,
                                                 uint64_t max_boxes) {
  uint64_t pos = 0;
  for (uint64_t n = 0; n < max_boxes && data.size() - pos >= 8; ++n) {
    const uint8_t* p = data.data() + pos;
    uint64_t length = be32(p);
    uint64_t header = 8;
    // Length 1 announces a 64-bit length after the type, so the content starts at 16 instead of 8.
    // Length 0 means the box runs to the end of the data.
    if (length == 1) {
      if (data.size() - pos < 16) break;
      length = uint64_t{be32(p + 8)} << 32 | be32(p + 12);
      header = 16;
    } else if (length == 0) {
      length = data.size() - pos;
    }
    // Besides rejecting nonsense, this guarantees that `pos` advances by at least 8 each round, so
    // the walk ends.
    if (length < header) break;
    const uint64_t left = data.size() - pos;
    if (std::string_view(reinterpret_cast<const char*>(p + 4), 4) == type) {
      // Both `length` and `left` are at least `header` here, so the subtraction cannot wrap. A box
      // claiming 20 bytes with 12 left yields 4 bytes of content.
      return data.subspan(pos + header, std::min(length, left) - header);
    }
    // Tested before the addition: `pos` stays below data.size(), and a huge 64-bit length cannot
    // overflow it.
    if (length >= left) break;
    pos += length;
  }
  return std::nullopt;
}

std::optional<std::span<const uint8_t>> find_codestream(std::span<const uint8_t> data) {
  if (starts_with_signature_box(data)) return find_box(data, "jp2c");
  if (starts_with_codestream(data)) return data;
  return std::nullopt;
}

std::vector<std::optional<uint32_t>> palette_entry_precisions(std::span<const uint8_t> data) {
  if (!starts_with_signature_box(data)) return {};
  auto jp2h = find_box(data, "jp2h");
  if (!jp2h) return {};
  // A box takes at least 8 bytes, so this bound never cuts a walk short: 80 bytes hold at most 10
  // boxes and the limit is 11.
  const uint64_t most = jp2h->size() / 8 + 1;
  auto pclr = find_box(*jp2h, "pclr", most);
  auto cmap = find_box(*jp2h, "cmap", most);
  if (!pclr || !cmap || pclr->size() < 3) return {};
  const uint32_t entries = be16(pclr->data());
  const uint32_t columns = (*pclr)[2];
  // With at least one column, each at least one byte wide, `row_bytes` below is never zero as a
  // divisor.
  if (columns == 0 || pclr->size() < 3 + uint64_t{columns}) return {};
  std::vector<uint32_t> bits(columns), bytes(columns);
  uint64_t row_bytes = 0;
  for (uint32_t j = 0; j < columns; ++j) {
    // The low seven bits hold the depth minus one, the top bit the sign: 0x03 means 4 bits, stored
    // in one byte.
    bits[j] = ((*pclr)[3 + j] & 0x7F) + 1u;
    bytes[j] = (bits[j] + 7) / 8;
    row_bytes += bytes[j];
  }
  const uint8_t* rows = pclr->data() + 3 + columns;
  // Only whole rows that are really present count, so a palette cut short is judged by the entries
  // it still has.
  const uint64_t available = (pclr->size() - 3 - columns) / row_bytes;
  std::vector<uint64_t> largest(columns, 0);
  for (uint64_t e = 0; e < std::min<uint64_t>(entries, available); ++e) {
    const uint8_t* p = rows + e * row_bytes;
    for (uint32_t j = 0; j < columns; ++j) {
      uint64_t v = 0;
      for (uint32_t b = 0; b < bytes[j]; ++b) v = v << 8 | *p++;
      largest[j] = std::max(largest[j], v);
    }
  }
  std::vector<std::optional<uint32_t>> out(cmap->size() / 4);
  bool any = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* m = cmap->data() + i * 4;
    const uint32_t column = m[3];
    // Only components mapped through the palette (type 1) with an existing column qualify. Depths
    // of 32 and more are left out, which also covers columns too wide for the 64-bit `v`.
    if (m[2] != 1 || column >= columns || bits[column] >= 32) continue;
    // A column stated as 4 bits allows up to 15; if an entry holds 200, the component is widened
    // to its stored byte, 8 bits. Four-byte entries give 31, the most a plane can hold.
    if (largest[column] <= (uint64_t{1} << bits[column]) - 1) continue;
    out[i] = std::min<uint32_t>(bytes[column] * 8, 31);
    any = true;
  }
  if (!any) return {};
  return out;
}

}  // namespace jpx

Result<std::span<const uint8_t>> locate_jpx_data(std::span<const uint8_t> data) {
  if (jpx::starts_with_signature_box(data)) return data;
  const Error missing = Error::codec("JPX: no JP2 signature or codestream found");
  if (data.size() < 4) return missing;
  if (jpx::starts_with_codestream(data)) return data;
  std::optional<size_t> box;
  if (data.size() >= 12) box = jpx::find_in_window(data, jpx::kSignatureBox);
  std::optional<size_t> stream = jpx::find_in_window(data, jpx::kCodestreamStart);
  if (!box && !stream) return missing;
  // The earlier match wins, and an absent one counts as SIZE_MAX. In an intact JP2 file the
  // signature precedes the codestream, so the boxes are kept.
  const size_t start = std::min(box.value_or(SIZE_MAX), stream.value_or(SIZE_MAX));
  return data.subspan(start);
}

std::optional<std::vector<uint8_t>> repair_jp2_signature(std::span<const uint8_t> data) {
  // Searches for the last 8 bytes of the signature box only, so the damage that can be repaired is
  // in the 4 length bytes before them.
  const auto i = jpx::find_in_window(data, std::span<const uint8_t>(jpx::kSignatureBox + 4, 8));
  if (!i || *i < 4) return std::nullopt;
  // An intact length needs no repair, so running this on data already repaired returns nothing.
  if (std::memcmp(data.data() + *i - 4, jpx::kSignatureBox, 4) == 0) return std::nullopt;
  // A codestream that starts before the damaged box comes first.
  const auto before = data.first(*i);
  if (std::search(before.begin(), before.end(), std::begin(jpx::kCodestreamStart), std::end(jpx::kCodestreamStart)) !=
      before.end()) {
    return std::nullopt;
  }
  try {
    // A fresh 12-byte signature replaces everything up to the end of the damaged one, so bytes
    // ahead of the box are dropped too.
    std::vector<uint8_t> out(std::begin(jpx::kSignatureBox), std::end(jpx::kSignatureBox));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(*i + 8), data.end());
    return out;
  } catch (const std::bad_alloc&) {
    // Running out of memory looks like "nothing to repair"; the callers then go on with
    // locate_jpx_data.
    return std::nullopt;
  }
}

Result<JpxHeader> read_jpx_header(std::span<const uint8_t> data) {
  KX_TRY_ASSIGN(auto located, locate_jpx_data(data));
  std::span<const uint8_t> cs = located;
  if (jpx::starts_with_signature_box(located)) {
    auto box = jpx::find_box(located, "jp2c");
    if (!box) return Error::codec("JPX: no codestream box");
    cs = *box;
  }
  // 45 bytes reach through the first component's entry in SIZ: the component count sits at 40 and
  // the first depth byte at 42.
  if (cs.size() < 45 || !jpx::starts_with_codestream(cs)) return Error::codec("JPX: missing SIZ marker");
  const uint8_t* p = cs.data();
  const uint32_t xsiz = jpx::be32(p + 8), ysiz = jpx::be32(p + 12);
  const uint32_t xo = jpx::be32(p + 16), yo = jpx::be32(p + 20);
  const uint16_t csiz = jpx::be16(p + 40);
  // The origin must lie inside the canvas, or the unsigned subtractions below would wrap.
  if (csiz == 0 || xo >= xsiz || yo >= ysiz) return Error::codec("JPX: invalid SIZ");
  JpxHeader h;
  h.width = xsiz - xo;
  h.height = ysiz - yo;
  h.components = static_cast<uint8_t>(std::min<uint16_t>(csiz, 255));
  // Taken from the first component alone; others may differ.
  h.bit_depth = static_cast<uint8_t>((p[42] & 0x7F) + 1);
  return h;
}

// Returns the size to limit decoding to, or nothing when no limit applies or the header cannot be
// read. `repaired` owns the bytes `d` may point to, so it has to live as long as `d`.
std::optional<JpxCanvas> jpx_canvas_clamp(std::span<const uint8_t> data, const JpxParams& params) {
  std::optional<std::vector<uint8_t>> repaired = repair_jp2_signature(data);
  std::span<const uint8_t> d;
  if (repaired) {
    d = *repaired;
  } else {
    auto located = locate_jpx_data(data);
    if (!located) return std::nullopt;
    d = *located;
  }
  auto header = read_jpx_header(d);
  if (!header) return std::nullopt;
  const uint32_t w = header->width, h = header->height;
  if (jpx::starts_with_signature_box(d)) {
    if (auto jp2h = jpx::find_box(d, "jp2h")) {
      auto ihdr = jpx::find_box(*jp2h, "ihdr");
      if (ihdr && ihdr->size() >= 8) {
        // ihdr stores the height before the width.
        const uint32_t ih = jpx::be32(ihdr->data()), iw = jpx::be32(ihdr->data() + 4);
        if (ih != 0 && iw != 0) {
          // A usable ihdr settles the matter: if it covers the SIZ canvas, the declared size is
          // not consulted. Zero fields fall through to the declared size instead.
          if (iw >= w && ih >= h) return std::nullopt;
          return JpxCanvas{std::min(w, iw), std::min(h, ih)};
        }
      }
    }
  }
  if (!params.declared_size || params.declared_size->first == 0 || params.declared_size->second == 0) {
    return std::nullopt;
  }
  const auto [dw, dh] = *params.declared_size;
  const uint64_t declared = uint64_t{dw} * dh;
  // The canvas must exceed four times the declared area. For 100x100 declared, 200x200 passes
  // unlimited, while 201x200 is limited to 100x100. The 2^62 bound keeps `4 * declared` from
  // overflowing.
  if (declared < (uint64_t{1} << 62) && 4 * declared < uint64_t{w} * h) {
    return JpxCanvas{std::min(w, dw), std::min(h, dh)};
  }
  return std::nullopt;
}

}  // namespace kx
