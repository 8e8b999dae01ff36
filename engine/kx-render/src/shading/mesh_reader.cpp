// Mesh shading data: packed big-endian bit fields read through a window
// (the whole decoded data, or an on-demand inflater), and the three mesh
// layouts built from them. Malformed or short data ends a mesh quietly with
// what was read.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "kx/render/shading.h"

namespace kx {

namespace {

constexpr uint64_t low_bits(uint32_t count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

}  // namespace

namespace {

std::variant<std::shared_ptr<const std::vector<uint8_t>>, FlateStreamReader> shared_source(StreamSource source) {
  if (auto* data = std::get_if<std::vector<uint8_t>>(&source)) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(*data));
  }
  return std::move(std::get<FlateStreamReader>(source));
}

}  // namespace

MeshReader::MeshReader(StreamSource source, std::vector<float> decode, uint32_t colour_count,
                       uint32_t bits_per_coordinate, uint32_t bits_per_component, uint32_t bits_per_flag)
    : MeshReader(shared_source(std::move(source)), std::move(decode), colour_count, bits_per_coordinate,
                 bits_per_component, bits_per_flag) {}

MeshReader::MeshReader(std::shared_ptr<const std::vector<uint8_t>> data, std::vector<float> decode,
                       uint32_t colour_count, uint32_t bits_per_coordinate, uint32_t bits_per_component,
                       uint32_t bits_per_flag)
    : MeshReader(Data(std::move(data)), std::move(decode), colour_count, bits_per_coordinate, bits_per_component,
                 bits_per_flag) {}

MeshReader::MeshReader(Data source, std::vector<float> decode, uint32_t colour_count, uint32_t bits_per_coordinate,
                       uint32_t bits_per_component, uint32_t bits_per_flag)
    : source_(std::move(source)),
      decode_(std::move(decode)),
      colour_count_(colour_count),
      bits_per_coordinate_(bits_per_coordinate),
      bits_per_component_(bits_per_component),
      bits_per_flag_(bits_per_flag) {
  // Fields wider than 32 bits are read only by read_bits; the layout's
  // fields are bounded to 32 where the shading is parsed.
  auto step = [&](size_t index, uint32_t bits) {
    const float dmin = index < decode_.size() ? decode_[index] : 0.0f;
    const float dmax = index + 1 < decode_.size() ? decode_[index + 1] : 1.0f;
    const double max = static_cast<double>(low_bits(std::min<uint32_t>(bits, 32)));
    return Step{double{dmin}, max > 0 ? double{dmax - dmin} / max : 0.0};
  };
  steps_.reserve(2 + size_t{colour_count});
  steps_.push_back(step(0, bits_per_coordinate));
  steps_.push_back(step(2, bits_per_coordinate));
  for (uint32_t k = 0; k < colour_count; ++k) steps_.push_back(step(4 + 2 * size_t{k}, bits_per_component));
  bits_per_coordinate_ = std::min<uint32_t>(bits_per_coordinate_, 32);
  bits_per_component_ = std::min<uint32_t>(bits_per_component_, 32);
  bits_per_flag_ = std::min<uint32_t>(bits_per_flag_, 32);
  if (const auto* data = std::get_if<std::shared_ptr<const std::vector<uint8_t>>>(&source_); data && *data) {
    bytes_ = (*data)->data();
    length_ = (*data)->size();
  }
}

Result<MeshReader> MeshReader::copy() const {
  Data source = std::shared_ptr<const std::vector<uint8_t>>();
  if (const auto* stream = std::get_if<FlateStreamReader>(&source_)) {
    KX_TRY_ASSIGN(FlateStreamReader copied, stream->copy());
    source = std::move(copied);
  } else {
    source = std::get<std::shared_ptr<const std::vector<uint8_t>>>(source_);
  }
  MeshReader out(std::move(source), decode_, colour_count_, bits_per_coordinate_, bits_per_component_,
                 bits_per_flag_);
  if (std::holds_alternative<FlateStreamReader>(source_)) {
    // Only the window's unread bytes go with the copy.
    out.window_.assign(bytes_ + pos_, bytes_ + length_);
    out.bytes_ = out.window_.data();
    out.length_ = out.window_.size();
  } else {
    out.pos_ = pos_;
  }
  out.ended_ = ended_;
  out.accumulator_ = accumulator_;
  out.bit_count_ = bit_count_;
  out.record_counter = record_counter;
  return out;
}

size_t MeshReader::copy_bytes() const {
  // An inflater's state and window, and the bytes both windows hold.
  if (std::holds_alternative<FlateStreamReader>(source_)) return 48 * 1024 + FlateStreamReader::kWindowBytes + (length_ - pos_);
  return sizeof(MeshReader);
}

bool MeshReader::refill_window() {
  auto* stream = std::get_if<FlateStreamReader>(&source_);
  if (!stream || ended_) return false;
  if (window_.size() < kWindow) window_.resize(kWindow);
  const size_t got = stream->read(window_);
  if (got == 0) {
    ended_ = true;
    length_ = pos_ = 0;
    return false;
  }
  bytes_ = window_.data();
  length_ = got;
  pos_ = 0;
  return true;
}

void MeshReader::refill() {
  if (length_ - pos_ >= 8) {
    // Eight bytes at once: the whole bytes that fit go in, and the bits of
    // the next byte below them are the ones the next top-up puts there.
    uint64_t word;
    std::memcpy(&word, bytes_ + pos_, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    accumulator_ |= word >> bit_count_;
    pos_ += (63 - bit_count_) / 8;
    bit_count_ |= 56;
    return;
  }
  while (bit_count_ <= 56) {
    if (pos_ == length_ && !refill_window()) return;
    accumulator_ |= uint64_t{bytes_[pos_++]} << (56 - bit_count_);
    bit_count_ += 8;
  }
}

std::optional<uint64_t> MeshReader::read_wide(uint32_t count) {
  uint32_t high, low;
  if (count > 64 || !take(count - 32, high) || !take(32, low)) return std::nullopt;
  return uint64_t{high} << 32 | low;
}

}  // namespace kx
