// The invisible text of a searchable page. Readers of text (pdftotext, our
// own search) put words on one line only when they share a baseline and a
// size, and split words only at a space or a gap: so the words are grouped
// into their lines, each line is set on one baseline at one size, each word
// is stretched over its own box, and a real space glyph fills the gap to
// the next word of the line.
//
// Korean is recognised a syllable or a few at a time: the pieces of one
// word come as separate words, set closer than the words themselves. The
// gaps between Hangul pieces of a line therefore fall into two groups, and
// only the wider group gets spaces.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kx/core/text_string.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/ocr_page.h"

namespace kx {
namespace {

bool in_ranges(char32_t c, std::span<const std::pair<char32_t, char32_t>> ranges) {
  for (auto [from, to] : ranges)
    if (c >= from && c <= to) return true;
  return false;
}

// Scripts written without spaces between their words (Han, kana, their
// punctuation and full-width forms): tight neighbours there are one run of
// text.
bool is_unspaced(char32_t c) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0x3000, 0x303F}, {0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xF900, 0xFAFF}, {0xFF00, 0xFF9F}, {0x20000, 0x3FFFF}};
  return in_ranges(c, kRanges);
}

bool is_hangul(char32_t c) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7AF}, {0xD7B0, 0xD7FF}};
  return in_ranges(c, kRanges);
}

// Below half the line's height a gap between pieces of Han, kana or, when
// its gaps do not fall into two groups, Hangul joins them.
constexpr float kJoiningGap = 0.5f;
// Two groups of Hangul gaps: the wider group's mean at least twice the
// narrower's and a tenth of the line's height above it.
constexpr float kGroupRatio = 2.0f;
constexpr float kGroupSeparation = 0.1f;

// A gap, in ems of the line's size, that readers of text take as a word
// break with room to spare (pdftotext needs more than 0.15).
constexpr float kWordGap = 0.25f;

struct LaidWord {
  float x0, y0, x1, y1;
  std::optional<float> baseline;
  uint32_t line, block;
  std::u32string text;
  std::vector<uint16_t> cids;
};

struct LaidLine {
  std::vector<LaidWord> words;
  float top = 0, bottom = 0;
};

bool finite_box(const OcrPageWord& w) {
  return std::isfinite(w.x0) && std::isfinite(w.y0) && std::isfinite(w.x1) && std::isfinite(w.y1);
}

// The words that can be written: a box with width and height, and at least
// one mapped character.
std::vector<LaidWord> laid_words(std::span<const OcrPageWord> words, const TextLayerCharMap& chars) {
  std::vector<LaidWord> out;
  for (const OcrPageWord& w : words) {
    if (!finite_box(w)) continue;
    LaidWord k{std::fmin(w.x0, w.x1), std::fmin(w.y0, w.y1), std::fmax(w.x0, w.x1), std::fmax(w.y0, w.y1),
               std::nullopt, w.line, w.block, utf8_scalars(w.text), {}};
    if (!(k.x1 - k.x0 > 0) || !(k.y1 - k.y0 > 0)) continue;
    if (w.baseline && std::isfinite(*w.baseline)) k.baseline = *w.baseline;
    for (char32_t c : k.text)
      if (auto cid = chars.cid(c)) k.cids.push_back(*cid);
    if (!k.cids.empty()) out.push_back(std::move(k));
  }
  return out;
}

// Whether `next` goes on after `last` on one line: the recogniser's line
// (when it numbered them), boxes overlapping by half the smaller height,
// and `next` starting right of `last`'s start (a recognised box can reach
// far into its neighbours).
bool same_line(const LaidWord& last, const LaidWord& next) {
  if (last.line != next.line || last.block != next.block) return false;
  const float h = std::min(last.y1 - last.y0, next.y1 - next.y0);
  return std::min(last.y1, next.y1) - std::max(last.y0, next.y0) >= 0.5f * h && next.x0 > last.x0;
}

// The narrowest gap of the wider group when the gaps fall into two groups
// (the split that best separates their means, Otsu's rule); none else.
std::optional<float> wider_group_start(std::vector<float> gaps, float line_height) {
  if (gaps.size() < 2) return std::nullopt;
  std::sort(gaps.begin(), gaps.end());
  double total = 0;
  for (float g : gaps) total += g;
  double below = 0, best = -1;
  size_t split = 0;
  const double n = static_cast<double>(gaps.size());
  for (size_t k = 1; k < gaps.size(); ++k) {
    below += gaps[k - 1];
    const double n0 = static_cast<double>(k), n1 = n - n0;
    const double mean0 = below / n0, mean1 = (total - below) / n1;
    const double score = n0 * n1 * (mean1 - mean0) * (mean1 - mean0);
    if (score > best) {
      best = score;
      split = k;
    }
  }
  double narrow = 0;
  for (size_t k = 0; k < split; ++k) narrow += gaps[k];
  const double mean0 = narrow / static_cast<double>(split);
  const double mean1 = (total - narrow) / (n - static_cast<double>(split));
  if (mean1 < kGroupRatio * std::max(mean0, 0.0) || mean1 - mean0 < kGroupSeparation * line_height) return std::nullopt;
  return gaps[split];
}

// For each word of the line but the last, whether it runs on into the next
// without a space.
std::vector<bool> joined_pairs(const LaidLine& line) {
  const size_t n = line.words.size();
  const float height = line.bottom - line.top;
  std::vector<bool> joined(n > 0 ? n - 1 : 0, false);
  std::vector<float> hangul_gaps;
  for (size_t i = 0; i + 1 < n; ++i) {
    const LaidWord& cur = line.words[i];
    const LaidWord& nxt = line.words[i + 1];
    // A box reaching into its neighbour is as close as one touching it.
    if (is_hangul(cur.text.back()) && is_hangul(nxt.text.front()))
      hangul_gaps.push_back(std::max(nxt.x0 - cur.x1, 0.0f));
  }
  const std::optional<float> spaced_from = wider_group_start(hangul_gaps, height);
  for (size_t i = 0; i + 1 < n; ++i) {
    const LaidWord& cur = line.words[i];
    const LaidWord& nxt = line.words[i + 1];
    const float gap = nxt.x0 - cur.x1;
    if (is_hangul(cur.text.back()) && is_hangul(nxt.text.front())) {
      joined[i] = spaced_from ? gap < *spaced_from : gap < kJoiningGap * height;
    } else {
      joined[i] = is_unspaced(cur.text.back()) && is_unspaced(nxt.text.front()) && gap < kJoiningGap * height;
    }
  }
  return joined;
}

std::vector<LaidLine> laid_lines(std::vector<LaidWord> words) {
  std::vector<LaidLine> lines;
  for (LaidWord& w : words) {
    if (lines.empty() || !same_line(lines.back().words.back(), w)) {
      lines.push_back(LaidLine{{}, w.y0, w.y1});
    } else {
      lines.back().top = std::min(lines.back().top, w.y0);
      lines.back().bottom = std::max(lines.back().bottom, w.y1);
    }
    lines.back().words.push_back(std::move(w));
  }
  return lines;
}

// The line's baseline in image pixels: the median of the recogniser's
// baselines kept within the lower half of the line's box (one above its
// middle is no baseline), else the box's bottom.
float line_baseline(const LaidLine& line) {
  std::vector<float> given;
  for (const LaidWord& w : line.words)
    if (w.baseline) given.push_back(*w.baseline);
  if (given.empty()) return line.bottom;
  const auto middle = given.begin() + static_cast<std::ptrdiff_t>(given.size() / 2);
  std::nth_element(given.begin(), middle, given.end());
  return std::clamp(*middle, 0.5f * (line.top + line.bottom), line.bottom);
}

float scale_for(float wanted, float natural) {
  if (natural <= 0 || !std::isfinite(wanted)) return 100;
  return std::clamp(wanted * 100 / natural, 0.01f, 100000.0f);
}

class LayerWriter {
 public:
  LayerWriter(std::optional<uint16_t> space, std::string_view font) : space_(space), font_(font) {}

  void write_line(const LaidLine& line, float image_height, float scale) {
    if (out_.empty()) out_ = "BT\n3 Tr\n";
    const float baseline = line_baseline(line);
    // The glyphs stand on the baseline and reach the line's top.
    const float size = std::max((baseline - line.top) * scale, 0.01f);
    set_size(size);
    const float y = (image_height - baseline) * scale;
    const std::vector<bool> joins = joined_pairs(line);
    for (size_t i = 0; i < line.words.size(); ++i) {
      const LaidWord& cur = line.words[i];
      const LaidWord* nxt = i + 1 < line.words.size() ? &line.words[i + 1] : nullptr;
      const float x = cur.x0 * scale;
      float target = (cur.x1 - cur.x0) * scale;
      const bool joined = nxt && joins[i];
      if (nxt) {
        const float reach = (nxt->x0 - cur.x0) * scale;
        // A joined piece ends where the next begins, also when its box
        // reaches past it.
        if (joined) target = reach;
        // Recognised boxes of neighbours can touch or overlap (a short
        // word's box reaching into the previous one); text readers then
        // take the two as one word whatever glyph lies between. End the
        // word a small gap before the next one, keeping half its box.
        if (!joined && reach - target < kWordGap * size)
          target = std::max(reach - kWordGap * size, 0.5f * (cur.x1 - cur.x0) * scale);
      }
      set_scaling(scale_for(target, static_cast<float>(cur.cids.size()) * 0.5f * size));
      write_word_text(out_, x, y, cur.cids);
      if (nxt && !joined && space_) {
        const float gap = std::max(nxt->x0 * scale - (x + target), 0.05f * size);
        set_scaling(scale_for(gap, 0.5f * size));
        const uint16_t cid = *space_;
        write_word_text(out_, x + target, y, std::span<const uint16_t>(&cid, 1));
      }
    }
  }

  std::string finish() {
    if (!out_.empty()) out_ += "ET\n";
    return std::move(out_);
  }

 private:
  void set_size(float size) {
    if (have_size_ && std::fabs(size - size_) <= 0.0005f) return;
    out_ += '/';
    out_ += font_;
    out_ += ' ';
    format_content_number(out_, size);
    out_ += " Tf\n";
    size_ = size;
    have_size_ = true;
  }
  void set_scaling(float tz) {
    if (have_scaling_ && std::fabs(tz - scaling_) <= 0.0005f) return;
    format_content_number(out_, tz);
    out_ += " Tz\n";
    scaling_ = tz;
    have_scaling_ = true;
  }

  std::optional<uint16_t> space_;
  std::string_view font_;
  std::string out_;
  float size_ = 0, scaling_ = 0;
  bool have_size_ = false, have_scaling_ = false;
};

}  // namespace

std::string write_text_layer(std::span<const OcrPageWord> words, uint32_t image_height, float scale,
                             const TextLayerCharMap& chars, std::string_view font) {
  LayerWriter writer(chars.cid(U' '), font);
  for (const LaidLine& line : laid_lines(laid_words(words, chars)))
    writer.write_line(line, static_cast<float>(image_height), scale);
  return writer.finish();
}

}  // namespace kx
