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

// Writes the plan (consumed) to the sink. A batch closes at 4096 objects,
// at `batch_bytes` of stored stream data, and once the objects prepared
// hold `batch_bytes` (decoding for recompression can make them larger than
// they were stored).
Status write_plan(RewritePlan plan, const SaveOptions& options, const Document& doc, OutputSink& sink);

// The whole new file in memory.
Result<std::vector<uint8_t>> rewrite_to_memory(const Document& doc, const SaveOptions& options);

}  // namespace kx
