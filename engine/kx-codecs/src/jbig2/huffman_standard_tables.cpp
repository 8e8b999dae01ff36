/*
 * Expands compact line lists into fifteen prefix-code tables and serves them by number. The lists
 * give prefix lengths but no codes: HuffmanTable::build derives those, so the order of lines
 * within a list is part of the data. The first lookup builds the whole set, which then stays
 * unchanged until the program ends, so callers may keep pointers to the tables.
 */
#include "huffman_standard_tables.h"

#include <array>
#include <cstdlib>
#include <initializer_list>

namespace kx::jbig2 {
namespace {

// One line as the standard lists it: range low, prefix length, range
// length; range lines take 32 bits, out-of-band lines none.
struct StandardLine {
  // For a Lower line this is the top of the range, since decoding subtracts the offset: {-257, 8,
  // 32, kLow} covers -257 and below. Decoding ignores it for an out-of-band line.
  int32_t low;
  // Code length in bits; build drops a line with length 0.
  uint8_t prefix;
  // Count of offset bits after the prefix: {16, 2, 8} covers 16 to 271, so the next line starts at
  // 272.
  uint8_t range;
  LineKind kind = LineKind::Normal;
};

constexpr LineKind kLow = LineKind::Lower;
constexpr LineKind kHigh = LineKind::Upper;
constexpr LineKind kOob = LineKind::OutOfBand;

// Keeps the list order, because build numbers codes of equal length in that order: lengths 1, 2,
// 3, 3 become 0, 10, 110, 111.
HuffmanTable make(std::initializer_list<StandardLine> lines) {
  std::vector<HuffmanLine> out;
  for (const StandardLine& l : lines) {
    HuffmanLine h;
    h.range_low = l.low;
    h.prefix_length = l.prefix;
    h.range_length = l.range;
    h.kind = l.kind;
    out.push_back(h);
  }
  Result<HuffmanTable> table = HuffmanTable::build(std::move(out));
  // Only bad prefix lengths are caught here. A wrong low or range length still builds and would
  // decode to wrong values.
  if (!table) std::abort();  // the standard tables are well formed; a typo here is a build fault
  return *std::move(table);
}

// Position i holds table B.(i + 1), which standard_table relies on. Swapping two lines of equal
// prefix length changes their codes: in B.2 the upper line from 75 gets 111110 and the out-of-band
// line after it 111111.
std::array<HuffmanTable, 15> build_all() {
  return {{
      make({{0, 1, 4}, {16, 2, 8}, {272, 3, 16}, {65808, 3, 32, kHigh}}),
      make({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 3}, {11, 5, 6}, {75, 6, 32, kHigh}, {0, 6, 0, kOob}}),
      make({{-256, 8, 8},
            {0, 1, 0},
            {1, 2, 0},
            {2, 3, 0},
            {3, 4, 3},
            {11, 5, 6},
            {-257, 8, 32, kLow},
            {75, 7, 32, kHigh},
            {0, 6, 0, kOob}}),
      make({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 3}, {12, 5, 6}, {76, 5, 32, kHigh}}),
      make({{-255, 7, 8},
            {1, 1, 0},
            {2, 2, 0},
            {3, 3, 0},
            {4, 4, 3},
            {12, 5, 6},
            {-256, 7, 32, kLow},
            {76, 6, 32, kHigh}}),
      make({{-2048, 5, 10},
            {-1024, 4, 9},
            {-512, 4, 8},
            {-256, 4, 7},
            {-128, 5, 6},
            {-64, 5, 5},
            {-32, 4, 5},
            {0, 2, 7},
            {128, 3, 7},
            {256, 3, 8},
            {512, 4, 9},
            {1024, 4, 10},
            {-2049, 6, 32, kLow},
            {2048, 6, 32, kHigh}}),
      make({{-1024, 4, 9},
            {-512, 3, 8},
            {-256, 4, 7},
            {-128, 5, 6},
            {-64, 5, 5},
            {-32, 4, 5},
            {0, 4, 5},
            {32, 5, 5},
            {64, 5, 6},
            {128, 4, 7},
            {256, 3, 8},
            {512, 3, 9},
            {1024, 3, 10},
            {-1025, 5, 32, kLow},
            {2048, 5, 32, kHigh}}),
      make({{-15, 8, 3},   {-7, 9, 1},   {-5, 8, 1},   {-3, 9, 0},   {-2, 7, 0},          {-1, 4, 0},
            {0, 2, 1},     {2, 5, 0},    {3, 6, 0},    {4, 3, 4},    {20, 6, 1},          {22, 4, 4},
            {38, 4, 5},    {70, 5, 6},   {134, 5, 7},  {262, 6, 7},  {390, 7, 8},         {646, 6, 10},
            {-16, 9, 32, kLow}, {1670, 9, 32, kHigh}, {0, 2, 0, kOob}}),
      make({{-31, 8, 4},   {-15, 9, 2},  {-11, 8, 2},  {-7, 9, 1},   {-5, 7, 1},   {-3, 4, 1},
            {-1, 3, 1},    {1, 3, 1},    {3, 5, 1},    {5, 6, 1},    {7, 3, 5},    {39, 6, 2},
            {43, 4, 5},    {75, 4, 6},   {139, 5, 7},  {267, 5, 8},  {523, 6, 8},  {779, 7, 9},
            {1291, 6, 11}, {-32, 9, 32, kLow}, {3339, 9, 32, kHigh}, {0, 2, 0, kOob}}),
      make({{-21, 7, 4},   {-5, 8, 0},   {-4, 7, 0},   {-3, 5, 0},   {-2, 2, 2},   {2, 5, 0},
            {3, 6, 0},     {4, 7, 0},    {5, 8, 0},    {6, 2, 6},    {70, 5, 5},   {102, 6, 5},
            {134, 6, 6},   {198, 6, 7},  {326, 6, 8},  {582, 6, 9},  {1094, 6, 10}, {2118, 7, 11},
            {-22, 8, 32, kLow}, {4166, 8, 32, kHigh}, {0, 2, 0, kOob}}),
      make({{1, 1, 0},
            {2, 2, 1},
            {4, 4, 0},
            {5, 4, 1},
            {7, 5, 1},
            {9, 5, 2},
            {13, 6, 2},
            {17, 7, 2},
            {21, 7, 3},
            {29, 7, 4},
            {45, 7, 5},
            {77, 7, 6},
            {141, 7, 32, kHigh}}),
      make({{1, 1, 0},
            {2, 2, 0},
            {3, 3, 1},
            {5, 5, 0},
            {6, 5, 1},
            {8, 6, 1},
            {10, 7, 0},
            {11, 7, 1},
            {13, 7, 2},
            {17, 7, 3},
            {25, 7, 4},
            {41, 8, 5},
            {73, 8, 32, kHigh}}),
      make({{1, 1, 0},
            {2, 3, 0},
            {3, 4, 0},
            {4, 5, 0},
            {5, 4, 1},
            {7, 3, 3},
            {15, 6, 1},
            {17, 6, 2},
            {21, 6, 3},
            {29, 6, 4},
            {45, 6, 5},
            {77, 7, 6},
            {141, 7, 32, kHigh}}),
      make({{-2, 3, 0}, {-1, 3, 0}, {0, 1, 0}, {1, 3, 0}, {2, 3, 0}}),
      make({{-24, 7, 4},
            {-8, 6, 2},
            {-4, 5, 1},
            {-2, 4, 0},
            {-1, 3, 0},
            {0, 1, 0},
            {1, 3, 0},
            {2, 4, 0},
            {3, 5, 1},
            {5, 6, 2},
            {9, 7, 4},
            {-25, 7, 32, kLow},
            {25, 7, 32, kHigh}}),
  }};
}

}  // namespace

const HuffmanTable& standard_table(unsigned n) {
  // Initialization of a local static is thread-safe in C++: concurrent first callers wait until
  // the tables are complete.
  static const std::array<HuffmanTable, 15> tables = build_all();  // built once, by the first caller
  // Zero is tested first because n - 1 would wrap around in unsigned arithmetic. So 0 and 1 give
  // index 0, while 15 and 16 give 14.
  const unsigned index = n == 0 ? 0 : (n > 15 ? 14 : n - 1);
  return tables[index];
}

}  // namespace kx::jbig2
