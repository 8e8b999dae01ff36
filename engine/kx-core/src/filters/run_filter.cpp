/*
 * Decodes one named stream filter over a complete input. run_filter picks the decoder, cuts the
 * result to `cap`, and then undoes the predictor for Flate and LZW; output past the cap is
 * reported through `truncated`. decode_filter wraps it for callers that need the whole output,
 * turning truncation into an error.
 */
#include <algorithm>
#include <cmath>

#include "kx/core/filters.h"
#include "kx/core/object.h"
#include "kx/core/predictor.h"
#include "parms_number.h"

namespace kx {

namespace {

std::string lossy(std::string_view name) { return Name::copy_of(name).to_string_lossy(); }

void cut_to(std::vector<uint8_t>& data, uint64_t cap, bool& truncated) {
  if (data.size() > cap) {
    data.resize(static_cast<size_t>(cap));
    truncated = true;
  }
}

}  // namespace

// Only a number that truncates to 0 selects 0, so 0.5 and -0.9 count as 0 while 2 gives 1. A
// missing, non-numeric or non-finite value gives the default of 1.
int lzw_early_change(const Dict* parms) {
  if (!parms) return 1;
  const Object* value = parms->get("EarlyChange");
  if (!value) return 1;
  if (std::optional<int64_t> i = value->as_int()) return *i == 0 ? 0 : 1;
  if (std::optional<double> r = value->as_real()) {
    std::optional<int64_t> t = filters::truncated_int(*r);
    return (t && *t == 0) ? 0 : 1;
  }
  return 1;
}

Result<FilterOutput> run_filter(std::string_view name, const Dict* parms, std::span<const uint8_t> input,
                                const Limits& limits, uint64_t cap, bool exact_size, uint64_t size_hint) {
  FilterOutput out;
  const FilterKind kind = filter_kind(name);
  switch (kind) {
    case FilterKind::Flate: {
      KX_TRY_ASSIGN(out, flate_decode(input, cap, exact_size, size_hint));
      break;
    }
    case FilterKind::Lzw: {
      KX_TRY_ASSIGN(out, lzw_decode(input, lzw_early_change(parms), cap));
      break;
    }
    case FilterKind::AsciiHex: {
      KX_TRY_ASSIGN(out.data, ascii_hex_decode(input));
      break;
    }
    case FilterKind::Ascii85: {
      KX_TRY_ASSIGN(out.data, ascii85_decode(input));
      break;
    }
    case FilterKind::RunLength: {
      KX_TRY_ASSIGN(out, run_length_decode(input, cap));
      break;
    }
    case FilterKind::Crypt: {
      // Decryption happened when the object was loaded.
      const size_t n = static_cast<size_t>(std::min<uint64_t>(input.size(), cap));
      try {
        out.data.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(n));
      } catch (const std::exception&) {
        return Error::limit("out of memory while decoding");
      }
      out.truncated = n < input.size();
      break;
    }
    case FilterKind::Dct:
    case FilterKind::Jpx:
    case FilterKind::Jbig2:
    case FilterKind::CcittFax:
      return Error::unsupported("image filter " + lossy(name) + " must be decoded by kx-codecs");
    case FilterKind::Unknown:
      return Error::unsupported("unknown filter " + lossy(name));
  }
  // The two ASCII decoders are not given the cap, so their output is cut here.
  cut_to(out.data, cap, out.truncated);
  // This comes after the cut, so the last row may be partial; the predictors restore a short row
  // as far as it goes. Without a dictionary no predictor applies.
  if (parms && (kind == FilterKind::Flate || kind == FilterKind::Lzw)) {
    KX_TRY_ASSIGN(out.data, apply_predictor(std::move(out.data), PredictorParams::from_dict(*parms), limits));
  }
  return out;
}

Result<std::vector<uint8_t>> decode_filter(std::string_view name, const Dict* parms, std::span<const uint8_t> input,
                                           const Limits& limits) {
  // The configured byte limit serves as the cap here.
  KX_TRY_ASSIGN(FilterOutput out, run_filter(name, parms, input, limits, limits.byte_limit));
  if (out.truncated) return Error::limit("decoded stream too large");
  return std::move(out.data);
}

}  // namespace kx
