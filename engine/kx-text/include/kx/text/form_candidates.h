// Places on a printed form that look like fields to fill in: empty cells
// of ruled tables, boxes drawn with rules, lines to write on, runs of
// underscores and box characters, each with the label text beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/geometry.h"
#include "kx/text/text_layout.h"

namespace kx::text {

struct FormCandidate {
  std::string label;
  Rect rect;
  uint8_t kind = 0;  // 0 text field, 1 check box
};

// At most this many candidates are listed for a page.
inline constexpr size_t kMaxFormCandidates = 500;
// Candidates made (listed or not) on one page; past it the page is hostile
// and detection stops with what it has accepted.
inline constexpr size_t kMaxRawFormCandidates = 100'000;
// Lines, characters and rule pairs visited on one page, a bound of the same
// kind for pages that make many label searches and no candidates.
inline constexpr uint64_t kFormWorkBudget = 50'000'000;

// The horizontal-writing lines of a layout, indexed by position so that a
// label search visits only the lines at its height and, in lines whose
// characters run left to right, only the characters beside its edge.
class FormLines {
 public:
  explicit FormLines(const TextLayout& layout);

  // The label of a field whose left edge is x, spanning top..bottom.
  std::optional<std::string> label_left_of(float x, float top, float bottom) const;
  // The label of a check box whose right edge is x.
  std::optional<std::string> label_right_of(float x, float top, float bottom) const;
  // Whether a character other than white space or "_" has its centre in the rectangle.
  bool area_has_text(const Rect& rect) const;

  const std::vector<const TextLine*>& lines() const { return lines_; }
  // Lines whose box bottom lies in [lo, hi], in line order.
  std::vector<size_t> lines_with_bottom_in(float lo, float hi) const;
  // Work done by the searches so far (lines and characters visited).
  uint64_t work() const { return work_; }
  void add_work(uint64_t n) const { work_ += n; }

 private:
  struct LineIndex {
    bool ordered = false;              // x0 and x1 of the characters never decrease
    std::vector<uint32_t> last_break;  // label start of the prefix ending at each character
    // Of a line that is not ordered: a tree of the largest box x0 over
    // ranges of characters (leaves from `leaves` on), so the next character
    // at or right of a position is found without walking the line.
    std::vector<float> max_x0;
    size_t leaves = 0;
    // The first index from `from` on whose box x0 >= x, else the size.
    size_t next_x0_at_least(size_t from, float x, size_t size) const;
  };
  std::vector<size_t> lines_with_centre_in(float top, float bottom) const;

  std::vector<const TextLine*> lines_;
  std::vector<LineIndex> index_;
  std::vector<size_t> by_centre_, by_top_, by_bottom_;
  float max_height_ = 0;
  mutable uint64_t work_ = 0;
};

std::vector<FormCandidate> detect_form_candidates(const TextLayout& layout);
std::string clean_label(std::string_view text);

}  // namespace kx::text
