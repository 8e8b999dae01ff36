// The plan of a full rewrite: which objects go into the new file, under
// which numbers and in which order, with a rebuilt page tree (inherited
// attributes made explicit, the page selection applied), the encryption
// kept, dropped or replaced, the file identifier chosen, unreachable
// objects left out and identical objects merged. Nothing is written and the
// document is not changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/security.h"
#include "kx/result.h"
#include "kx/writer/file_writer.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/output_record.h"
#include "kx/writer/prepare_object.h"
#include "kx/writer/save_options.h"

namespace kx {

struct RewriteTuning {
  uint64_t memory_budget = uint64_t{64} << 20;  // large stream data held while planning
  uint64_t large_stream = uint64_t{64} << 10;   // streams this long count against the budget
  uint64_t batch_bytes = uint64_t{32} << 20;    // bytes a write batch holds
  bool raw_copy = true;                         // streams stored plainly in the file are copied as bytes
};

// Pages in a node of the rebuilt page tree.
inline constexpr size_t kPageTreeFanout = 64;

struct RewritePlan {
  OutputTable table;
  std::vector<size_t> representative;  // per record, the record it is merged into
  std::vector<uint32_t> numbers;       // per record, its output number (0: not written)
  std::vector<size_t> order;           // records in output-number order
  TrailerPlan trailer;
  std::shared_ptr<const Security> encryption;  // the output's, or none
  uint64_t batch_bytes = uint64_t{32} << 20;
  PdfVersion version;
  CompressionMode compression = CompressionMode::Keep;
  // Recover for a repaired file: its streams are checked before they are
  // copied, since damage to the table seldom comes alone.
  DamagedDeflate damaged_deflate = DamagedDeflate::Copy;
  // Objects that could not be read and were left out.
  uint64_t dropped_objects = 0;
};

// Refuses garbage=no (invalid argument) on a document that holds applied
// redactions.
Result<RewritePlan> build_rewrite_plan(const Document& doc, const SaveOptions& options, const RewriteTuning& tuning);
inline Result<RewritePlan> build_rewrite_plan_with_defaults(const Document& doc, const SaveOptions& options) {
  return build_rewrite_plan(doc, options, RewriteTuning{});
}

// The output number of a reference under the plan: through the key map and
// the merge table; nothing for objects not written.
std::optional<ObjRef> map_reference(const RewritePlan& plan, ObjRef ref);
RefMapper plan_mapper(const RewritePlan& plan);

}  // namespace kx
