// Decoding one sequential scan into its sample plane, split over the worker
// pool at restart intervals or at sync points found by speculative decoding.
#pragma once

#include <cstdint>
#include <vector>

#include "dct_model.h"
#include "kx/codecs/codec_raster.h"
#include "kx/codecs/dct_scaled.h"

namespace kx::dct {

// How the sequential scans of a decode were split (for tests and
// benchmarks).
struct PlanStats {
  size_t scans = 0;
  size_t jobs = 0;        // work items over all scans
  size_t split_scans = 0; // scans decoded as more than one job
};

// Everything one decode needs besides its tables: the output size N, the
// cosine table, the limits, the memory budget, the stop flag, and the
// thread count the scan plans are made for (the pool's size).
struct DecodeContext {
  int n = 8;
  std::vector<float> cosine;
  Limits limits;
  DecodeBudget* budget = nullptr;
  CancelFlag cancel = nullptr;
  size_t plan_threads = 1;
  PlanStats* stats = nullptr;
};

// A plane of `blocks` blocks of N x N bytes, all 128, checked against the
// allocation limit and charged to the decode's budget.
Result<std::vector<uint8_t>> new_plane(const DecodeContext& ctx, uint64_t blocks);

// The plane of one sequential scan: blocks x N x N bytes in scan order.
Result<std::vector<uint8_t>> decode_scan_plane(const DecodeContext& ctx, const Scan& scan, const EntropyIndex& index);


// decode_scans with the scan plans made for `plan_threads` threads.
Result<DctPixels> decode_scans_planned(int n, std::span<const uint8_t> data, const DctParams& params,
                                       DecodeBudget& budget, size_t plan_threads, PlanStats* stats);

}  // namespace kx::dct
