// Mesh shading data: packed big-endian bit fields read through a window
// (the whole decoded data, or an on-demand inflater), and the three mesh
// layouts built from them. Malformed or short data ends a mesh quietly with
// what was read.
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

std::optional<uint64_t> MeshReader::read_bits(uint32_t count) {
  if (count == 0) return 0;
  if (bit_count_ < count && bit_count_ <= 56) {
    while (bit_count_ <= 56) {
      if (pos_ == length_ && !refill_window()) break;
      accumulator_ = (accumulator_ << 8) | bytes_[pos_++];
      bit_count_ += 8;
    }
  }
  if (bit_count_ < count) return std::nullopt;
  const uint64_t value = (accumulator_ >> (bit_count_ - count)) & low_bits(count);
  bit_count_ -= count;
  accumulator_ &= low_bits(bit_count_);
  return value;
}

void MeshReader::align() {
  bit_count_ -= bit_count_ % 8;
  accumulator_ &= low_bits(bit_count_);
}

float MeshReader::decode_value(uint64_t v, uint32_t bits, size_t index) const {
  const float dmin = index < decode_.size() ? decode_[index] : 0.0f;
  const float dmax = index + 1 < decode_.size() ? decode_[index + 1] : 1.0f;
  const double max = bits >= 32 ? 4294967295.0 : static_cast<double>(low_bits(bits));
  const float range = dmax - dmin;
  return static_cast<float>(double{dmin} + double{range} * static_cast<double>(v) / max);
}

std::optional<Point> MeshReader::read_point() {
  const std::optional<uint64_t> x = read_bits(bits_per_coordinate_);
  if (!x) return std::nullopt;
  const std::optional<uint64_t> y = read_bits(bits_per_coordinate_);
  if (!y) return std::nullopt;
  return Point{decode_value(*x, bits_per_coordinate_, 0), decode_value(*y, bits_per_coordinate_, 2)};
}

bool MeshReader::read_color(FloatList& out) {
  out.clear();
  for (uint32_t k = 0; k < colour_count_; ++k) {
    const std::optional<uint64_t> v = read_bits(bits_per_component_);
    if (!v) {
      out.clear();
      return false;
    }
    out.push_back(decode_value(*v, bits_per_component_, 4 + 2 * size_t{k}));
  }
  return true;
}

}  // namespace kx
