// The data model of the own JPEG decoder: tables, frame, scans, the index
// of a scan's entropy-coded bytes and the sample planes. Shared by the
// marker walk, the block decoders and the reconstruction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kx/result.h"

namespace kx::dct {

// T.81 Figure A.6: natural (row-major) position of zigzag index k.
inline constexpr std::array<uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct HuffmanTable {
  std::array<uint8_t, 256> values{};
  uint16_t value_count = 0;
  std::array<uint16_t, 2048> lookup{};  // (length << 8) | symbol for codes of up to 11 bits
  std::array<uint32_t, 2048> fast{};    // ((length + size) << 24) | (symbol << 16) | value
  std::array<int32_t, 17> max_code{};   // per length 1..16; -1: none
  std::array<int32_t, 17> value_offset{};
};

using QuantTable = std::array<uint16_t, 64>;  // zigzag order

struct Component {
  uint8_t id = 0;
  uint8_t h = 1, v = 1;
  uint8_t quant_index = 0;
  size_t plane = 0;
  uint32_t first_slot = 0;
  uint32_t slots_per_mcu = 1;
  uint64_t blocks_wide = 0, blocks_high = 0;
  uint8_t layout = 2;  // 0 raster, 1 MCU order, 2 in no scan
};

struct Frame {
  std::vector<Component> components;
  uint64_t width = 0, height = 0;
  uint32_t h_max = 1, v_max = 1;
  uint64_t mcu_cols = 0, mcu_rows = 0;
  bool progressive = false;
};

struct BlockSlot {
  const HuffmanTable* dc_table = nullptr;
  const HuffmanTable* ac_table = nullptr;
  uint32_t predictor = 0;
  std::array<float, 64> factors{};  // zigzag order
  int32_t dc_limit = 0;
};

struct Scan {
  std::vector<BlockSlot> slots;
  uint64_t total_blocks = 0;
  uint64_t restart_blocks = 0;
};

struct EntropyIndex {
  struct Removal {
    uint64_t logical;
    uint64_t removed;
  };
  std::vector<Removal> removals;
  std::vector<uint64_t> restart_starts{0};
  std::span<const uint8_t> data;  // from the end of the SOS segment
  uint64_t physical_end = 0;
  uint64_t logical_length = 0;
  uint64_t resume = 0;  // absolute offset where the marker walk continues
};

// Huffman slots, filled by DHT segments.
struct HuffmanSlots {
  std::array<std::optional<HuffmanTable>, 4> dc;
  std::array<std::optional<HuffmanTable>, 4> ac;
};

Status parse_dht(std::span<const uint8_t> payload, HuffmanSlots& slots);
Status parse_dqt(std::span<const uint8_t> payload, std::array<QuantTable, 4>& quant);
Result<Frame> parse_sof(std::span<const uint8_t> payload);
Result<Scan> parse_sos(std::span<const uint8_t> payload, Frame& frame, const std::array<QuantTable, 4>& quant,
                       const HuffmanSlots& slots, uint16_t restart_interval, size_t plane_number);
EntropyIndex restart_segments(std::span<const uint8_t> stream, uint64_t start);
uint64_t entropy_data_end(std::span<const uint8_t> stream, uint64_t start);
std::optional<std::vector<size_t>> scan_component_order(const Frame& frame, size_t plane_count);
std::vector<float> idct_cosine_table(int n);

// Builds one table from its 16 counts and symbols (used by parse_dht).
Result<HuffmanTable> build_huffman_table(std::span<const uint8_t, 16> counts, std::span<const uint8_t> symbols,
                                         bool dc);

}  // namespace kx::dct
