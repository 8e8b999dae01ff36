/*
 * Finds ruled lines, meaning long and thin straight runs of ink, in a one-byte gray image and
 * returns a copy with them whitened. Three passes fill one flag byte a pixel, and their order
 * matters: the pass across reads the upright classes, and the marking of upright rules reads both.
 * erased then decides pixel by pixel from the flags and leaves the source as it was.
 */
#include "kx/ocr/rule_lines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kx::ocr {
namespace {

// One byte a pixel: how long the run of ink through it is upright (bits 0-1)
// and across (bits 2-3), and whether its run belongs to a rule.
enum : uint8_t { kNone = 0, kThin = 1, kMid = 2, kLong = 3 };
constexpr uint8_t kAcrossShift = 2;
constexpr uint8_t kInAcrossRule = 1 << 4;  // a long run across with thin ink through some of it
constexpr uint8_t kInUprightRule = 1 << 5;
// Fringe pixels whitened on each side of a rule.
constexpr uint32_t kFringe = 2;
constexpr uint8_t kWhite = 255;

uint8_t upright(uint8_t flags) { return flags & 3; }
uint8_t across(uint8_t flags) { return (flags >> kAcrossShift) & 3; }

// With a thickness limit of 8 and a minimum length of 150, a run of 8 is thin, 9 to 149 is mid and
// 150 is long.
uint8_t length_class(uint32_t length, RuleSize size) {
  if (length <= size.max_thickness) return kThin;
  return length >= size.min_length ? kLong : kMid;
}

class RuleFinder {
 public:
  RuleFinder(const GrayImage& image, RuleSize size)
      : image_(image), size_(size), width_(image.width), height_(image.height), flags_(size_t{width_} * height_) {}

  bool ink(uint32_t x, uint32_t y) const { return pixel(x, y) < kRuleInk; }
  uint8_t pixel(uint32_t x, uint32_t y) const { return image_.data[size_t{y} * image_.stride + x]; }
  uint8_t& flags(uint32_t x, uint32_t y) { return flags_[size_t{y} * width_ + x]; }

  // Upright runs, walked row by row with the open run of every column.
  void classify_upright() {
    std::vector<uint32_t> start(width_, kNoRun);
    // The extra row below the image counts as blank and closes the runs that reach the bottom
    // edge; no pixel is read there.
    for (uint32_t y = 0; y <= height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) {
        const bool on = y < height_ && ink(x, y);
        if (on && start[x] == kNoRun) start[x] = y;
        if (on || start[x] == kNoRun) continue;
        const uint8_t length = length_class(y - start[x], size_);
        // The flags start at zero and a pixel lies in just one upright run, so the OR stores the
        // class unmixed.
        for (uint32_t r = start[x]; r < y; ++r) flags(x, r) |= length;
        start[x] = kNoRun;
      }
    }
  }

  void classify_across() {
    for (uint32_t y = 0; y < height_; ++y) {
      for (uint32_t x = 0; x < width_;) {
        if (!ink(x, y)) {
          ++x;
          continue;
        }
        uint32_t end = x;
        bool thin_through = false;
        while (end < width_ && ink(end, y)) thin_through |= upright(flags(end++, y)) == kThin;
        const uint8_t length = length_class(end - x, size_);
        // A long run gets the rule mark only if the ink is thin upright somewhere along it. A run
        // through the middle of a large black area is thick everywhere and stays unmarked.
        const uint8_t mark = static_cast<uint8_t>(length << kAcrossShift) |
                             (length == kLong && thin_through ? kInAcrossRule : 0);
        for (; x < end; ++x) flags(x, y) |= mark;
      }
    }
  }

  // Long upright runs with thin ink across some of their pixels.
  void mark_upright_rules() {
    std::vector<uint32_t> start(width_, kNoRun);
    std::vector<uint8_t> thin_through(width_, 0);
    for (uint32_t y = 0; y <= height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) {
        const bool on = y < height_ && upright(flags(x, y)) == kLong;
        if (on) {
          // A column can hold several long runs, so what was seen in the last one is forgotten
          // here.
          if (start[x] == kNoRun) start[x] = y, thin_through[x] = 0;
          thin_through[x] |= across(flags(x, y)) == kThin;
          continue;
        }
        if (start[x] == kNoRun) continue;
        if (thin_through[x] != 0) {
          for (uint32_t r = start[x]; r < y; ++r) flags(x, r) |= kInUprightRule;
        }
        start[x] = kNoRun;
      }
    }
  }

  // The copy with the rules and their fringes whitened; none when there is
  // no rule.
  std::optional<GrayImage> erased() {
    GrayImage out;
    size_t erased_pixels = 0;
    for (uint32_t y = 0; y < height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) {
        const uint8_t f = flags(x, y);
        // Where a letter's stroke crosses the rule, the upright run is longer than the thickness
        // limit and the pixel stays. A 3-pixel rule is thus cut away on both sides of a 30-pixel
        // stem, but not inside it.
        const bool across_rule = across(f) == kLong && upright(f) == kThin;
        const bool upright_rule = upright(f) == kLong && across(f) == kThin;
        // Where two rules cross, ink is long both ways, just as inside a solid black area. The two
        // marks tell them apart, as both runs must be thin somewhere else.
        const bool crossing = across(f) == kLong && upright(f) == kLong && (f & kInAcrossRule) != 0 &&
                              (f & kInUprightRule) != 0;
        if (!across_rule && !upright_rule && !crossing) continue;
        // The copy is made at the first rule pixel, so a page without rules costs no second image.
        // Empty storage serves as the sign that there is no copy yet, which needs a width and
        // height above 0.
        if (out.owned.empty()) out = copy();
        ++erased_pixels;
        whiten(out, x, y);
        if (across_rule || crossing) {
          for (uint32_t d = 1; d <= kFringe; ++d) {
            // The comparison comes before the subtraction, which would wrap in the first rows.
            if (y >= d) whiten_fringe(out, x, y - d);
            if (y + d < height_) whiten_fringe(out, x, y + d);
          }
        }
        if (upright_rule || crossing) {
          for (uint32_t d = 1; d <= kFringe; ++d) {
            if (x >= d) whiten_fringe(out, x - d, y);
            if (x + d < width_) whiten_fringe(out, x + d, y);
          }
        }
      }
    }
    if (erased_pixels == 0) return std::nullopt;
    return out;
  }

 private:
  static constexpr uint32_t kNoRun = UINT32_MAX;

  GrayImage copy() const {
    GrayImage out;
    out.width = width_;
    out.height = height_;
    out.stride = width_;
    out.owned.resize(size_t{width_} * height_);
    for (uint32_t y = 0; y < height_; ++y) {
      // The copy's rows are packed, while the source's stride may be larger than its width, so
      // rows are copied one at a time.
      std::memcpy(out.owned.data() + size_t{y} * width_, image_.data + size_t{y} * image_.stride, width_);
    }
    out.data = out.owned.data();
    out.length = out.owned.size();
    return out;
  }

  void whiten(GrayImage& out, uint32_t x, uint32_t y) const { out.owned[size_t{y} * width_ + x] = kWhite; }
  // Only the light edge of the rule, never ink of its own.
  void whiten_fringe(GrayImage& out, uint32_t x, uint32_t y) const {
    // Ink is judged on the source image, so pixels already whitened in the copy don't change the
    // outcome.
    if (!ink(x, y)) whiten(out, x, y);
  }

  const GrayImage& image_;
  const RuleSize size_;
  // Must stay declared before flags_, whose size is computed from these members during
  // construction.
  const uint32_t width_, height_;
  std::vector<uint8_t> flags_;
};

}  // namespace

// At 300 dpi this gives 150 and 8 pixels; at 10 dpi the divisions give 5 and 0, and the floors of
// 8 and 2 apply.
RuleSize rule_size(uint32_t dpi) { return {std::max<uint32_t>(dpi / 2, 8), std::max<uint32_t>(dpi / 36, 2)}; }

std::optional<GrayImage> without_rule_lines(const GrayImage& image, uint32_t dpi) {
  if (image.bytes_per_pixel != 1 || image.width == 0 || image.height == 0) return std::nullopt;
  RuleFinder finder(image, rule_size(dpi));
  finder.classify_upright();
  finder.classify_across();
  finder.mark_upright_rules();
  return finder.erased();
}

}  // namespace kx::ocr
