// The full rewrite: a plan's objects prepared in parallel batches and
// written in order by the file writer, into memory or into a file sink.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/core/document.h"
#include "kx/result.h"
#include "kx/writer/output_sink.h"
#include "kx/writer/rewrite_plan.h"
#include "kx/writer/save_options.h"

namespace kx {

// Objects in one write batch at most.
inline constexpr size_t kMaxBatchObjects = 4096;

// What a write held, for tests and benchmarks: the rounds of preparation
// and the most prepared bytes waiting to be written after any round.
struct WriteStats {
  uint64_t rounds = 0;
  uint64_t peak_held = 0;
};

// The failure of a save whose progress asked it to stop.
Error save_stopped();

// Writes the plan (consumed) to the sink. A batch closes at 4096 objects,
// at `batch_bytes` of stored stream data, and once the objects prepared
// hold `batch_bytes` (decoding for recompression can make them larger than
// they were stored).
Status write_plan(RewritePlan plan, const SaveOptions& options, const Document& doc, OutputSink& sink,
                  WriteStats* stats = nullptr);

// The whole new file in memory.
Result<std::vector<uint8_t>> rewrite_to_memory(const Document& doc, const SaveOptions& options);

}  // namespace kx
