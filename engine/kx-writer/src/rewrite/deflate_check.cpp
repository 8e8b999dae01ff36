#include "kx/writer/deflate_check.h"

#include <vector>

#include "kx/core/filter_inflate.h"

namespace kx {
namespace {

struct Run {
  DeflateEnd end = DeflateEnd::Damaged;
  uint64_t output = 0;
  bool refused = false;
};

Run run_to_end(Bytes input, DeflateMode mode, uint64_t limit, std::vector<uint8_t>& scratch) {
  Run run;
  Result<Inflater> inflater = Inflater::create(mode);
  // Without memory for the decompressor nothing is learnt: left as it is.
  if (!inflater.ok()) return Run{DeflateEnd::Unchecked, 0, false};
  for (;;) {
    Result<Inflater::Step> step = inflater->inflate(input, scratch);
    if (!step.ok()) return Run{DeflateEnd::Unchecked, run.output, false};
    input = input.subspan(step->consumed);
    run.output += step->written;
    if (step->status == Inflater::Status::StreamEnd) return Run{DeflateEnd::Whole, run.output, false};
    if (step->status == Inflater::Status::DataError) {
      run.refused = true;
      return run;
    }
    if (step->consumed == 0 && step->written == 0) return run;  // cut short
    if (run.output > limit) return Run{DeflateEnd::Unchecked, run.output, false};
  }
}

}  // namespace

DeflateEnd deflate_end(Bytes stored, uint64_t limit) {
  const Bytes input = stored.subspan(deflate_data_start(stored));
  std::vector<uint8_t> scratch(size_t{64} << 10);
  const DeflateMode mode = deflate_mode_of(input);
  const Run first = run_to_end(input, mode, limit, scratch);
  // As the decoders do: refused before any output, it may be the other form.
  if (!first.refused || first.output > 0) return first.end;
  return run_to_end(input, other_deflate_mode(mode), limit, scratch).end;
}

}  // namespace kx
