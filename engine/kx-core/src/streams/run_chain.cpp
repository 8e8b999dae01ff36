// Running a filter chain: the output caps that tie decoded size to input
// size, the exact-size mode of images, and the direct inflate of the final
// filter into a buffer of the expected size.
#include <algorithm>
#include <new>
#include <string>

#include "kx/core/filter_inflate.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/filters.h"
#include "kx/wrapping.h"
#include "chain_caps.h"
#include "object_numbers.h"

namespace kx {
namespace {

// The largest expansion deflate allows is about 1032 to 1, plus room for a
// small stream's header and first block.
constexpr uint64_t kInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 4096;

// Inflates straight into a zero-filled buffer of `size` bytes. The buffer
// is kept in exact mode whatever it holds; with only a font hint it is kept
// when it took the whole stream. Nothing kept: the caller decodes the
// ordinary way.
Result<std::optional<std::vector<uint8_t>>> inflate_direct(Bytes input, uint64_t size, bool exact,
                                                           const Limits& limits) {
  KX_TRY(limits.check_alloc(size));
  DecodeCharge charge;
  KX_TRY(charge.to(size));
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    return Error::limit("out of memory while inflating");
  }
  const Bytes body = input.subspan(deflate_data_start(input));
  const DeflateMode mode = deflate_mode_of(body);
  KX_TRY_ASSIGN(InflateIntoResult r, inflate_into(body, mode, buffer));
  if (r.written == 0 && !r.finished) {
    KX_TRY_ASSIGN(r, inflate_into(body, other_deflate_mode(mode), buffer));
  }
  if (!exact && (r.written == 0 || r.more_pending)) return std::optional<std::vector<uint8_t>>();
  if (r.written < buffer.size()) {
    try {
      buffer = std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.written));
    } catch (const std::exception&) {
      return Error::limit("out of memory while inflating");
    }
  }
  charge.keep();
  return std::optional<std::vector<uint8_t>>(std::move(buffer));
}

}  // namespace

bool has_predictor(const Dict* parms) {
  if (!parms) return false;
  const Object* value = parms->get("Predictor");
  std::optional<int64_t> predictor = value ? streams::integer_value(*value) : std::nullopt;
  return predictor && *predictor >= 2;
}

Result<DecodedStream> run_filter_chain(const FilterContext& ctx, const Stream& stream,
                                       std::span<const FilterSpec> chain, uint64_t ceiling, bool size_hints) {
  const Limits& limits = ctx.limits();
  size_t image_at = chain.size();
  for (size_t i = 0; i < chain.size(); ++i) {
    if (is_image_filter(chain[i].name.view())) {
      image_at = i;
      break;
    }
  }
  std::optional<size_t> final_filter;
  for (size_t i = image_at; i-- > 0;) {
    if (filter_kind(chain[i].name.view()) != FilterKind::Crypt) {
      final_filter = i;
      break;
    }
  }

  std::optional<uint64_t> image_size;
  if (image_at == chain.size()) image_size = expected_image_size(ctx, stream.dict);
  const bool exact_mode = image_size && final_filter;
  std::optional<uint64_t> font_size;
  if (size_hints && (image_at < chain.size() || !image_size)) font_size = font_length_sum(ctx, stream.dict);
  const bool font_hint = font_size && final_filter;

  // From here on nothing is loaded: the decode's buffers claim from the
  // document's budget, released when the result leaves.
  DecodeBudget::Scope scope(ctx.decode_budget());
  DecodedBytes current(stream.data);
  bool warned = false;
  for (size_t i = 0; i < chain.size(); ++i) {
    const FilterSpec& filter = chain[i];
    const FilterKind kind = filter_kind(filter.name.view());
    if (kind == FilterKind::Crypt) continue;  // decrypted when the object was loaded
    if (i == image_at) return DecodedStream{std::move(current), streams::image_stop(filter)};

    const Bytes input = current.span();
    const uint64_t n = input.size();
    const bool predictor = has_predictor(filter.parms_dict());
    const uint64_t inflate_hint = saturating_add(saturating_mul(n, kInflateRatio), kInflateSlack);
    const bool is_final = final_filter == i;
    const bool exact = is_final && exact_mode;
    const uint64_t target = exact ? streams::image_target(*image_size, predictor) : streams::size_target(n);
    const uint64_t hint = exact ? std::min(inflate_hint, *image_size) : 0;
    const streams::FilterCap caps = streams::cap_within(target, ceiling, limits);
    const uint64_t cap = caps.cap;

    if (size_hints && is_final && (exact || font_hint) && kind == FilterKind::Flate && !predictor) {
      const uint64_t size =
          exact ? std::min(cap, hint) : std::min({cap, inflate_hint, *font_size});
      KX_TRY_ASSIGN(std::optional<std::vector<uint8_t>> direct, inflate_direct(input, size, exact, limits));
      if (direct) {
        current = DecodedBytes(std::move(*direct));
        continue;
      }
    }

    KX_TRY_ASSIGN(FilterOutput out, run_filter(filter.name.view(), filter.parms_dict(), input, limits, cap, exact, hint));
    if (out.truncated) {
      KX_TRY_ASSIGN(bool warn, streams::cut_outcome(caps, ceiling, limits, image_size.has_value()));
      if (warn && !warned) {
        warned = true;
        ctx.warn(streams::cut_warning(cap));
      }
    }
    current = DecodedBytes(std::move(out.data));
  }
  return DecodedStream{std::move(current), std::nullopt};
}

}  // namespace kx
