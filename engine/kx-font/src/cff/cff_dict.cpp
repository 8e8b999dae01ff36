// CFF DICT data: operands (integers and nibble-coded reals) followed by
// their operator, and the FontMatrix read from it.
#include <charconv>
#include <cmath>
#include <string>

#include "kx/font/cff.h"

namespace kx {
namespace {

// Turns DICT bytes into a list of operators, each with the operands that came before it, and picks
// a usable FontMatrix from such a list. parse_cff_dict reports no error: on truncated data or a
// reached limit it returns the entries completed so far. cff_dict_font_matrix works on that list,
// and first_fd_font_matrix runs both steps over a series of Font DICT ranges until one gives a
// matrix.
constexpr size_t kMaxEntries = 256;
constexpr size_t kMaxOperands = 48;
constexpr size_t kMaxRealText = 64;

// Reads the nibbles of a real number starting at data[i]; returns the value
// and moves i past the bytes used.
double read_real(Bytes data, size_t& i) {
  // The length is tested once per byte, and a byte adds at most four characters (two C nibbles,
  // "E-" each), so len can reach 68 and the spare places keep the writes inside the buffer.
  char text[kMaxRealText + 8];
  size_t len = 0;
  bool done = false;
  while (!done && i < data.size()) {
    const uint8_t b = data[i++];
    for (int shift = 4; shift >= 0; shift -= 4) {
      // High nibble first: the bytes E2 A2 5F give "-2.25", with F ending the number. The reserved
      // nibble D adds nothing.
      const int nib = (b >> shift) & 0xF;
      if (nib <= 9) {
        text[len++] = static_cast<char>('0' + nib);
      } else if (nib == 0xA) {
        text[len++] = '.';
      } else if (nib == 0xB) {
        text[len++] = 'E';
      } else if (nib == 0xC) {
        text[len++] = 'E';
        text[len++] = '-';
      } else if (nib == 0xE) {
        text[len++] = '-';
      } else if (nib == 0xF) {
        done = true;
        break;
      }
    }
    if (len > kMaxRealText) break;
  }
  // The text as a decimal number; anything else reads as 0.
  const char* first = text;
  const char* last = text + len;
  bool negative = false;
  if (first < last && *first == '-') {
    negative = true;
    ++first;
  }
  // from_chars accepts a minus sign itself, so without this test a doubled sign would pass as a
  // number.
  if (first == last || *first == '-') return 0;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ptr != last) return 0;
  if (ec == std::errc::result_out_of_range) {
    // An overflow reads as infinite (the FontMatrix check refuses it); an
    // underflow as 0.
    std::string_view t(first, static_cast<size_t>(last - first));
    size_t e = t.find('E');
    bool tiny = e != std::string_view::npos && e + 1 < t.size() && t[e + 1] == '-';
    v = tiny ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc()) {
    return 0;
  }
  return negative ? -v : v;
}

}  // namespace

std::vector<CffDictEntry> parse_cff_dict(Bytes dict) {
  std::vector<CffDictEntry> entries;
  std::vector<double> operands;
  const size_t n = dict.size();
  size_t i = 0;
  while (i < n && entries.size() < kMaxEntries) {
    const uint8_t b = dict[i++];
    if (b <= 21) {
      uint16_t op = b;
      if (b == 12) {
        if (i >= n) break;
        op = static_cast<uint16_t>(0x0C00 | dict[i++]);
      }
      entries.push_back({op, std::move(operands)});
      // A moved-from vector has an unspecified state; clearing it makes it fit for the next
      // operands.
      operands.clear();
      continue;
    }
    double v;
    if (b == 28) {
      if (n - i < 2) break;
      v = static_cast<int16_t>(uint16_t(dict[i] << 8 | dict[i + 1]));
      i += 2;
    } else if (b == 29) {
      if (n - i < 4) break;
      uint32_t u = uint32_t{dict[i]} << 24 | uint32_t{dict[i + 1]} << 16 | uint32_t{dict[i + 2]} << 8 | dict[i + 3];
      v = static_cast<int32_t>(u);
      i += 4;
    } else if (b == 30) {
      v = read_real(dict, i);
    } else if (b >= 32 && b <= 246) {
      v = int{b} - 139;
    } else if (b >= 247 && b <= 250) {
      if (i >= n) break;
      // Two-byte forms continue the one-byte range of -107 to 107: 247 0 is 108, 250 255 is 1131,
      // and 251 0 below is -108.
      v = (int{b} - 247) * 256 + dict[i++] + 108;
    } else if (b >= 251 && b <= 254) {
      if (i >= n) break;
      v = -(int{b} - 251) * 256 - dict[i++] - 108;
    } else {  // 22..27, 31 and 255 are reserved
      // Operands gathered before a reserved byte are dropped, so the next operator does not
      // receive them.
      operands.clear();
      continue;
    }
    operands.push_back(v);
    if (operands.size() > kMaxOperands) break;
  }
  return entries;
}

std::optional<Matrix> cff_dict_font_matrix(std::span<const CffDictEntry> dict) {
  for (const CffDictEntry& e : dict) {
    // A FontMatrix with the wrong operand count is passed over and the search goes on, but six
    // unusable values end it with none.
    if (e.op != kCffFontMatrix || e.operands.size() != 6) continue;
    float v[6];
    for (int k = 0; k < 6; ++k) {
      v[k] = static_cast<float>(e.operands[k]);
      if (!std::isfinite(v[k])) return std::nullopt;
    }
    float det = v[0] * v[3] - v[1] * v[2];
    if (!std::isfinite(det) || det == 0) return std::nullopt;
    return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  return std::nullopt;
}

std::optional<Matrix> first_fd_font_matrix(Bytes data, std::span<const CffRange> fds) {
  for (const CffRange& r : fds) {
    if (r.start > r.end || r.end > data.size()) continue;
    auto dict = parse_cff_dict(data.subspan(r.start, r.end - r.start));
    if (auto m = cff_dict_font_matrix(dict)) return m;
  }
  return std::nullopt;
}

}  // namespace kx
