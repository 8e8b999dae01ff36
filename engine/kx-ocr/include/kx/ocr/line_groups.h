// Line-group recognition: a page of many text lines is cut, after one
// layout analysis, into runs of consecutive lines of one block, which
// several Tesseract instances recognise at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/ocr/gray_image.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/ocr/recognize.h"
#include "kx/ocr/tess_bridge.h"
#include "kx/result.h"

namespace kx::ocr {

// Lines [first, end) of the layout.
struct LineGroup {
  size_t first = 0, end = 0;
  bool operator==(const LineGroup&) const = default;
};

struct LineGroupPlan {
  std::vector<LineGroup> groups;
  size_t workers = 1;
};

// The groups of `lines` for `threads` threads: at most one worker per 8
// lines, groups of at most ceil(lines / workers) lines that never cross a
// block. None (declined) for fewer than 16 lines or any vertical line.
std::optional<LineGroupPlan> plan_line_groups(std::span<const LayoutLine> lines, size_t threads);

// One group's outcome, as a worker recorded it.
struct GroupResult {
  size_t group = 0;
  Result<std::vector<OcrWord>> words = std::vector<OcrWord>{};
};

// The words of all groups in group order, lines numbered on from one group
// to the next (a group without words takes no numbers); the first failed
// group's error; OCR error "line group recognition incomplete" when a group
// has no outcome and none failed.
Result<std::vector<OcrWord>> merge_group_results(std::vector<GroupResult> results, size_t group_count);

// The words of `image`, already set on the primary instance, recognised as
// line groups; none when the page is declined (the primary instance then
// keeps its image and mode for the single pass). The layout is the one of
// `image`; the groups read it without its rules (without_rule_lines).
std::optional<Result<std::vector<OcrWord>>> recognize_line_groups(OcrEngine& engine, const GrayImage& image,
                                                                  uint32_t dpi, const RecognizeControl& control);

// Makes the pool hold at least `count` instances, in single-block mode with
// the engine's variables; on failure the pool is left as it was.
Status grow_pool(OcrEngine& engine, size_t count);

// One group on one instance, from an image of its lines alone (whitened
// elsewhere) built in `buffer`. The instance is cleared afterwards.
Result<std::vector<OcrWord>> recognize_line_group(TessInstance& instance, LineGroup group,
                                                  std::span<const LayoutLine> lines, const GrayImage& image,
                                                  uint32_t dpi, const RecognizeControl& control,
                                                  std::vector<uint8_t>& buffer);

}  // namespace kx::ocr
