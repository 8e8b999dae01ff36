// The stages of a streaming filter chain. Each stage pulls its input from
// the stage before it (the first from the stored bytes) through a buffer of
// fixed size, and keeps between reads only the state its decoder needs.
#include "kx/core/filter_reader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "deflate_counter.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"
#include "kx/core/object.h"
#include "kx/core/predictor.h"
#include "lzw_decoder.h"
#include "predictor_rows.h"

namespace kx {

class FilterReader::Stage {
 public:
  virtual ~Stage() = default;
  // Fills the front of `out`; 0 only at the end.
  virtual Result<size_t> produce(std::span<uint8_t> out) = 0;
  bool truncated = false;
  uint64_t produced = 0;  // bytes decoded, a probe's included
};

namespace {

using Stage = FilterReader::Stage;

constexpr size_t kChunk = size_t{64} << 10;
// How far back a deflate stage can go to try the other mode: the bytes read
// before its first output, which are a few block headers in real data.
constexpr size_t kMaxReplay = size_t{64} << 10;
constexpr size_t kNoMark = SIZE_MAX;

Error out_of_memory() { return Error::limit("out of memory while decoding"); }

// The input of a stage: the stored bytes, or the output of the stage before.
class StageInput {
 public:
  explicit StageInput(Bytes bytes) : direct_(bytes) {}
  explicit StageInput(Stage& upstream) : upstream_(&upstream) {}

  // The bytes available now: at least `want` of them unless the input ends
  // first; empty only at the end.
  Result<Bytes> peek(size_t want = 1) {
    if (!upstream_) return direct_.subspan(pos_);
    while (filled_ - begin_ < want && !upstream_done_) {
      if (mark_ != kNoMark && begin_ - mark_ > kMaxReplay) mark_ = kNoMark;
      const size_t keep = mark_ != kNoMark ? mark_ : begin_;
      if (keep > 0) {
        std::memmove(buf_.data(), buf_.data() + keep, filled_ - keep);
        filled_ -= keep;
        begin_ -= keep;
        if (mark_ != kNoMark) mark_ -= keep;
      }
      // The buffer grows with the bytes that actually arrive, never ahead
      // of them: a wish for a long row costs nothing until the row comes.
      if (buf_.size() - filled_ < kChunk / 4) {
        try {
          buf_.resize(filled_ + std::max(kChunk, filled_ / 2));
        } catch (const std::exception&) {
          return out_of_memory();
        }
      }
      KX_TRY_ASSIGN(size_t n, upstream_->produce(std::span<uint8_t>(buf_).subspan(filled_)));
      if (n == 0) upstream_done_ = true;
      filled_ += n;
    }
    return Bytes(buf_.data() + begin_, filled_ - begin_);
  }

  void consume(size_t n) {
    if (upstream_) {
      begin_ += n;
    } else {
      pos_ += n;
    }
  }

  // Remembers the position, so that `rewind` can come back to it while at
  // most 64 KiB have been read since.
  void mark() { mark_ = upstream_ ? begin_ : pos_; }
  void forget_mark() { mark_ = kNoMark; }
  bool rewind() {
    if (mark_ == kNoMark) return false;
    if (upstream_) {
      begin_ = mark_;
    } else {
      pos_ = mark_;
    }
    return true;
  }

 private:
  Bytes direct_;
  size_t pos_ = 0;
  Stage* upstream_ = nullptr;
  std::vector<uint8_t> buf_;
  size_t begin_ = 0;
  size_t filled_ = 0;
  size_t mark_ = kNoMark;
  bool upstream_done_ = false;
};

// A decoding filter: its output cut at the cap, with a one-byte probe at
// the cap to tell whether more would have come.
class DecoderStage : public Stage {
 public:
  DecoderStage(StageInput input, uint64_t cap) : input_(std::move(input)), cap_(cap) {}

  Result<size_t> produce(std::span<uint8_t> out) final {
    if (output_ >= cap_) {
      if (!probed_) {
        probed_ = true;
        uint8_t probe[1];
        KX_TRY_ASSIGN(size_t n, decode(probe));
        truncated = n > 0;
        produced += n;
      }
      return size_t{0};
    }
    if (out.size() > cap_ - output_) out = out.first(static_cast<size_t>(cap_ - output_));
    KX_TRY_ASSIGN(size_t n, decode(out));
    output_ += n;
    produced += n;
    return n;
  }

 protected:
  virtual Result<size_t> decode(std::span<uint8_t> out) = 0;
  StageInput input_;

 private:
  uint64_t cap_;
  uint64_t output_ = 0;
  bool probed_ = false;
};

class InflateStage final : public DecoderStage {
 public:
  using DecoderStage::DecoderStage;

 private:
  Result<size_t> decode(std::span<uint8_t> out) override {
    if (!inflater_) {
      // Leading white space, then the header decides between zlib and raw.
      for (;;) {
        KX_TRY_ASSIGN(Bytes in, input_.peek());
        const size_t skip = deflate_data_start(in);
        input_.consume(skip);
        if (skip < in.size() || in.empty()) break;
      }
      KX_TRY_ASSIGN(Bytes head, input_.peek(2));
      KX_TRY_ASSIGN(Inflater made, Inflater::create(deflate_mode_of(head)));
      inflater_.emplace(std::move(made));
      input_.mark();
    }
    while (!done_) {
      KX_TRY_ASSIGN(Bytes in, input_.peek());
      KX_TRY_ASSIGN(Inflater::Step step, inflater_->inflate(in, out));
      input_.consume(step.consumed);
      if (step.written > 0 && !has_output_) {
        has_output_ = true;
        input_.forget_mark();
      }
      if (step.status == Inflater::Status::StreamEnd || (step.consumed == 0 && step.written == 0)) {
        done_ = true;
      } else if (step.status == Inflater::Status::DataError) {
        // Nothing came out and the data was not accepted: it may be in the other mode.
        if (!has_output_ && !retried_ && input_.rewind()) {
          retried_ = true;
          inflater_->reset(other_deflate_mode(inflater_->mode()));
          continue;
        }
        done_ = true;
      }
      if (step.written > 0) return step.written;
    }
    return size_t{0};
  }

  std::optional<Inflater> inflater_;
  bool has_output_ = false;
  bool retried_ = false;
  bool done_ = false;
};

// Deflate over the stored bytes, counted rather than decoded: each read
// tells how many bytes would have come and writes none of them.
class CountedInflateStage final : public DecoderStage {
 public:
  CountedInflateStage(Bytes input, uint64_t cap) : DecoderStage(StageInput(input), cap), data_(input) {}
  uint64_t input_read() const { return counter_ ? start_ + counter_->consumed() : 0; }

 private:
  Result<size_t> decode(std::span<uint8_t> out) override {
    if (!counter_) {
      start_ = deflate_data_start(data_);
      counter_.emplace(data_.subspan(start_), deflate_mode_of(data_.subspan(start_)));
    }
    for (;;) {
      const uint64_t n = counter_->advance(out.size());
      if (n > 0) return static_cast<size_t>(n);
      // Nothing came out and the data was not accepted: it may be in the other mode.
      if (counter_->refused() && counter_->output() == 0 && !retried_) {
        retried_ = true;
        const DeflateMode other = other_deflate_mode(deflate_mode_of(data_.subspan(start_)));
        counter_.emplace(data_.subspan(start_), other);
        continue;
      }
      return size_t{0};
    }
  }

  Bytes data_;
  size_t start_ = 0;
  std::optional<filters::DeflateCounter> counter_;
  bool retried_ = false;
};

// The predictor after a counted stage: the bytes its rows would restore,
// counted from the bytes of its input. Rows no larger than the allocation
// limit cannot fail, so they are counted as their bytes arrive, many at a
// time; a larger row is counted whole, where the predictor meets the limit.
class CountedPredictorStage final : public Stage {
 public:
  CountedPredictorStage(Stage& upstream, const PredictorParams& params, const Limits& limits)
      : upstream_(upstream),
        head_(params.predictor >= 10 ? 1 : 0),
        full_(std::min<uint64_t>(params.row_length(), SIZE_MAX / 4)),
        limits_(limits) {}

  Result<size_t> produce(std::span<uint8_t> out) override {
    uint64_t w = 0;
    while (w < out.size()) {
      if (ready_ > 0) {
        const uint64_t n = std::min<uint64_t>(ready_, out.size() - w);
        ready_ -= n;
        w += n;
        continue;
      }
      if (done_) break;
      KX_TRY(full_ > limits_.alloc_limit ? next_large_row() : next_rows(out.size() - w));
    }
    produced += w;
    return static_cast<size_t>(w);
  }

 private:
  Result<uint64_t> pull(uint64_t want) {
    if (scratch_.empty()) scratch_.resize(kChunk);
    KX_TRY_ASSIGN(size_t n, upstream_.produce(std::span<uint8_t>(scratch_).first(
                                static_cast<size_t>(std::min<uint64_t>(want, scratch_.size())))));
    return uint64_t{n};
  }

  // Input until up to `want` bytes are ready. Bytes of a row past its
  // filter-type byte count as they arrive: the end of the input then
  // leaves the last row as the predictor restores it.
  Status next_rows(uint64_t want) {
    const uint64_t row = head_ + full_;
    // Bytes from..to of a row that lie past its filter-type byte.
    const auto data_in = [&](uint64_t from, uint64_t to) {
      const uint64_t start = std::max(from, head_);
      return to > start ? to - start : 0;
    };
    while (ready_ < want) {
      KX_TRY_ASSIGN(uint64_t n, pull(kChunk));
      if (n == 0) {
        done_ = true;
        return {};
      }
      const uint64_t first = std::min(n, row - at_);
      ready_ += data_in(at_, at_ + first);
      at_ = at_ + first == row ? 0 : at_ + first;
      n -= first;
      ready_ += n / row * full_;
      n %= row;
      if (n > 0) {
        ready_ += data_in(0, n);
        at_ = n;
      }
    }
    return {};
  }

  Status next_large_row() {
    uint64_t have = 0;
    const uint64_t want = head_ + full_;
    while (have < want) {
      KX_TRY_ASSIGN(uint64_t n, pull(want - have));
      if (n == 0) break;
      have += n;
    }
    if (have <= head_) {
      done_ = true;
      return {};
    }
    const uint64_t len = std::min(full_, have - head_);
    KX_TRY(limits_.check_alloc(len));
    ready_ = len;
    return {};
  }

  Stage& upstream_;
  const uint64_t head_;  // the PNG filter-type byte
  const uint64_t full_;
  const Limits limits_;
  std::vector<uint8_t> scratch_;
  uint64_t at_ = 0;  // bytes of the current row already read
  uint64_t ready_ = 0;
  bool done_ = false;
};

class LzwStage final : public DecoderStage {
 public:
  LzwStage(StageInput input, uint64_t cap, filters::LzwDecoder decoder)
      : DecoderStage(std::move(input), cap), decoder_(std::move(decoder)) {}

 private:
  Result<size_t> decode(std::span<uint8_t> out) override {
    for (;;) {
      KX_TRY_ASSIGN(Bytes in, input_.peek());
      const filters::LzwDecoder::Step step = decoder_.decode(in, out);
      input_.consume(step.consumed);
      if (step.written > 0) return step.written;
      if (decoder_.ended() || in.empty()) return size_t{0};
    }
  }

  filters::LzwDecoder decoder_;
};

class RunLengthStage final : public DecoderStage {
 public:
  using DecoderStage::DecoderStage;

 private:
  Result<size_t> decode(std::span<uint8_t> out) override {
    size_t w = 0;
    while (w < out.size()) {
      if (repeat_ > 0) {
        const size_t n = std::min<size_t>(repeat_, out.size() - w);
        std::memset(out.data() + w, repeat_byte_, n);
        w += n;
        repeat_ -= static_cast<uint32_t>(n);
        continue;
      }
      if (done_) break;
      KX_TRY_ASSIGN(Bytes in, input_.peek(2));
      if (in.empty()) {
        done_ = true;
        break;
      }
      if (literal_ > 0) {
        // A short literal copies what remains.
        const size_t n = std::min({size_t{literal_}, out.size() - w, in.size()});
        std::memcpy(out.data() + w, in.data(), n);
        input_.consume(n);
        w += n;
        literal_ -= static_cast<uint32_t>(n);
        continue;
      }
      const uint8_t code = in[0];
      if (code < 128) {
        input_.consume(1);
        literal_ = uint32_t{code} + 1;
      } else if (code > 128 && in.size() >= 2) {
        repeat_byte_ = in[1];
        repeat_ = 257 - uint32_t{code};
        input_.consume(2);
      } else {
        done_ = true;  // the end code, or a repeat code without its byte
      }
    }
    return w;
  }

  uint32_t literal_ = 0;
  uint32_t repeat_ = 0;
  uint8_t repeat_byte_ = 0;
  bool done_ = false;
};

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class AsciiHexStage final : public DecoderStage {
 public:
  using DecoderStage::DecoderStage;

 private:
  Result<size_t> decode(std::span<uint8_t> out) override {
    size_t w = 0;
    while (w < out.size() && !done_) {
      KX_TRY_ASSIGN(Bytes in, input_.peek());
      if (in.empty()) {
        finish(out, w);
        break;
      }
      size_t i = 0;
      while (i < in.size() && w < out.size()) {
        const uint8_t c = in[i++];
        if (c == '>') {
          finish(out, w);
          break;
        }
        const int v = hex_value(c);
        if (v < 0) continue;
        if (high_ < 0) {
          high_ = v;
        } else {
          out[w++] = static_cast<uint8_t>(high_ << 4 | v);
          high_ = -1;
        }
      }
      input_.consume(i);
    }
    return w;
  }

  // The end of the data: an odd last digit gives a byte with a low half of 0.
  void finish(std::span<uint8_t> out, size_t& w) {
    if (high_ >= 0) out[w++] = static_cast<uint8_t>(high_ << 4);
    high_ = -1;
    done_ = true;
  }

  int high_ = -1;
  bool done_ = false;
};

class Ascii85Stage final : public DecoderStage {
 public:
  using DecoderStage::DecoderStage;

 private:
  Result<size_t> decode(std::span<uint8_t> out) override {
    if (!started_) {
      started_ = true;
      KX_TRY_ASSIGN(Bytes head, input_.peek(2));
      if (head.size() >= 2 && head[0] == '<' && head[1] == '~') input_.consume(2);
    }
    size_t w = 0;
    while (w < out.size()) {
      if (group_pos_ < group_len_) {
        const size_t n = std::min<size_t>(group_len_ - group_pos_, out.size() - w);
        std::memcpy(out.data() + w, group_ + group_pos_, n);
        group_pos_ += static_cast<unsigned>(n);
        w += n;
        continue;
      }
      if (done_) break;
      KX_TRY_ASSIGN(Bytes in, input_.peek());
      if (in.empty() || in[0] == '~') {
        end_group();
        continue;
      }
      const uint8_t c = in[0];
      input_.consume(1);
      if (digits_ == 0 && c == 'z') {
        emit(0, 4);
        continue;
      }
      // Inside a group "z" and other stray bytes are ignored alike.
      if (c < '!' || c > 'u') continue;
      value_ = value_ * 85u + (c - 33u);  // modulo 2^32, as wanted
      if (++digits_ == 5) {
        emit(value_, 4);
        value_ = 0;
        digits_ = 0;
      }
    }
    return w;
  }

  // The end of the data: missing digits count as "u"; k digits give k - 1 bytes.
  void end_group() {
    done_ = true;
    if (digits_ < 2) return;
    for (unsigned d = digits_; d < 5; ++d) value_ = value_ * 85u + 84u;
    emit(value_, digits_ - 1);
  }

  void emit(uint32_t v, unsigned n) {
    group_[0] = static_cast<uint8_t>(v >> 24);
    group_[1] = static_cast<uint8_t>(v >> 16);
    group_[2] = static_cast<uint8_t>(v >> 8);
    group_[3] = static_cast<uint8_t>(v);
    group_pos_ = 0;
    group_len_ = n;
  }

  uint32_t value_ = 0;
  unsigned digits_ = 0;
  uint8_t group_[4] = {};
  unsigned group_pos_ = 0;
  unsigned group_len_ = 0;
  bool started_ = false;
  bool done_ = false;
};

// The TIFF or PNG predictor over the output of deflate or LZW, a row at a
// time. A row buffer is never longer than the bytes that arrived for it.
class PredictorStage final : public Stage {
 public:
  PredictorStage(StageInput input, const PredictorParams& params, const Limits& limits)
      : input_(std::move(input)), params_(params), limits_(limits) {}

  Result<size_t> produce(std::span<uint8_t> out) override {
    size_t w = 0;
    while (w < out.size()) {
      if (row_pos_ < row_len_) {
        const size_t n = std::min(row_len_ - row_pos_, out.size() - w);
        std::memcpy(out.data() + w, restored().data() + row_pos_, n);
        row_pos_ += n;
        w += n;
        continue;
      }
      if (done_) break;
      KX_TRY(next_row());
    }
    produced += w;
    return w;
  }

 private:
  bool png() const { return params_.predictor >= 10; }
  const std::vector<uint8_t>& restored() const { return png() ? previous_ : current_; }

  Status next_row() {
    const size_t full = static_cast<size_t>(std::min<uint64_t>(params_.row_length(), SIZE_MAX / 4));
    const size_t head = png() ? 1 : 0;
    KX_TRY_ASSIGN(Bytes in, input_.peek(head + full));
    if (in.size() <= head) {
      done_ = true;  // the end, or a type byte with no row after it
      return {};
    }
    const size_t len = std::min(full, in.size() - head);
    KX_TRY(limits_.check_alloc(len));
    try {
      current_.resize(len);
      if (png() && previous_.size() < len) previous_.resize(len);
    } catch (const std::exception&) {
      return Error::limit("out of memory in predictor");
    }
    if (png()) {
      filters::png_row(in[0], in.data() + 1, current_.data(), previous_.data(), len,
                       static_cast<size_t>(params_.bytes_per_pixel()));
      std::swap(current_, previous_);
    } else {
      std::memcpy(current_.data(), in.data(), len);
      filters::tiff_row(current_.data(), len, params_);
    }
    input_.consume(head + len);
    row_len_ = len;
    row_pos_ = 0;
    return {};
  }

  StageInput input_;
  PredictorParams params_;
  Limits limits_;
  std::vector<uint8_t> current_;
  std::vector<uint8_t> previous_;  // PNG: the restored row above, zeros at first
  size_t row_len_ = 0;
  size_t row_pos_ = 0;
  bool done_ = false;
};

std::string lossy(std::string_view name) { return Name::copy_of(name).to_string_lossy(); }

}  // namespace

FilterReader::FilterReader(Bytes input) : input_(input) {}
FilterReader::FilterReader(FilterReader&&) noexcept = default;
FilterReader& FilterReader::operator=(FilterReader&&) noexcept = default;
FilterReader::~FilterReader() = default;

Status FilterReader::add(std::string_view name, const Dict* parms, const Limits& limits, uint64_t cap) {
  const FilterKind kind = filter_kind(name);
  if (kind == FilterKind::Crypt) return {};  // decrypted when the object was loaded
  if (is_image_filter(name)) return Error::unsupported("image filter " + lossy(name) + " must be decoded by kx-codecs");
  if (kind == FilterKind::Unknown) return Error::unsupported("unknown filter " + lossy(name));
  auto input = [&] { return stages_.empty() ? StageInput(input_) : StageInput(*stages_.back()); };
  std::unique_ptr<Stage> stage;
  switch (kind) {
    case FilterKind::Flate:
      stage = std::make_unique<InflateStage>(input(), cap);
      break;
    case FilterKind::Lzw: {
      KX_TRY_ASSIGN(filters::LzwDecoder decoder, filters::LzwDecoder::create(lzw_early_change(parms)));
      stage = std::make_unique<LzwStage>(input(), cap, std::move(decoder));
      break;
    }
    case FilterKind::RunLength:
      stage = std::make_unique<RunLengthStage>(input(), cap);
      break;
    case FilterKind::AsciiHex:
      stage = std::make_unique<AsciiHexStage>(input(), cap);
      break;
    default:
      stage = std::make_unique<Ascii85Stage>(input(), cap);
      break;
  }
  decoders_.push_back(stage.get());
  stages_.push_back(std::move(stage));
  if (parms && (kind == FilterKind::Flate || kind == FilterKind::Lzw)) {
    const PredictorParams params = PredictorParams::from_dict(*parms);
    if (params.predictor == 2 || params.predictor >= 10) {
      stages_.push_back(std::make_unique<PredictorStage>(input(), params, limits));
    }
  }
  return {};
}

Status FilterReader::add_counted(std::string_view name, const Dict* parms, const Limits& limits, uint64_t cap) {
  if (!stages_.empty() || filter_kind(name) != FilterKind::Flate) {
    return Error::internal("only a lone deflate filter is counted");
  }
  auto stage = std::make_unique<CountedInflateStage>(input_, cap);
  counted_ = stage.get();
  decoders_.push_back(stage.get());
  stages_.push_back(std::move(stage));
  if (parms) {
    const PredictorParams params = PredictorParams::from_dict(*parms);
    if (params.predictor == 2 || params.predictor >= 10) {
      stages_.push_back(std::make_unique<CountedPredictorStage>(*stages_.back(), params, limits));
    }
  }
  return {};
}

uint64_t FilterReader::counted_input() const {
  return counted_ ? static_cast<const CountedInflateStage*>(counted_)->input_read() : 0;
}

Result<size_t> FilterReader::read(std::span<uint8_t> out) {
  if (out.empty()) return size_t{0};
  if (stages_.empty()) {
    const size_t n = std::min(out.size(), input_.size());
    if (n > 0) std::memcpy(out.data(), input_.data(), n);
    input_ = input_.subspan(n);
    return n;
  }
  return stages_.back()->produce(out);
}

uint64_t FilterReader::decoded_bytes() const {
  uint64_t total = 0;
  for (const auto& s : stages_) total += s->produced;
  return total;
}

bool FilterReader::truncated() const {
  return std::any_of(stages_.begin(), stages_.end(), [](const auto& s) { return s->truncated; });
}

bool FilterReader::truncated_at(size_t filter) const {
  return filter < decoders_.size() && decoders_[filter]->truncated;
}

}  // namespace kx
