/*
 * Recognises a page in groups of layout lines on several Tesseract instances at once and merges
 * the words into one list. The primary instance finds the lines, so it must already hold the page
 * image when recognize_line_groups is called. Workers draw group indexes from one shared atomic
 * counter, copy each group's lines into a white image of its own and recognise that. The
 * collector's offsets move the words back to the coordinates of the page.
 */
#include "kx/ocr/line_groups.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <new>

#include "kx/core/worker_pool.h"
#include "kx/ocr/rule_lines.h"
#include "kx/ocr/tess_api.h"

namespace kx::ocr {
namespace {

constexpr int kSingleBlock = 6;
// White around each line, so that Tesseract sees its whole ink.
constexpr int32_t kLinePad = 4;
constexpr uint8_t kWhite = 255;

struct Span {
  uint32_t x0, y0, x1, y1;  // ends exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Works in 64 bits, so a left edge of 2 less the pad of 4 is -2 and becomes 0 instead of wrapping
// to a huge unsigned value.
uint32_t clamped(int64_t value, uint32_t limit) { return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, limit)); }

Span padded(const LayoutLine& line, const GrayImage& image) {
  return {clamped(int64_t{line.left} - kLinePad, image.width), clamped(int64_t{line.top} - kLinePad, image.height),
          clamped(int64_t{line.right} + kLinePad, image.width), clamped(int64_t{line.bottom} + kLinePad, image.height)};
}

// Stops the layout walk only at the end (a null record).
int keep_line(void* lines, const LayoutLine* line) {
  if (line == nullptr) return 1;
  static_cast<std::vector<LayoutLine>*>(lines)->push_back(*line);
  return 0;
}

// Takes no image: it analyses the one last set on the primary. Only a negative return counts as a
// failure.
Result<std::vector<LayoutLine>> layout_lines(TessInstance& primary) {
  std::vector<LayoutLine> lines;
  std::array<char, kBridgeMessageSize> message{};
  if (primary.api().layout_lines(primary.get(), &keep_line, &lines, message.data(), message.size()) < 0) {
    return Error::ocr(bridge_error_text(message, "layout analysis failed"));
  }
  return lines;
}

Result<std::vector<OcrWord>> recognize_group_image(TessInstance& instance, LineGroup group,
                                                   std::span<const LayoutLine> lines, const GrayImage& image,
                                                   uint32_t dpi, const RecognizeControl& control,
                                                   std::vector<uint8_t>& buffer) {
  // Starts inside out (x0 at the width, x1 at 0), so the first line's min and max replace every
  // side. A group without lines stays that way and gives no words below.
  Span area{image.width, image.height, 0, 0};
  for (size_t i = group.first; i < group.end; ++i) {
    const Span line = padded(lines[i], image);
    area = {std::min(area.x0, line.x0), std::min(area.y0, line.y0), std::max(area.x1, line.x1),
            std::max(area.y1, line.y1)};
  }
  // A group under 3 pixels in either direction gives an empty list, not an error. The test adds 3
  // to x0 because x1 - x0 would wrap on an area that is still inside out.
  if (area.x1 < area.x0 + 3 || area.y1 < area.y0 + 3) return std::vector<OcrWord>{};
  const uint32_t width = area.x1 - area.x0, height = area.y1 - area.y0;
  const size_t bpp = image.bytes_per_pixel;
  // One buffer serves all groups of a worker. Filling it anew removes the previous group's pixels
  // and leaves white wherever no line of this group is copied.
  buffer.assign(size_t{width} * height * bpp, kWhite);
  for (size_t i = group.first; i < group.end; ++i) {
    const Span line = padded(lines[i], image);
    // Clamping can leave a line with no area, and its unsigned width would then wrap in the copy
    // below.
    if (line.empty()) continue;
    const size_t bytes = size_t{line.x1 - line.x0} * bpp;
    for (uint32_t y = line.y0; y < line.y1; ++y) {
      // Rows keep their place relative to the area: with area.x0 = 10, line.x0 = 14 and one byte a
      // pixel, the area's top row is written from byte 4 on.
      std::memcpy(buffer.data() + (size_t{y - area.y0} * width + (line.x0 - area.x0)) * bpp,
                  image.data + size_t{y} * image.stride + size_t{line.x0} * bpp, bytes);
    }
  }
  GrayImage group_image;
  group_image.data = buffer.data();
  group_image.length = buffer.size();
  group_image.stride = size_t{width} * bpp;
  group_image.width = width;
  group_image.height = height;
  group_image.bytes_per_pixel = image.bytes_per_pixel;
  KX_TRY(set_image_checked(instance, group_image, dpi));
  std::vector<OcrWord> words;
  WordCollector collector;
  collector.words = &words;
  // Tesseract reports boxes relative to the group's image, so the area's corner is added to bring
  // them back to the page.
  collector.offset_x = static_cast<float>(area.x0);
  collector.offset_y = static_cast<float>(area.y0);
  // Blocks numbered within the cut-out say nothing about the page, so every word takes the layout
  // block of the group's first line; a negative one becomes 0.
  collector.block = static_cast<uint32_t>(std::max(lines[group.first].block, 0));
  KX_TRY(recognize_set_image(instance, control, collector));
  return words;
}

// One worker's groups, taken from the shared counter until none is left
// or one of them fails.
void run_worker(TessInstance& instance, const LineGroupPlan& plan, std::span<const LayoutLine> lines,
                const GrayImage& image, uint32_t dpi, const RecognizeControl& control, std::atomic<size_t>& next,
                std::vector<GroupResult>& out) {
  std::vector<uint8_t> buffer;
  for (;;) {
    // The atomic step hands each index to one worker only. The counter ends above the number of
    // groups, as each worker that runs out has raised it once more.
    const size_t group = next.fetch_add(1);
    if (group >= plan.groups.size()) return;
    Result<std::vector<OcrWord>> words =
        recognize_line_group(instance, plan.groups[group], lines, image, dpi, control, buffer);
    const bool failed = !words.ok();
    out.push_back({group, std::move(words)});
    // Only this worker stops; the others go on drawing groups, and the error travels to the merge
    // in this worker's list.
    if (failed) return;
  }
}

}  // namespace

Result<std::vector<OcrWord>> recognize_line_group(TessInstance& instance, LineGroup group,
                                                  std::span<const LayoutLine> lines, const GrayImage& image,
                                                  uint32_t dpi, const RecognizeControl& control,
                                                  std::vector<uint8_t>& buffer) {
  // This first value survives only when the last catch is taken, which has no exception text to
  // report.
  Result<std::vector<OcrWord>> words = Error::internal("unknown panic");
  // A worker's failure is its group's error, never an exception that ends
  // the batch while other workers still use their instances.
  try {
    words = recognize_group_image(instance, group, lines, image, dpi, control, buffer);
  } catch (const std::bad_alloc&) {
    words = Error::limit("out of memory while recognising a line group");
  } catch (const std::exception& e) {
    words = Error::internal(e.what());
  } catch (...) {
  }
  // Runs after success and failure alike, before the instance is given another group.
  instance.api().clear(instance.get());
  return words;
}

// An empty optional means that no plan was made and the caller has to read the page as a whole. An
// error inside the optional is a final result.
std::optional<Result<std::vector<OcrWord>>> recognize_line_groups(OcrEngine& engine, const GrayImage& image,
                                                                  uint32_t dpi, const RecognizeControl& control) {
  Result<std::vector<LayoutLine>> lines = layout_lines(engine.primary());
  if (!lines) return Result<std::vector<OcrWord>>(std::move(lines).error());
  const std::optional<LineGroupPlan> plan = plan_line_groups(*lines, control.threads);
  if (!plan) return std::nullopt;
  // Worker 0 runs on the primary, so 3 workers need a pool of 2. Failing here needs no restoring,
  // since the mode is changed only afterwards.
  if (Status grown = grow_pool(engine, plan->workers - 1); !grown) {
    return Result<std::vector<OcrWord>>(std::move(grown).error());
  }
  TessInstance& primary = engine.primary();
  if (primary.api().set_psm(primary.get(), kSingleBlock) != 0) {
    return Result<std::vector<OcrWord>>(Error::ocr("cannot set single-block mode"));
  }
  // The layout was found on the page as it is, where Tesseract sets rules
  // aside itself; cut into a group's image they would be read as "|".
  const std::optional<GrayImage> unruled = without_rule_lines(image, dpi);
  // A copy without rules has the same width and height, so the line coordinates found on the page
  // still fit it.
  const GrayImage& source = unruled ? *unruled : image;
  std::vector<std::vector<GroupResult>> results(plan->workers);
  std::atomic<size_t> next{0};
  // Each worker has its own instance and its own result list; the counter is the only thing they
  // all write to.
  parallel_for(plan->workers, [&](size_t worker) {
    TessInstance& instance = worker == 0 ? primary : engine.pool()[worker - 1];
    run_worker(instance, *plan, *lines, source, dpi, control, next, results[worker]);
  });
  // Comes before the results are looked at, so a failed group doesn't leave the primary in
  // single-block mode.
  if (primary.api().set_psm(primary.get(), tesseract_mode(engine.page_seg_mode())) != 0) {
    return Result<std::vector<OcrWord>>(Error::ocr("cannot restore page segmentation"));
  }
  // The lists are in worker order, not page order, which is why each result carries its group
  // index.
  std::vector<GroupResult> merged;
  for (std::vector<GroupResult>& worker : results) {
    for (GroupResult& result : worker) merged.push_back(std::move(result));
  }
  return merge_group_results(std::move(merged), plan->groups.size());
}

}  // namespace kx::ocr
