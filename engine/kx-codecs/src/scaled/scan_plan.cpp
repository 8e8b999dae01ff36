/*
 * Decodes one sequential scan into a plane of consecutive N x N blocks, in several parallel jobs
 * when the data is long enough. plan_jobs cuts at restart intervals if the scan has them;
 * otherwise find_sync decodes speculatively from evenly spaced points until two decodes agree, and
 * merge_syncs turns the agreements into true block numbers and predictors. If a plan cannot be
 * made, one job covers the whole scan. Jobs write disjoint ranges of the plane, so they share only
 * read-only data.
 */
#include "scan_plan.h"

#include <algorithm>
#include <string>

#include "block_decode.h"
#include "kx/core/worker_pool.h"
#include "reconstruct.h"

namespace kx::dct {
namespace {

constexpr uint64_t kBytesPerJob = 262144;
constexpr uint64_t kMaxJobs = 4;
// Limits how many blocks past a split the search for agreement can look.
constexpr size_t kSnapshots = 4096;

// `start` is a bit position, `first_block` a block number in the whole scan. A default Job begins
// at the start of the data, which makes it the unsplit plan.
struct Job {
  uint64_t start = 0;
  uint64_t first_block = 0;
  std::array<int32_t, 10> predictors{};
};

struct WorkItem {
  DecodeState state;
  uint64_t end_block = 0;
  uint8_t* out = nullptr;
  uint64_t out_bytes = 0;
};

// The decoder's state just before a block; `block` counts from the split, not from the start of
// the scan.
struct Snapshot {
  uint64_t position = 0;
  uint64_t block = 0;
  std::array<int32_t, 10> predictors{};
};

// At the meeting point, `block` and `predictors` belong to the decode coming from the earlier
// split, and `snapshot` selects the state of the one that began at the later split.
struct SyncResult {
  bool synced = false;
  uint64_t block = 0;
  std::array<int32_t, 10> predictors{};
  size_t snapshot = 0;
  std::vector<Snapshot> snapshots;
};

// Decodes the blocks of one item into its range of the plane. A block whose
// data is damaged is still written (from what was decoded of it, or as a
// copy of the previous block when its DC symbol failed); the item ends when
// the reader is more than 64 bits past the data.
template <int N>
void decode_work_item(WorkItem& item, const Scan& scan, const EntropyIndex& index, const float* cosine,
                      CancelFlag cancel) {
  const uint64_t blocks = std::min(item.end_block - item.state.block, item.out_bytes / (N * N));
  float coef[N * N] = {};
  bool any_ac = false;
  uint8_t* out = item.out;
  for (uint64_t i = 0; i < blocks; ++i) {
    if ((i & 4095) == 4095 && cancelled(cancel)) return;
    // Blocks not reached keep the value 128 that new_plane filled in.
    if (decode_block_body<N>(scan, index, item.state, coef, any_ac) == BlockOutcome::Truncated) return;
    reconstruct_block<N>(coef, cosine, !any_ac, out, N);
    out += N * N;
  }
}

// Relies on Huffman data tending to resynchronise: a decode begun at an arbitrary bit often falls
// into step with the real code boundaries after some blocks.
template <int N>
SyncResult find_sync(size_t k, const std::vector<uint64_t>& splits, const Scan& speculative, const EntropyIndex& index,
                     const std::vector<uint8_t>& phase, uint64_t bit_limit) {
  const uint64_t n = speculative.slots.size();
  float scratch[N * N];
  SyncResult result;
  result.snapshots.resize(kSnapshots);
  DecodeState ahead{BitReader::seek(index, splits[k + 1]), 0, {}};
  for (size_t i = 0; i < kSnapshots; ++i) {
    result.snapshots[i] = {ahead.reader.bit_position(), ahead.block, ahead.predictors};
    decode_block<N>(speculative, index, ahead, scratch);
  }
  // The earlier decode first runs up to the next split, then advances block by block while being
  // compared with the snapshots.
  DecodeState behind{BitReader::seek(index, splits[k]), 0, {}};
  while (behind.reader.bit_position() < splits[k + 1]) decode_block<N>(speculative, index, behind, scratch);
  size_t j = 0;
  for (;;) {
    const uint64_t o = behind.reader.bit_position();
    while (j < kSnapshots && result.snapshots[j].position < o) ++j;
    if (j >= kSnapshots) return result;
    const Snapshot& s = result.snapshots[j];
    // An equal bit position is not enough. Both decodes must also use the same tables from here
    // on, or they would part again.
    if (s.position == o && phase[(s.block % n) * n + behind.block % n] == 1) {
      result.synced = true;
      result.block = behind.block;
      result.predictors = behind.predictors;
      result.snapshot = j;
      return result;
    }
    if (o > bit_limit) return result;
    decode_block<N>(speculative, index, behind, scratch);
  }
}

// phase[a * n + b] is 1 when MCU cycles started at slots a and b use the
// same tables at every step.
std::vector<uint8_t> phase_table(const Scan& scan) {
  const size_t n = scan.slots.size();
  std::vector<uint8_t> phase(n * n, 1);
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = 0; b < n; ++b) {
      for (size_t j = 0; j < n; ++j) {
        const BlockSlot& x = scan.slots[(a + j) % n];
        const BlockSlot& y = scan.slots[(b + j) % n];
        // With four slots on one table pair followed by two on another, starts 0 and 1 differ at j
        // = 3, where slot 3 meets slot 4.
        if (x.dc_table != y.dc_table || x.ac_table != y.ac_table) {
          phase[a * n + b] = 0;
          break;
        }
      }
    }
  }
  return phase;
}

// Merges the sync results into jobs; empty when any check fails.
std::vector<Job> merge_syncs(const Scan& scan, const std::vector<SyncResult>& results) {
  const uint64_t n = scan.slots.size();
  const std::vector<uint8_t> phase = phase_table(scan);
  std::vector<Job> jobs(1);
  // `o` and `p` are the block count and predictors at the previous job's start, as seen by the
  // decode from that job's split; for the first job both are zero.
  uint64_t o = 0;
  std::array<int32_t, 10> p{};
  for (const SyncResult& r : results) {
    const Job& prev = jobs.back();
    if (!r.synced) return {};
    const Snapshot& s = r.snapshots[r.snapshot];
    const uint64_t u = r.block;
    const uint64_t w = s.block;
    if (u < o) return {};
    uint64_t g = 0;
    // The blocks between two meeting points are counted by one decode. If job 1 starts at block
    // 5000 with a snapshot count of 40 and the next meeting is at count 5200, job 2 starts at 5000
    // + 5160 = 10160.
    if (__builtin_add_overflow(prev.first_block, u - o, &g) || g <= prev.first_block || g >= scan.total_blocks) return {};
    if (phase[(g % n) * n + (w % n)] != 1) return {};
    Job job;
    job.predictors = prev.predictors;
    // Maps a slot of the speculative count to the scan's real slot; adding n keeps the unsigned
    // subtraction from wrapping.
    const uint64_t d = n + (prev.first_block % n) - (o % n);
    for (uint64_t i = 0; i < std::min<uint64_t>(n, 10); ++i) {
      const uint32_t c = scan.slots[(i + d) % n].predictor;
      // DC values are sums of differences, so the growth of each slot since the previous start
      // adds up to the change in its component's predictor.
      job.predictors[c] = wrapping_add(job.predictors[c], wrapping_sub(r.predictors[i], p[i]));
    }
    job.start = s.position;
    job.first_block = g;
    jobs.push_back(job);
    o = w;
    p = s.predictors;
  }
  return jobs;
}

template <int N>
std::vector<Job> plan_jobs(const Scan& scan, const EntropyIndex& index, size_t threads) {
  const uint64_t length = index.logical_length;
  // Short scans are not worth splitting: 600000 bytes allow 2 jobs even with 8 threads.
  const uint64_t k0 = std::min<uint64_t>(threads, length / kBytesPerJob);
  if (k0 < 2) return {Job{}};
  const uint64_t k = std::min(k0, kMaxJobs);
  const uint64_t b = scan.total_blocks;
  const uint64_t r = scan.restart_blocks;
  if (r > 0) {
    const uint64_t intervals = ceil_div(b, r);
    if (intervals < 2 || index.restart_starts.size() < intervals) return {Job{}};
    // Ten intervals over 4 jobs give 3 per job, with starts at intervals 0, 3, 6 and 9.
    const uint64_t per = ceil_div(intervals, k);
    const uint64_t count = ceil_div(intervals, per);
    std::vector<Job> jobs(count);
    for (uint64_t j = 0; j < count; ++j) {
      jobs[j].start = 8 * index.restart_starts[j * per];
      jobs[j].first_block = j * per * r;
    }
    return jobs;
  }
  Scan speculative = scan;
  for (size_t i = 0; i < speculative.slots.size(); ++i) {
    // Each slot gets its own predictor because the true slot at a split is unknown; merge_syncs
    // assigns the sums later. The huge limit keeps clamping from distorting them.
    speculative.slots[i].predictor = static_cast<uint32_t>(i);
    speculative.slots[i].dc_limit = 2147483647;
  }
  speculative.restart_blocks = 0;
  std::vector<uint64_t> splits(k);
  // Splits are bit positions on byte boundaries.
  for (uint64_t i = 0; i < k; ++i) splits[i] = i * (length / k) * 8;
  const std::vector<uint8_t> phase = phase_table(speculative);
  auto found = parallel_map(k - 1, [&](size_t i) {
    return find_sync<N>(i, splits, speculative, index, phase, 8 * length);
  });
  std::vector<SyncResult> results;
  results.reserve(found.size());
  for (auto& f : found) results.push_back(std::move(*f));
  std::vector<Job> jobs = merge_syncs(scan, results);
  if (jobs.empty()) return {Job{}};
  return jobs;
}

template <int N>
Result<std::vector<uint8_t>> decode_plane_n(const DecodeContext& ctx, const Scan& scan, const EntropyIndex& index) {
  KX_TRY_ASSIGN(std::vector<uint8_t> plane, new_plane(ctx, scan.total_blocks));
  const std::vector<Job> jobs = plan_jobs<N>(scan, index, ctx.plan_threads);
  if (ctx.stats != nullptr) {
    ctx.stats->scans += 1;
    ctx.stats->jobs += jobs.size();
    ctx.stats->split_scans += jobs.size() > 1 ? 1 : 0;
  }
  std::vector<WorkItem> items(jobs.size());
  for (size_t j = 0; j < jobs.size(); ++j) {
    // An item ends where the next job begins, so together they cover each block of the scan once.
    const uint64_t end = j + 1 < jobs.size() ? jobs[j + 1].first_block : scan.total_blocks;
    WorkItem& item = items[j];
    item.state = DecodeState{BitReader::seek(index, jobs[j].start), jobs[j].first_block, jobs[j].predictors};
    item.end_block = end;
    item.out = plane.data() + jobs[j].first_block * N * N;
    item.out_bytes = (end - jobs[j].first_block) * N * N;
  }
  const float* cosine = ctx.cosine.data();
  parallel_for(items.size(), [&](size_t j) { decode_work_item<N>(items[j], scan, index, cosine, ctx.cancel); });
  // Cancelled workers return early without a status, so the partial plane has to be rejected here.
  if (cancelled(ctx.cancel)) return cancelled_error("DCT");
  return plane;
}

}  // namespace

// The size is checked for overflow, then against the limits and the budget, before memory is
// requested.
Result<std::vector<uint8_t>> new_plane(const DecodeContext& ctx, uint64_t blocks) {
  const uint64_t per_block = static_cast<uint64_t>(ctx.n) * static_cast<uint64_t>(ctx.n);
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(blocks, per_block, &bytes)) return Error::limit("DCT: image too large");
  KX_TRY(ctx.limits.check_alloc(bytes));
  KX_TRY(ctx.budget->charge(bytes));
  return alloc_filled(bytes, 128);
}

Result<std::vector<uint8_t>> decode_scan_plane(const DecodeContext& ctx, const Scan& scan, const EntropyIndex& index) {
  switch (ctx.n) {
    case 1: return decode_plane_n<1>(ctx, scan, index);
    case 2: return decode_plane_n<2>(ctx, scan, index);
    case 4: return decode_plane_n<4>(ctx, scan, index);
    default: return decode_plane_n<8>(ctx, scan, index);
  }
}

}  // namespace kx::dct
