#include "kx/writer/full_rewrite.h"

#include <algorithm>
#include <atomic>
#include <deque>

#include "kx/writer/work_batch.h"
#include "kx/writer/file_writer.h"
#include "kx/writer/prepare_object.h"

namespace kx {
namespace {

uint64_t held_size(const PreparedObject& p) {
  if (const auto* plain = std::get_if<PreparedObject::Plain>(&p.body)) return plain->text.size();
  const auto& stream = std::get<PreparedObject::Stream>(p.body);
  const bool in_memory = !std::holds_alternative<FileByteRange>(stream.data);
  return stream.dict.size() + (in_memory ? stream_source_size(stream.data) : 0);
}

struct Item {
  size_t record = 0;
  uint32_t num = 0;
  std::optional<Result<PreparedObject>> prepared;
};

}  // namespace

Error save_stopped() { return Error::other("save cancelled"); }

Status write_plan(RewritePlan plan, const SaveOptions& options, const Document& doc, OutputSink& sink,
                  WriteStats* stats) {
  // A copy is whole only when every byte it was made from could be read:
  // readers take what they cannot load for damage and carry on without it.
  const FileData& file = doc.source().file();
  KX_TRY(file.failed_load());
  const bool compress = options.compression != CompressionMode::None;
  KX_TRY_ASSIGN(std::unique_ptr<FileWriter> writer,
                FileWriter::create(sink, plan.version.major, plan.version.minor, options.object_streams, compress,
                                   &file));
  if (plan.encryption && plan.trailer.encrypt) {
    writer->set_encryption(plan.encryption, *plan.trailer.encrypt);
    // Readers look for the catalog before they can decrypt an object stream.
    writer->keep_direct(plan.trailer.root);
  }
  writer->reserve_numbers(static_cast<uint32_t>(plan.order.size()));
  const RefMapper mapper = plan_mapper(plan);

  auto prepare = [&](Item& item) -> Result<PreparedObject> {
    OutputRecord& r = plan.table.records[item.record];
    std::optional<OutputEncryption> encryption;
    if (plan.encryption && !(plan.trailer.encrypt && *plan.trailer.encrypt == item.num)) {
      encryption = OutputEncryption{plan.encryption, item.num,
                                    !options.object_streams || item.num == plan.trailer.root};
    }
    std::optional<FileByteRange> raw;
    Object object = *r.object;
    if (r.data_kind == DataKind::Reload) {
      KX_TRY_ASSIGN(object, object_for_output(doc, r.key, object));
    } else if (r.data_kind == DataKind::FileRange) {
      raw = FileByteRange{r.range_begin, r.range_end};
    }
    return prepare_output_object(doc, object, raw, mapper, plan.compression, encryption, plan.damaged_deflate);
  };

  std::deque<Item> pending;
  size_t next = 0;
  size_t written = 0;
  const size_t total = plan.order.size();
  while (next < total || !pending.empty()) {
    // Fill the batch up to 4096 objects and `batch_bytes` of stored data.
    uint64_t stored = 0;
    for (const Item& item : pending) stored += plan.table.records[item.record].data_length;
    while (next < total && pending.size() < kMaxBatchObjects && (pending.empty() || stored < plan.batch_bytes)) {
      const size_t record = plan.order[next];
      pending.push_back(Item{record, static_cast<uint32_t>(next + 1), std::nullopt});
      const uint64_t len = plan.table.records[record].data_length;
      stored = stored + len < stored ? UINT64_MAX : stored + len;
      ++next;
    }
    // Prepare in parallel; once the prepared objects hold the budget, the
    // items not yet started wait for the next round (the first always runs).
    std::atomic<uint64_t> held{0};
    for (const Item& item : pending) {
      if (item.prepared && item.prepared->ok()) held += held_size(**item.prepared);
    }
    std::atomic<bool> full{held.load() >= plan.batch_bytes};
    uint64_t to_prepare = 0;
    for (const Item& item : pending) {
      if (!item.prepared) to_prepare += plan.table.records[item.record].data_length;
    }
    run_work_batch(pending.size(), to_prepare, [&](size_t i) {
      Item& item = pending[i];
      if (item.prepared) return;
      if (i != 0 && full.load(std::memory_order_relaxed)) return;
      item.prepared = prepare(item);
      // What was prepared is all the rest of the save needs of the object.
      plan.table.records[item.record].object.reset();
      if (item.prepared->ok() && (held += held_size(**item.prepared)) >= plan.batch_bytes) full.store(true);
    });
    if (stats != nullptr) {
      ++stats->rounds;
      stats->peak_held = std::max(stats->peak_held, held.load());
    }
    // Write the prepared run at the front, in order.
    while (!pending.empty() && pending.front().prepared) {
      Item& item = pending.front();
      if (!item.prepared->ok()) return std::move(*item.prepared).error();
      KX_TRY(writer->write_object(item.num, std::move(**item.prepared)));
      pending.pop_front();
      ++written;
      if (options.progress && written % 64 == 0 && !options.progress(written, total)) return save_stopped();
    }
    KX_TRY(writer->flush_object_streams());
  }
  KX_TRY(file.failed_load());
  KX_TRY(writer->finish(plan.trailer));
  if (options.progress) options.progress(total, total);
  return {};
}

Result<std::vector<uint8_t>> rewrite_to_memory(const Document& doc, const SaveOptions& options) {
  MemorySink sink(doc.source().file().size() + 4096);
  KX_TRY_ASSIGN(RewritePlan plan, build_rewrite_plan_with_defaults(doc, options));
  KX_TRY(write_plan(std::move(plan), options, doc, sink));
  return std::move(sink.bytes());
}

}  // namespace kx
