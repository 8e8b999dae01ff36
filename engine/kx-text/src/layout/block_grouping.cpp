// Lines into blocks: in drawing order, a line joins one of the most recent
// blocks when it has the same direction, a similar size, lies one line
// pitch after the block's last line and overlaps the block along the line.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kx/text/assemble_layout.h"

namespace kx::text {

namespace {

// Gathers lines into blocks in two passes. The first takes lines by sequence and lets joins_block
// test each against the newest blocks, with add_line keeping the extent that later tests rely on.
// The second orders the lines inside each finished block by baseline and then by start. Reordering
// has to wait for the second pass, because last_line is an index into the lines as they were
// added.
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// Maps float bits to integers that sort in numeric order and give NaN a fixed place, which a sort
// comparator needs. -0.0 becomes -1 and +0.0 becomes 0, so they stay distinct.
int32_t total_order_key(float f) {
  int32_t i;
  std::memcpy(&i, &f, sizeof i);
  return i < 0 ? static_cast<int32_t>(i ^ 0x7FFFFFFF) : i;
}

// A block still taking lines. Its direction is that of its first line and is not updated, so
// slight turns cannot add up from line to line.
struct OpenBlock {
  LayoutBlock block;
  size_t last_line = 0;  // index into block.lines of the line added last
  float bmin = 0;        // smallest start of its lines
  float bmax = 0;        // largest end of its lines
};

bool joins_block(const OpenBlock& b, const LayoutLine& line) {
  const LayoutLine& p = b.block.lines[b.last_line];
  if (!(dot(b.block.direction, line.direction) > 0.98f)) return false;
  const float a = std::max(std::min(p.size, line.size), 0.01f);
  const float big = std::isnan(line.size) ? p.size : std::max(p.size, line.size);
  // Written as a negated test so that a NaN ratio refuses the line.
  if (!(big / a <= 1.6f)) return false;
  const float d = line.baseline - p.baseline;
  // Sizes 10 and 12 give a = 10 and big = 12, so the baseline must advance by more than 4 and at
  // most 19.2.
  if (!(0.4f * a < d && d <= 1.6f * big)) return false;
  const float g_line = line.chars.empty() ? 1.0f : line.chars.back().along_size;
  const float g_prev = p.chars.empty() ? 1.0f : p.chars.back().along_size;
  const float g = std::max(g_line, g_prev);
  if (line.chars.empty()) return false;
  // The extents may miss each other by less than g. For a block from 100 to 200 and g = 10, a line
  // starting at 205 joins and one at 210 does not.
  return along(line.chars.front()) < b.bmax + g && along_end(line.chars.back()) > b.bmin - g;
}

// The line must have characters, since both of its ends are read from them.
void add_line(OpenBlock& b, LayoutLine&& line) {
  const float start = along(line.chars.front());
  const float end = along_end(line.chars.back());
  if (b.block.lines.empty()) {
    b.bmin = start;
    b.bmax = end;
  } else {
    b.bmin = std::min(b.bmin, start);
    b.bmax = std::max(b.bmax, end);
  }
  b.block.lines.push_back(std::move(line));
  b.last_line = b.block.lines.size() - 1;
}

}  // namespace

std::vector<LayoutBlock> group_lines_into_blocks(std::vector<LayoutLine> lines, size_t look_back) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const LayoutLine& a, const LayoutLine& b) { return a.sequence < b.sequence; });
  std::vector<OpenBlock> blocks;
  for (LayoutLine& line : lines) {
    OpenBlock* target = nullptr;
    if (!line.chars.empty()) {
      const size_t first = blocks.size() > look_back ? blocks.size() - look_back : 0;
      // Newest first, and the first match wins. With 10 blocks and a look_back of 4, blocks 9, 8,
      // 7 and 6 are tried.
      for (size_t i = blocks.size(); i-- > first;) {
        if (joins_block(blocks[i], line)) {
          target = &blocks[i];
          break;
        }
      }
    }
    if (!target) {
      OpenBlock fresh;
      fresh.block.direction = line.direction;
      fresh.block.sequence = line.sequence;
      blocks.push_back(std::move(fresh));
      target = &blocks.back();
      // A line without characters gets a block of its own and must bypass add_line.
      if (line.chars.empty()) {
        target->block.lines.push_back(std::move(line));
        continue;
      }
    }
    add_line(*target, std::move(line));
  }
  std::vector<LayoutBlock> out;
  out.reserve(blocks.size());
  for (OpenBlock& b : blocks) {
    auto& ls = b.block.lines;
    if (ls.size() >= 2) {
      std::stable_sort(ls.begin(), ls.end(), [](const LayoutLine& x, const LayoutLine& y) {
        const int32_t bx = total_order_key(x.baseline), by = total_order_key(y.baseline);
        if (bx != by) return bx < by;
        return total_order_key(along(x.chars.front())) < total_order_key(along(y.chars.front()));
      });
    }
    out.push_back(std::move(b.block));
  }
  return out;
}

}  // namespace kx::text
