// The JPXDecode entry: locate and repair the data, size the decoders'
// bookkeeping, settle the canvas, run the back ends.
#include <algorithm>

#include "jpx_boxes.h"
#include "kx/codecs/jpx.h"
#include "openjpeg_backend.h"
#include "second_backend.h"
#include "structure_estimate.h"

namespace kx {
namespace {

// The reduction at which a bare codestream's canvas is no more than four
// times the declared area: the whole image scaled down, not a corner of it
// (a smaller canvas in SIZ would change the tile and code-block geometry
// the packets were written for).
uint8_t reduction_for_declared_size(const JpxHeader& canvas, std::pair<uint32_t, uint32_t> declared) {
  const uint64_t allowed = 4 * uint64_t{declared.first} * declared.second;
  uint8_t r = 0;
  while (r < 31) {
    const uint64_t w = (uint64_t{canvas.width} + (uint64_t{1} << r) - 1) >> r;
    const uint64_t h = (uint64_t{canvas.height} + (uint64_t{1} << r) - 1) >> r;
    if (w * h <= allowed) break;
    ++r;
  }
  return r;
}

// The fewest decomposition levels of any tile-component the survey saw: a
// reduction beyond them fails in OpenJPEG, which would then decode the
// whole image at full resolution.
std::optional<uint32_t> fewest_levels(const jpx::CodestreamSurvey& survey) {
  if (survey.styles.empty() || survey.tile_styles_dropped) return std::nullopt;
  uint32_t fewest = UINT32_MAX;
  for (const jpx::CodingStyle& s : survey.styles) fewest = std::min(fewest, s.levels);
  for (const auto& set : survey.tile_styles) {
    for (const jpx::CodingStyle& s : set) fewest = std::min(fewest, s.levels);
  }
  return fewest;
}

}  // namespace

Result<JpxImage> decode_jpx(std::span<const uint8_t> data, const JpxParams& params) {
  if (cancelled(params.cancel)) return cancelled_error("JPX");
  std::optional<std::vector<uint8_t>> repaired = repair_jp2_signature(data);
  std::span<const uint8_t> d;
  if (repaired) {
    d = *repaired;
  } else {
    KX_TRY_ASSIGN(auto located, locate_jpx_data(data));
    d = located;
  }
  // The decoders' bookkeeping is sized from the headers alone, before
  // either back end allocates any of it.
  std::optional<jpx::CodestreamSurvey> survey;
  if (auto cs = jpx::find_codestream(d)) survey = jpx::survey_main_header(*cs);
  if (survey) {
    // A broken codestream that runs into another is damaged data, not two
    // images: the decoders would take the second one's bytes for tiles of
    // the first (as other readers do, the data is refused).
    if (survey->second_codestream) return Error::codec("JPX: damaged codestream followed by a second one");
    KX_TRY(jpx::check_structures(*survey, params.limits));
  }
  JpxParams p = params;
  if (survey && p.reduction != 0) {
    if (const std::optional<uint32_t> levels = fewest_levels(*survey)) {
      p.reduction = static_cast<uint8_t>(std::min<uint32_t>(p.reduction, *levels));
    }
  }
  if (jpx_canvas_clamp(d, p) && jpx::starts_with_codestream(d)) {
    if (auto header = read_jpx_header(d)) {
      p.reduction = std::max(p.reduction, reduction_for_declared_size(*header, *p.declared_size));
      p.declared_size.reset();
    }
  }
  Result<JpxImage> r = run_guarded<JpxImage>("JPX", [&] { return jpx::run_openjpeg(d, p, survey); });
  if (r || r.error().kind() == ErrorKind::LimitExceeded) return r;
  if (cancelled(p.cancel)) return cancelled_error("JPX");
  // A canvas still larger than allowed (a JP2 header smaller than SIZ): the
  // second decoder cannot limit it.
  if (jpx_canvas_clamp(d, p)) return r;
  // When both fail, OpenJPEG's error is the one reported.
  Result<JpxImage> second = jpx::decode_jpx_second_with_retry(d, p);
  return second ? std::move(second) : std::move(r);
}

}  // namespace kx
