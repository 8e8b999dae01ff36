#include "kx/writer/qr_code.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace kx {
namespace {

constexpr int8_t kEccPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr int8_t kBlocks[4][41] = {
    {-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};
// Format-information bits of the levels L, M, Q, H.
constexpr uint32_t kFormatLevelBits[4] = {1, 0, 3, 2};

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

char level_letter(QrLevel level) { return "LMQH"[static_cast<int>(level)]; }

int raw_data_modules(int version) {
  int result = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const int align = version / 7 + 2;
    result -= (25 * align - 10) * align - 55;
    if (version >= 7) result -= 36;
  }
  return result;
}

int data_codewords(int version, QrLevel level) {
  const int l = static_cast<int>(level);
  return raw_data_modules(version) / 8 - kEccPerBlock[l][version] * kBlocks[l][version];
}

class BitBuffer {
 public:
  void put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(static_cast<uint8_t>((value >> i) & 1));
  }
  std::vector<uint8_t> bits;
};

enum class Mode : uint8_t { Numeric = 0, Alphanumeric = 1, Byte = 2 };

int count_bits(Mode mode, int version) {
  const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  static constexpr int kBits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
  return kBits[static_cast<int>(mode)][group];
}

uint32_t mode_indicator(Mode mode) { return mode == Mode::Numeric ? 1 : mode == Mode::Alphanumeric ? 2 : 4; }

struct Segment {
  Mode mode;
  std::string_view text;
};

bool is_alphanumeric(char c) { return kAlphanumeric.find(c) != std::string_view::npos; }

// Segments of the fewest bits under the character-count widths of
// `version`'s group: a search over the mode of every character, costs in
// sixths of a bit.
std::vector<Segment> optimal_segments(std::string_view text, int version) {
  if (text.empty()) return {};
  constexpr int kModes = 3;
  const int head[kModes] = {(4 + count_bits(Mode::Numeric, version)) * 6,
                            (4 + count_bits(Mode::Alphanumeric, version)) * 6,
                            (4 + count_bits(Mode::Byte, version)) * 6};
  constexpr int kNone = -1;
  std::vector<std::array<int, kModes>> from(text.size());
  std::array<long, kModes> prev = {head[0], head[1], head[2]};
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::array<long, kModes> cur = {LONG_MAX, LONG_MAX, LONG_MAX};
    from[i] = {kNone, kNone, kNone};
    cur[2] = prev[2] + 48;
    from[i][2] = 2;
    if (is_alphanumeric(c)) {
      cur[1] = prev[1] + 33;
      from[i][1] = 1;
    }
    if (c >= '0' && c <= '9') {
      cur[0] = prev[0] + 20;
      from[i][0] = 0;
    }
    // A new segment may start after this character in any mode.
    for (int j = 0; j < kModes; ++j)
      for (int k = 0; k < kModes; ++k) {
        if (from[i][k] == kNone) continue;
        const long switched = (cur[k] + 5) / 6 * 6 + head[j];
        if (switched < cur[j]) {
          cur[j] = switched;
          from[i][j] = k;
        }
      }
    prev = cur;
  }
  int mode = 0;
  for (int m = 1; m < kModes; ++m)
    if (prev[m] < prev[mode]) mode = m;
  std::vector<int> modes(text.size());
  for (size_t i = text.size(); i-- > 0;) {
    mode = from[i][mode];
    modes[i] = mode;
  }
  std::vector<Segment> segments;
  size_t start = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || modes[i] != modes[start]) {
      segments.push_back({static_cast<Mode>(modes[start]), text.substr(start, i - start)});
      start = i;
    }
  }
  return segments;
}

// The bits of the segments for `version`, or false when a count does not
// fit its field.
bool append_segments(BitBuffer& bb, const std::vector<Segment>& segments, int version) {
  for (const Segment& s : segments) {
    const int ccb = count_bits(s.mode, version);
    if (s.text.size() >= (size_t{1} << ccb)) return false;
    bb.put(mode_indicator(s.mode), 4);
    bb.put(static_cast<uint32_t>(s.text.size()), ccb);
    if (s.mode == Mode::Numeric) {
      for (size_t i = 0; i < s.text.size(); i += 3) {
        const size_t n = std::min<size_t>(3, s.text.size() - i);
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k) v = v * 10 + static_cast<uint32_t>(s.text[i + k] - '0');
        bb.put(v, static_cast<int>(n * 3 + 1));
      }
    } else if (s.mode == Mode::Alphanumeric) {
      size_t i = 0;
      for (; i + 2 <= s.text.size(); i += 2)
        bb.put(static_cast<uint32_t>(kAlphanumeric.find(s.text[i]) * 45 + kAlphanumeric.find(s.text[i + 1])), 11);
      if (i < s.text.size()) bb.put(static_cast<uint32_t>(kAlphanumeric.find(s.text[i])), 6);
    } else {
      for (char c : s.text) bb.put(static_cast<uint8_t>(c), 8);
    }
  }
  return true;
}

uint8_t gf_multiply(uint8_t x, uint8_t y) {
  uint32_t z = 0;
  for (int i = 7; i >= 0; --i) {
    z = (z << 1) ^ ((z >> 7) * 0x11D);
    z ^= ((y >> i) & 1u) * x;
  }
  return static_cast<uint8_t>(z);
}

std::vector<uint8_t> rs_divisor(int degree) {
  std::vector<uint8_t> result(static_cast<size_t>(degree), 0);
  result.back() = 1;
  uint8_t root = 1;
  for (int i = 0; i < degree; ++i) {
    for (size_t j = 0; j < result.size(); ++j) {
      result[j] = gf_multiply(result[j], root);
      if (j + 1 < result.size()) result[j] ^= result[j + 1];
    }
    root = gf_multiply(root, 0x02);
  }
  return result;
}

std::vector<uint8_t> rs_remainder(const std::vector<uint8_t>& data, const std::vector<uint8_t>& divisor) {
  std::vector<uint8_t> result(divisor.size(), 0);
  for (uint8_t b : data) {
    const uint8_t factor = b ^ result[0];
    result.erase(result.begin());
    result.push_back(0);
    for (size_t i = 0; i < result.size(); ++i) result[i] ^= gf_multiply(divisor[i], factor);
  }
  return result;
}

// Data codewords split into blocks, each with its error correction, interleaved.
std::vector<uint8_t> add_error_correction(const std::vector<uint8_t>& data, int version, QrLevel level) {
  const int l = static_cast<int>(level);
  const int blocks = kBlocks[l][version];
  const int ecc_len = kEccPerBlock[l][version];
  const int raw = raw_data_modules(version) / 8;
  const int short_blocks = blocks - raw % blocks;
  const int short_len = raw / blocks;
  const std::vector<uint8_t> divisor = rs_divisor(ecc_len);
  std::vector<std::vector<uint8_t>> all;
  size_t k = 0;
  for (int i = 0; i < blocks; ++i) {
    const size_t n = static_cast<size_t>(short_len - ecc_len + (i < short_blocks ? 0 : 1));
    std::vector<uint8_t> block(data.begin() + static_cast<ptrdiff_t>(k), data.begin() + static_cast<ptrdiff_t>(k + n));
    k += n;
    const std::vector<uint8_t> ecc = rs_remainder(block, divisor);
    if (i < short_blocks) block.push_back(0);  // a gap so that columns line up
    block.insert(block.end(), ecc.begin(), ecc.end());
    all.push_back(std::move(block));
  }
  std::vector<uint8_t> result;
  for (size_t i = 0; i < all[0].size(); ++i)
    for (int j = 0; j < blocks; ++j)
      if (i != static_cast<size_t>(short_len - ecc_len) || j >= short_blocks) result.push_back(all[j][i]);
  return result;
}

class Canvas {
 public:
  explicit Canvas(int version) : version_(version), size_(17 + 4 * version) {
    modules_.assign(static_cast<size_t>(size_ * size_), 0);
    function_.assign(static_cast<size_t>(size_ * size_), 0);
  }
  int size() const { return size_; }
  bool get(int x, int y) const { return modules_[static_cast<size_t>(y * size_ + x)] != 0; }
  void set_function(int x, int y, bool dark) {
    modules_[static_cast<size_t>(y * size_ + x)] = dark;
    function_[static_cast<size_t>(y * size_ + x)] = 1;
  }

  void draw_function_patterns() {
    for (int i = 0; i < size_; ++i) {
      set_function(6, i, i % 2 == 0);
      set_function(i, 6, i % 2 == 0);
    }
    finder(3, 3);
    finder(size_ - 4, 3);
    finder(3, size_ - 4);
    const std::vector<int> align = alignment_positions();
    const size_t n = align.size();
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
        alignment(align[i], align[j]);
      }
    format_bits(QrLevel::L, 0);
    version_bits();
  }

  void format_bits(QrLevel level, int mask) {
    const uint32_t data = kFormatLevelBits[static_cast<int>(level)] << 3 | static_cast<uint32_t>(mask);
    uint32_t rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const uint32_t bits = (data << 10 | rem) ^ 0x5412;
    const auto bit = [&](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i) set_function(8, i, bit(i));
    set_function(8, 7, bit(6));
    set_function(8, 8, bit(7));
    set_function(7, 8, bit(8));
    for (int i = 9; i < 15; ++i) set_function(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i) set_function(size_ - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i) set_function(8, size_ - 15 + i, bit(i));
    set_function(8, size_ - 8, true);
  }

  void draw_codewords(const std::vector<uint8_t>& data) {
    size_t i = 0;
    for (int right = size_ - 1; right >= 1; right -= 2) {
      if (right == 6) right = 5;
      for (int vert = 0; vert < size_; ++vert)
        for (int j = 0; j < 2; ++j) {
          const int x = right - j;
          const bool upward = ((right + 1) & 2) == 0;
          const int y = upward ? size_ - 1 - vert : vert;
          const size_t at = static_cast<size_t>(y * size_ + x);
          if (!function_[at] && i < data.size() * 8) {
            modules_[at] = (data[i >> 3] >> (7 - (i & 7))) & 1;
            ++i;
          }
        }
    }
  }

  void apply_mask(int mask) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        bool invert = false;
        switch (mask) {
          case 0: invert = (x + y) % 2 == 0; break;
          case 1: invert = y % 2 == 0; break;
          case 2: invert = x % 3 == 0; break;
          case 3: invert = (x + y) % 3 == 0; break;
          case 4: invert = (x / 3 + y / 2) % 2 == 0; break;
          case 5: invert = x * y % 2 + x * y % 3 == 0; break;
          case 6: invert = (x * y % 2 + x * y % 3) % 2 == 0; break;
          default: invert = ((x + y) % 2 + x * y % 3) % 2 == 0; break;
        }
        const size_t at = static_cast<size_t>(y * size_ + x);
        if (!function_[at] && invert) modules_[at] ^= 1;
      }
  }

  const std::vector<uint8_t>& modules() const { return modules_; }

 private:
  void finder(int cx, int cy) {
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const int dist = std::max(std::abs(dx), std::abs(dy));
        const int x = cx + dx, y = cy + dy;
        if (x >= 0 && x < size_ && y >= 0 && y < size_) set_function(x, y, dist != 2 && dist != 4);
      }
  }
  void alignment(int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) set_function(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
  }
  std::vector<int> alignment_positions() const {
    if (version_ == 1) return {};
    const int n = version_ / 7 + 2;
    const int step = version_ == 32 ? 26 : (version_ * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
    std::vector<int> result = {6};
    for (int pos = size_ - 7; static_cast<int>(result.size()) < n; pos -= step) result.insert(result.begin() + 1, pos);
    return result;
  }
  void version_bits() {
    if (version_ < 7) return;
    uint32_t rem = static_cast<uint32_t>(version_);
    for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
    const uint32_t bits = static_cast<uint32_t>(version_) << 12 | rem;
    for (int i = 0; i < 18; ++i) {
      const bool bit = ((bits >> i) & 1) != 0;
      const int a = size_ - 11 + i % 3, b = i / 3;
      set_function(a, b, bit);
      set_function(b, a, bit);
    }
  }

  int version_;
  int size_;
  std::vector<uint8_t> modules_;
  std::vector<uint8_t> function_;
};

Error too_long(size_t n, QrLevel level) {
  return Error::invalid_argument("QR data too long: " + std::to_string(n) +
                                 " bytes do not fit a version-40 symbol at level " + level_letter(level));
}

// Finder-like runs along one line: 40 for each place reading dark, light,
// dark x3, light, dark unless the four modules on both sides hold a dark one.
uint32_t finder_score(const std::vector<uint8_t>& line) {
  static constexpr uint8_t kPattern[7] = {1, 0, 1, 1, 1, 0, 1};
  const int n = static_cast<int>(line.size());
  uint32_t score = 0;
  for (int i = 0; i + 7 <= n; ++i) {
    if (!std::equal(kPattern, kPattern + 7, line.begin() + i)) continue;
    bool dark_before = false, dark_after = false;
    for (int k = std::max(0, i - 4); k < i; ++k) dark_before |= line[static_cast<size_t>(k)] != 0;
    for (int k = i + 7; k < std::min(n, i + 11); ++k) dark_after |= line[static_cast<size_t>(k)] != 0;
    if (!(dark_before && dark_after)) score += 40;
  }
  return score;
}

uint32_t run_score(const std::vector<uint8_t>& line) {
  uint32_t score = 0;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = i;
    while (j < line.size() && line[j] == line[i]) ++j;
    if (j - i >= 5) score += static_cast<uint32_t>(j - i - 2);
    i = j;
  }
  return score;
}

}  // namespace

uint16_t qr_mask_score(const std::vector<uint8_t>& modules, uint32_t width) {
  uint16_t score = 0;
  uint32_t row_finders = 0, column_finders = 0;
  std::vector<uint8_t> line(width);
  for (uint32_t y = 0; y < width; ++y) {
    for (uint32_t x = 0; x < width; ++x) line[x] = modules[size_t{y} * width + x];
    score = static_cast<uint16_t>(score + run_score(line));
    row_finders += finder_score(line);
  }
  for (uint32_t x = 0; x < width; ++x) {
    for (uint32_t y = 0; y < width; ++y) line[y] = modules[size_t{y} * width + x];
    score = static_cast<uint16_t>(score + run_score(line));
    column_finders += finder_score(line);
  }
  for (uint32_t y = 0; y + 1 < width; ++y)
    for (uint32_t x = 0; x + 1 < width; ++x) {
      const uint8_t c = modules[size_t{y} * width + x];
      if (c == modules[size_t{y} * width + x + 1] && c == modules[size_t{y + 1} * width + x] &&
          c == modules[size_t{y + 1} * width + x + 1])
        score = static_cast<uint16_t>(score + 3);
    }
  score = static_cast<uint16_t>(score + row_finders - 360);
  score = static_cast<uint16_t>(score + column_finders - 360);
  uint64_t dark = 0;
  for (uint8_t m : modules) dark += m;
  const uint64_t total = uint64_t{width} * width;
  const int64_t balance = static_cast<int64_t>(200 * dark / total) - 100;
  score = static_cast<uint16_t>(score + static_cast<uint32_t>(balance < 0 ? -balance : balance));
  return score;
}

Result<QrMatrix> encode_qr(std::string_view text, QrLevel level) {
  const size_t n = text.size();
  if (n > 7089) return too_long(n, level);
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  int version = 0;
  BitBuffer bb;
  if (!ascii) {
    if (n > 2953) return too_long(n, level);
    for (int v = 1; v <= 40 && !version; ++v)
      if (static_cast<uint64_t>(data_codewords(v, level)) * 8 >= 8 * n + (v <= 9 ? 24 : 32)) version = v;
    if (!version) return too_long(n, level);
    bb.put(7, 4);   // ECI
    bb.put(26, 8);  // UTF-8
    append_segments(bb, {{Mode::Byte, text}}, version);
  } else {
    for (int group_first : {1, 10, 27}) {
      const int group_last = group_first == 1 ? 9 : group_first == 10 ? 26 : 40;
      BitBuffer trial;
      if (!append_segments(trial, optimal_segments(text, group_first), group_first)) continue;
      for (int v = group_first; v <= group_last; ++v)
        if (static_cast<uint64_t>(data_codewords(v, level)) * 8 >= trial.bits.size()) {
          version = v;
          bb = std::move(trial);
          break;
        }
      if (version) break;
    }
    if (!version) return too_long(n, level);
  }
  const size_t capacity = static_cast<size_t>(data_codewords(version, level)) * 8;
  bb.put(0, static_cast<int>(std::min<size_t>(4, capacity - bb.bits.size())));
  bb.put(0, static_cast<int>((8 - bb.bits.size() % 8) % 8));
  for (uint32_t pad = 0xEC; bb.bits.size() < capacity; pad ^= 0xEC ^ 0x11) bb.put(pad, 8);
  std::vector<uint8_t> data(bb.bits.size() / 8, 0);
  for (size_t i = 0; i < bb.bits.size(); ++i) data[i >> 3] |= static_cast<uint8_t>(bb.bits[i] << (7 - (i & 7)));

  Canvas canvas(version);
  canvas.draw_function_patterns();
  canvas.draw_codewords(add_error_correction(data, version, level));
  const uint32_t width = static_cast<uint32_t>(canvas.size());
  std::optional<std::pair<uint16_t, std::vector<uint8_t>>> best;
  for (int mask = 0; mask < 8; ++mask) {
    Canvas trial = canvas;
    trial.apply_mask(mask);
    trial.format_bits(level, mask);
    if (trial.modules().size() != size_t{width} * width) continue;
    const uint16_t score = qr_mask_score(trial.modules(), width);
    if (!best || score < best->first) best.emplace(score, trial.modules());
  }
  if (!best) return Error::other("QR matrix size mismatch");
  return QrMatrix{static_cast<uint32_t>(version), width, level, std::move(best->second)};
}

Result<Pixmap> render_qr(const QrMatrix& matrix, uint32_t size, uint32_t quiet_zone) {
  const uint64_t c = uint64_t{matrix.width} + 2 * uint64_t{quiet_zone};
  const uint64_t scale = (c == 0 || size <= c) ? 1 : (size + c - 1) / c;
  const uint64_t side = c * scale;
  if (side > 4294967295u) return Error::limit("QR image size overflow");
  KX_TRY_ASSIGN(Pixmap p, Pixmap::create(static_cast<uint32_t>(side), static_cast<uint32_t>(side), ColorKind::gray(), false));
  p.xres = p.yres = 72;
  std::fill(p.data.begin(), p.data.end(), 255);
  for (uint32_t y = 0; y < matrix.width; ++y)
    for (uint32_t x = 0; x < matrix.width; ++x) {
      if (!matrix.dark(x, y)) continue;
      const uint64_t left = (x + uint64_t{quiet_zone}) * scale, top = (y + uint64_t{quiet_zone}) * scale;
      for (uint64_t r = 0; r < scale; ++r)
        std::fill_n(p.data.begin() + static_cast<ptrdiff_t>((top + r) * p.stride + left), scale, 0);
    }
  return p;
}

Result<Pixmap> qr_pixmap(std::string_view text, const QrOptions& options) {
  try {
    KX_TRY_ASSIGN(const QrMatrix matrix, encode_qr(text, options.level));
    return render_qr(matrix, options.size, options.quiet_zone);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return Error::internal(what.empty() ? "unknown panic" : what);
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

}  // namespace kx
