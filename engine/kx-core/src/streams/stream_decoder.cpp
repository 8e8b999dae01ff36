// A stream's filter chain run in step with the reads: the caps and the
// truncation outcome of the buffered pipeline, applied as the bytes pass.
// A filter's cap depends on the size of its input; behind the first filter
// that size is known only at the end, so such a filter is read with the
// least cap any size allows, and only when it reaches that is its input
// counted on a reader of its own and the chain read again.
#include "kx/core/stream_decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chain_caps.h"
#include "kx/core/filter_reader.h"
#include "kx/core/filters.h"

namespace kx {

namespace {

// Where bytes read again or counted land.
constexpr size_t kScratchSize = size_t{64} << 10;

}  // namespace

using streams::FilterCap;

struct StreamDecoder::Impl {
  Impl(const FilterContext& context, const Stream& stream, std::span<const FilterSpec> chain, uint64_t ceiling_bytes,
       Use use)
      : ctx(context), data(stream.data), ceiling(ceiling_bytes) {
    bool stopped = false;
    for (const FilterSpec& filter : chain) {
      if (is_image_filter(filter.name.view())) {
        image = streams::image_stop(filter);
        stopped = true;
        break;
      }
      // Decryption happened when the object was loaded.
      if (filter_kind(filter.name.view()) != FilterKind::Crypt) steps.push_back(filter);
    }
    if (!stopped) image_size = kx::expected_image_size(ctx, stream.dict);
    for (size_t i = 0; i < steps.size(); ++i) caps.push_back(known_cap(i));
    applied.assign(steps.size(), false);
    // One filter reads the stored bytes, whose size gives its cap: it is
    // never counted on a reader of its own nor read again.
    length_only = use == Use::Length && steps.size() == 1 && filter_kind(steps[0].name.view()) == FilterKind::Flate;
  }

  // The cap of filter `step` when it is known without the size of its
  // input: the first filter's input is the stored data, and the final
  // filter of an image decodes to the image's size.
  std::optional<FilterCap> known_cap(size_t step) const {
    if (image_size && step + 1 == steps.size()) {
      return capped(streams::image_target(*image_size, has_predictor(steps[step].parms_dict())));
    }
    if (step == 0) return cap_for(data.size());
    return std::nullopt;
  }

  FilterCap cap_for(uint64_t input_size) const { return capped(streams::size_target(input_size)); }
  FilterCap capped(uint64_t target) const { return streams::cap_within(target, ceiling, ctx.limits()); }

  // The cap that every input size allows at least: the cap of a filter
  // whose input has not been counted yet.
  uint64_t least_cap() const { return std::min({kDecodeFloorBytes, ceiling, ctx.limits().byte_limit}); }

  // A reader of the first `count` filters.
  Result<FilterReader> build(size_t count) const {
    FilterReader reader(data.span());
    if (length_only && count == 1) {
      KX_TRY(reader.add_counted(steps[0].name.view(), steps[0].parms_dict(), ctx.limits(), caps[0]->cap));
      return reader;
    }
    for (size_t i = 0; i < count; ++i) {
      KX_TRY(reader.add(steps[i].name.view(), steps[i].parms_dict(), ctx.limits(),
                        caps[i] ? caps[i]->cap : least_cap()));
    }
    return reader;
  }

  // The first of the first `count` filters that reached the least cap
  // without its own cap known.
  std::optional<size_t> cut_before_counted(const FilterReader& reader, size_t count) const {
    for (size_t i = 0; i < count; ++i) {
      if (!caps[i] && reader.truncated_at(i)) return i;
    }
    return std::nullopt;
  }

  // A filter cut at its own cap: the limit error, or the warning (once).
  Status apply_cuts(const FilterReader& reader, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (!caps[i] || applied[i] || !reader.truncated_at(i)) continue;
      applied[i] = true;
      KX_TRY_ASSIGN(bool warn, streams::cut_outcome(*caps[i], ceiling, ctx.limits(), image_size.has_value()));
      if (warn && !warned) {
        warned = true;
        ctx.warn(streams::cut_warning(caps[i]->cap));
      }
    }
    return {};
  }

  // Counts the input of filter `step` (the output of those before it) on a
  // reader of its own; the main reader is built again once it is known.
  Status start_count(size_t step) {
    KX_TRY_ASSIGN(FilterReader made, build(step));
    counter.emplace(std::move(made));
    counting = step;
    counted = 0;
    reader.reset();
    return {};
  }

  // One piece of the count.
  Status count_piece() {
    KX_TRY_ASSIGN(size_t n, counter->read(scratch_piece()));
    work += n;
    counted += n;
    if (std::optional<size_t> earlier = cut_before_counted(*counter, counting)) return start_count(*earlier);
    KX_TRY(apply_cuts(*counter, counting));
    if (n == 0) {
      caps[counting] = cap_for(counted);
      counter.reset();
      // The new reader hands out again what the caller already has.
      skip = delivered;
    }
    return {};
  }

  std::span<uint8_t> scratch_piece() {
    if (scratch.empty()) scratch.resize(kScratchSize);
    return scratch;
  }

  Result<size_t> read(std::span<uint8_t> out) {
    if (finished || out.empty()) return size_t{0};
    if (counter) {
      KX_TRY(count_piece());
      return size_t{0};
    }
    if (!reader) {
      KX_TRY_ASSIGN(FilterReader made, build(steps.size()));
      reader.emplace(std::move(made));
    }
    std::span<uint8_t> into = out;
    if (skip > 0) {
      const std::span<uint8_t> piece = scratch_piece();
      into = piece.first(static_cast<size_t>(std::min<uint64_t>(skip, piece.size())));
    }
    KX_TRY_ASSIGN(size_t n, reader->read(into));
    work += n;
    if (std::optional<size_t> cut = cut_before_counted(*reader, steps.size())) {
      // What came after that cut may be wrong; it is read again once the cap is known.
      KX_TRY(start_count(*cut));
      return size_t{0};
    }
    KX_TRY(apply_cuts(*reader, steps.size()));
    if (skip > 0) {
      skip = n == 0 ? 0 : skip - n;
      return size_t{0};
    }
    delivered += n;
    finished = n == 0;
    return n;
  }

  const FilterContext& ctx;
  SharedBytes data;
  std::vector<FilterSpec> steps;  // the decoding filters, in order
  std::vector<std::optional<FilterCap>> caps;
  std::vector<bool> applied;  // cut at its cap, and the outcome applied
  std::optional<ImageFilterStop> image;
  std::optional<uint64_t> image_size;
  const uint64_t ceiling;
  std::optional<FilterReader> reader;
  uint64_t delivered = 0;
  uint64_t skip = 0;
  std::optional<FilterReader> counter;
  size_t counting = 0;
  uint64_t counted = 0;
  std::vector<uint8_t> scratch;
  bool warned = false;
  bool finished = false;
  bool length_only = false;  // the lone deflate filter counted, not decoded
  uint64_t work = 0;
};

StreamDecoder::StreamDecoder(const FilterContext& ctx, const Stream& stream, std::span<const FilterSpec> chain,
                             uint64_t ceiling, Use use)
    : impl_(std::make_unique<Impl>(ctx, stream, chain, ceiling, use)) {}
StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;
StreamDecoder::~StreamDecoder() = default;

Result<size_t> StreamDecoder::read(std::span<uint8_t> out) {
  Result<size_t> n = impl_->read(out);
  if (!n.ok()) impl_->finished = true;
  return n;
}

bool StreamDecoder::finished() const { return impl_->finished; }
const std::optional<ImageFilterStop>& StreamDecoder::image_filter() const { return impl_->image; }
uint64_t StreamDecoder::work() const { return impl_->work; }
uint64_t StreamDecoder::cost() const {
  if (!impl_->length_only) return impl_->work;
  return impl_->reader ? impl_->reader->counted_input() : 0;
}

}  // namespace kx
