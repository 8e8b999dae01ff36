/*
 * Splits a page's text lines into groups for several Tesseract instances and joins their words
 * again in page order. Groups are runs of consecutive lines within one block.
 */
#include <algorithm>
#include <string>

#include "kx/ocr/line_groups.h"

namespace kx::ocr {
namespace {

// Fewer lines are not worth a second instance.
constexpr size_t kMinGroupedLines = 16;
// Lines per worker at the least.
constexpr size_t kLinesPerWorker = 8;

}  // namespace

std::optional<LineGroupPlan> plan_line_groups(std::span<const LayoutLine> lines, size_t threads) {
  const size_t count = lines.size();
  if (count < kMinGroupedLines) return std::nullopt;
  if (std::any_of(lines.begin(), lines.end(), [](const LayoutLine& line) { return line.vertical != 0; })) {
    return std::nullopt;
  }
  // With 40 lines and 4 threads, 4 workers are wanted and a group holds at most 10 lines. Blocks
  // of 25 and 15 lines then give groups of 10, 10, 5, 10 and 5.
  const size_t wanted = std::max<size_t>(std::min(threads, count / kLinesPerWorker), 1);
  const size_t largest = std::max<size_t>((count + wanted - 1) / wanted, 1);
  LineGroupPlan plan;
  for (size_t first = 0; first < count;) {
    size_t end = first + 1;
    while (end < count && lines[end].block == lines[first].block && end - first < largest) ++end;
    plan.groups.push_back({first, end});
    first = end;
  }
  plan.workers = std::max<size_t>(std::min(plan.groups.size(), wanted), 1);
  return plan;
}

Result<std::vector<OcrWord>> merge_group_results(std::vector<GroupResult> results, size_t group_count) {
  // Workers may finish in any order; sorting restores page order and puts duplicates side by side.
  std::sort(results.begin(), results.end(),
            [](const GroupResult& a, const GroupResult& b) { return a.group < b.group; });
  const bool complete = results.size() == group_count &&
                        std::adjacent_find(results.begin(), results.end(), [](const auto& a, const auto& b) {
                          return a.group == b.group;
                        }) == results.end();
  // A group's own error is reported before the general incomplete one.
  for (const GroupResult& result : results) {
    if (!result.words) return result.words.error();
  }
  if (!complete) return Error::ocr("line group recognition incomplete");
  std::vector<OcrWord> words;
  uint32_t offset = 0;
  for (GroupResult& result : results) {
    if (result.words->empty()) continue;
    uint32_t last = 0;
    for (OcrWord& word : *result.words) {
      last = std::max(last, word.line);
      word.line += offset;
      words.push_back(std::move(word));
    }
    offset += last + 1;
  }
  return words;
}

}  // namespace kx::ocr
